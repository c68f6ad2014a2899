#include "PosixErrorCode.h"

#include "EInOutError.h"
#include "IoErrorCode.h"

#include <cerrno>
#include <cstring>

namespace zentu {

namespace {

// The GNU strerror_r returns its text, which need not be in the buffer; the XSI one fills the
// buffer and returns zero.
[[maybe_unused]] const char *wordsOf(const char *text, const char *) {
    return text;
}

[[maybe_unused]] const char *wordsOf(int result, const char *buffer) {
    return result == 0 ? buffer : "Unknown error";
}

} // namespace

std::string systemWordsForErrno(int errnoValue) {
    char buffer[256] = {};
    return wordsOf(::strerror_r(errnoValue, buffer, sizeof buffer), buffer);
}

int ioErrorCodeFromErrno(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
        return IoErrorCode::FileNotFound;
    case ENOTDIR:
        return IoErrorCode::InvalidFilename;
    case EMFILE:
    case ENFILE:
        return IoErrorCode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return IoErrorCode::AccessDenied;
    case EBADF:
        return IoErrorCode::InvalidHandle;
    case ENOMEM:
        return IoErrorCode::NotEnoughMemory;
    case EXDEV:
        return IoErrorCode::NotSameDevice;
    case EBUSY:
    case ETXTBSY:
    // On Linux EAGAIN has the same value, so it gives code 32 too, and a case of its own would not
    // compile there.
    case EWOULDBLOCK: // a lock held by another conversion
        return IoErrorCode::SharingViolation;
    case ENOSYS:
    case EOPNOTSUPP:
        return IoErrorCode::NotSupported;
    case EINVAL:
        return IoErrorCode::InvalidParameter;
    case ENOSPC:
    case EDQUOT:
        return IoErrorCode::DiskFull;
    case EEXIST:
    case ENOTEMPTY:
        return IoErrorCode::AlreadyExists;
    case ENAMETOOLONG:
        return IoErrorCode::FilenameTooLong;
    case EFBIG:
        return IoErrorCode::FileTooLarge;
    case EIO:
        return IoErrorCode::DeviceIoError;
    case ELOOP:
        return IoErrorCode::CantResolveFilename;
    // A value without a case, such as EPIPE, becomes code 31; the text that throwErrno adds still
    // tells such failures apart.
    default:
        return IoErrorCode::GeneralFailure;
    }
}

void throwErrno(int errnoValue) {
    const EInOutError failure =
        EInOutError::ofCode(ioErrorCodeFromErrno(errnoValue), systemWordsForErrno(errnoValue));
    // "File access denied" says nothing of a read-only mount or of an immutable or append-only
    // file (chattr +i, +a), which the permission bits do not show: the system's words do.
    if (errnoValue == EROFS || errnoValue == EPERM)
        throw failure.withSystemWordsNamingCause();
    throw failure;
}

void throwLinkErrno(int errnoValue) {
    if (errnoValue == EOPNOTSUPP || errnoValue == ENOSYS)
        throw EInOutError::ofCode(IoErrorCode::NotSupported, systemWordsForErrno(errnoValue));
    if (errnoValue == EMLINK)
        throw EInOutError::ofCode(IoErrorCode::TooManyLinks, systemWordsForErrno(errnoValue));
    throwErrno(errnoValue);
}

} // namespace zentu
