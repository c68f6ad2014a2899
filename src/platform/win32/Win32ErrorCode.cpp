#include "Win32ErrorCode.h"

#include "EInOutError.h"
#include "IoErrorCode.h"
#include "WindowsApi.h"

namespace zentu {

std::string systemWordsFor(unsigned long error) {
    char *text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string words = length > 0 ? std::string(text, length) : std::string();
    ::LocalFree(text);
    // The system's texts end in a period and a line break; the caller's line has its own end.
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                              words.back() == '.'))
        words.pop_back();
    return words;
}

void throwLastError() {
    DWORD error = ::GetLastError();
    ::SetLastError(ERROR_SUCCESS);
    // A failed call always leaves a code; should one ever not, a failure must still not read
    // as "I/O error 0".
    if (error == ERROR_SUCCESS)
        error = IoErrorCode::GeneralFailure;
    throw EInOutError::ofCode(static_cast<int>(error), systemWordsFor(error));
}

void throwLinkError() {
    const DWORD error = ::GetLastError();
    // A file with as many names as it may have is this file's refusal alone: the system's code
    // (1142), not "not supported".
    if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
        error == ERROR_CALL_NOT_IMPLEMENTED) {
        ::SetLastError(ERROR_SUCCESS);
        throw EInOutError::ofCode(IoErrorCode::NotSupported);
    }
    throwLastError();
}

} // namespace zentu
