#pragma once

#include <QString>

#include <string>

namespace zentu {

// The 8-bit path for a text, encoded as the system encodes file names (the ANSI code page on
// Windows, UTF-8 elsewhere).
std::string eightBitPath(const QString &text);

} // namespace zentu
