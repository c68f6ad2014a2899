#pragma once

#include <string>

namespace zentu {

// The system's own words for an errno value ("No such file or directory"), safe to ask from any
// thread.
std::string systemWordsForErrno(int errnoValue);

// The one place where an errno value becomes the code a Windows user would get for the same
// failure.
int ioErrorCodeFromErrno(int errnoValue);

// Raises EInOutError for the errno value, with the system's description of it.
[[noreturn]] void throwErrno(int errnoValue);

// Raises EInOutError for a failed hard link: where the file system has none for the file (FAT,
// too many links already, or a file the system lets only its owner link), code 50, which tells
// the caller to do without.
[[noreturn]] void throwLinkErrno(int errnoValue);

} // namespace zentu
