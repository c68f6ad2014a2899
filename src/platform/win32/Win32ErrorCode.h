#pragma once

#include <string>

namespace zentu {

// The system's own words for a Win32 error code, in the system's language and 8-bit code page,
// without the final period and line break; empty when the system has none.
std::string systemWordsFor(unsigned long error);

// Raises EInOutError for the calling thread's last system error, with the system's words for
// it. The system's code is the code the user sees, so nothing is translated; every failed Win32
// call of the file layer ends here.
[[noreturn]] void throwLastError();

// Raises EInOutError for a failed hard link: where the file system has none (FAT, exFAT, a
// network share), code 50, which tells the caller to do without; a file that has as many names
// as it may have keeps the system's code, 1142.
[[noreturn]] void throwLinkError();

} // namespace zentu
