/*
 * Turns errno values into EInOutError. The switch supplies the code, throwErrno adds the system's
 * text, and throwLinkErrno picks out the failures that mean a hard link cannot be had before
 * leaving the rest to throwErrno. So EPERM becomes code 5 in general but code 50 for a link.
 */
#include "PosixErrorCode.h"

#include "EInOutError.h"
#include "IoErrorCode.h"

#include <cerrno>
#include <cstring>

namespace zentu {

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
    const EInOutError failure(ioErrorCodeFromErrno(errnoValue), std::strerror(errnoValue));
    // "File access denied" says nothing of a read-only mount or of an immutable or append-only
    // file (chattr +i, +a), which the permission bits do not show: the system's words do.
    if (errnoValue == EROFS || errnoValue == EPERM)
        throw failure.withSystemWordsNamingCause();
    throw failure;
}

void throwLinkErrno(int errnoValue) {
    // Tested before the general mapping, which would turn EPERM into 5 and EMLINK into 31, and a
    // caller waiting for 50 would not fall back.
    if (errnoValue == EPERM || errnoValue == EMLINK || errnoValue == EOPNOTSUPP ||
        errnoValue == ENOSYS)
        throw EInOutError(IoErrorCode::NotSupported, std::strerror(errnoValue));
    throwErrno(errnoValue);
}

} // namespace zentu
