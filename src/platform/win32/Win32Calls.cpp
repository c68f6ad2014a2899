/*
 * Shares one call table among all callers.
 */
#include "Win32Calls.h"

namespace zentu {

Win32Calls &win32Calls() {
    // Initialised once, so a replaced entry stays until put back.
    static Win32Calls calls;
    return calls;
}

} // namespace zentu
