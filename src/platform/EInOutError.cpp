#include "EInOutError.h"

#include "IoErrorCode.h"

#include <utility>

namespace zentu {

EInOutError::EInOutError(int code, std::string systemDescription)
    : EInOutError(code, messageForCode(code), std::move(systemDescription)) {}

EInOutError::EInOutError(int code, const std::string &message, std::string systemDescription)
    : std::runtime_error(message), m_code(code), m_systemDescription(std::move(systemDescription)) {
}

bool EInOutError::hasOwnMessage(int code) {
    switch (code) {
    case IoErrorCode::FileNotFound:
    case IoErrorCode::InvalidFilename:
    case IoErrorCode::TooManyOpenFiles:
    case IoErrorCode::AccessDenied:
    case IoErrorCode::ReadBeyondEndOfFile:
    case IoErrorCode::ShortWrite:
    case IoErrorCode::InvalidNumericInput:
        return true;
    default:
        return false;
    }
}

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
