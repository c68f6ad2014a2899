#pragma once

namespace zentu {

// Raises EInOutError for the calling thread's last system error. The system's code is the code
// the user sees, so nothing is translated; every failed Win32 call of the file layer ends here.
[[noreturn]] void throwLastError();

} // namespace zentu
