#include "PosixRename.h"

#include "RetryOnInterrupt.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentu {

int renameNoReplace(const char *from, const char *to) {
#ifdef RENAME_NOREPLACE
    if (retryOnInterrupt(
            [&] { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); }) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
#endif
    // A hard link refuses an existing target too; it does not work for folders or on file
    // systems without links.
    if (retryOnInterrupt([&] { return ::link(from, to); }) == 0) {
        if (retryOnInterrupt([&] { return ::unlink(from); }) == 0)
            return 0;
        const int unlinkError = errno;
        retryOnInterrupt([&] { return ::unlink(to); });
        return unlinkError;
    }
    if (errno == EEXIST)
        return EEXIST;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS)
        return errno;
    struct stat st {};
    if (retryOnInterrupt([&] { return ::lstat(to, &st); }) == 0)
        return EEXIST;
    if (retryOnInterrupt([&] { return ::rename(from, to); }) == 0)
        return 0;
    return errno;
}

} // namespace zentu
