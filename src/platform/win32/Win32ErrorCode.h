#pragma once

namespace zentu {

// Raises EInOutError for the calling thread's last system error. The system's code is the code
// the user sees, so nothing is translated; every failed Win32 call of the file layer ends here.
[[noreturn]] void throwLastError();

// Raises EInOutError for a failed hard link: where the file system has none (FAT, exFAT, a
// network share) or the file has too many, code 50, which tells the caller to do without.
[[noreturn]] void throwLinkError();

} // namespace zentu
