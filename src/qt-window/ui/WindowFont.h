#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include <utility>

namespace zentu {

// A caption and the width, in pixels, it has to fit in.
using CaptionSpace = std::pair<QString, int>;

// The window's font: the classic 8-point (11-pixel) dialog face or the first sans-serif of like
// metrics that the system has, at 11 pixels, in which every caption shows whole. A face a pixel
// or two too wide is narrowed slightly rather than clipped. When no such face fits, the system's
// sans-serif, narrowed and if need be smaller.
QFont windowFont(const QList<CaptionSpace> &captions);

} // namespace zentu
