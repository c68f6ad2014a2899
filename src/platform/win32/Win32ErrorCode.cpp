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

} // namespace zentu
