#include "EInOutError.h"

#include "IoErrorCode.h"

namespace zentu {

EInOutError::EInOutError(int code) : std::runtime_error(messageForCode(code)), m_code(code) {}

std::string EInOutError::messageForCode(int code) {
    switch (code) {
    case IoErrorCode::FileNotFound:
        return "File not found";
    case IoErrorCode::InvalidFilename:
        return "Invalid filename";
    case IoErrorCode::TooManyOpenFiles:
        return "Too many open files";
    case IoErrorCode::AccessDenied:
        return "File access denied";
    case IoErrorCode::ReadBeyondEndOfFile:
        return "Read beyond end of file";
    case IoErrorCode::ShortWrite:
        return "Disk full";
    case IoErrorCode::InvalidNumericInput:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

} // namespace zentu
