#pragma once

#include <QString>

#include <string>

namespace zentu {

// The text as it comes back from the ANSI code page through the OEM code page: the file-name
// field holds only characters that survive that round trip. Unchanged where the system has no
// such code pages.
QString ansiOemRoundTrip(const QString &text);

// The 8-bit path for a text, encoded as the system encodes file names (the ANSI code page on
// Windows, UTF-8 elsewhere).
std::string eightBitPath(const QString &text);

} // namespace zentu
