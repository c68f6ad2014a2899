#pragma once

namespace zentu {

// The one place where an errno value becomes the code a Windows user would get for the same
// failure.
int ioErrorCodeFromErrno(int errnoValue);

// Raises EInOutError for the errno value, with the system's description of it.
[[noreturn]] void throwErrno(int errnoValue);

} // namespace zentu
