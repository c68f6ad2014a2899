#pragma once

#include <QString>

#include <string>

namespace zentu {

// The file name's characters as the locale reads them (its 8-bit code page, or UTF-8): a byte
// that does not begin a character of it is U+FFFD, as is a character cut off at the end.
QString localFileNameText(const std::string &bytes);

// The application title for the program's path, given as the bytes the system names it by:
// the path read as the locale reads file names, then the title rule (the file name cut at its
// first period, every character after the first in lower case). "/usr/bin/ConvertFromZentu"
// gives "Convertfromzentu", whatever the path's bytes.
QString programTitle(const std::string &programPath);

// The bytes of this program's path, as the system names the running program; when the system
// does not say, Qt's idea of it.
std::string runningProgramPath();

} // namespace zentu
