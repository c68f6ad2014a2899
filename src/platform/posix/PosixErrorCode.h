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

// Raises EInOutError for a failed hard link: code 50 where the file system says it has none,
// 1142 for a file with as many names as it may have, and as throwErrno does else: a link the
// system refuses (EPERM) is code 5, which is what FAT through the kernel says too, for every link.
[[noreturn]] void throwLinkErrno(int errnoValue);

} // namespace zentu
