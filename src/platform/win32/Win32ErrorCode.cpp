#include "Win32ErrorCode.h"

#include "EInOutError.h"
#include "IoErrorCode.h"
#include "WindowsApi.h"

namespace zentu {

void throwLastError() {
    const DWORD error = ::GetLastError();
    ::SetLastError(ERROR_SUCCESS);
    // A failed call always leaves a code; should one ever not, a failure must still not read
    // as "I/O error 0".
    throw EInOutError(error == ERROR_SUCCESS ? IoErrorCode::GeneralFailure
                                             : static_cast<int>(error));
}

void throwLinkError() {
    const DWORD error = ::GetLastError();
    if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
        error == ERROR_TOO_MANY_LINKS || error == ERROR_CALL_NOT_IMPLEMENTED) {
        ::SetLastError(ERROR_SUCCESS);
        throw EInOutError(IoErrorCode::NotSupported);
    }
    throwLastError();
}

} // namespace zentu
