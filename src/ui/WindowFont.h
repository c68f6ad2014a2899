#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include <utility>

namespace zentu {

// A caption and the width, in pixels, it has to fit in.
using CaptionSpace = std::pair<QString, int>;

// The window's font: the classic 8-point (11-pixel) dialog face, or the first metric-alike
// sans-serif the system has, in which every caption fits its space. When none fits, the system's
// sans-serif at the largest pixel size (11 at most) that fits.
QFont windowFont(const QList<CaptionSpace> &captions);

} // namespace zentu
