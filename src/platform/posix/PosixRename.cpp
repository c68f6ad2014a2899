#include "PosixRename.h"

#include "RetryOnInterrupt.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if !defined(RENAME_EXCHANGE) && defined(__linux__)
#include <sys/syscall.h>
#endif

namespace zentu {

int renameNoReplace(int folder, const char *from, const char *to) {
#ifdef RENAME_NOREPLACE
    if (retryOnInterrupt(
            [&] { return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE); }) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
#endif
    // A hard link refuses an existing target too; it does not work for folders or on file
    // systems without links.
    if (retryOnInterrupt([&] { return ::linkat(folder, from, folder, to, 0); }) == 0) {
        if (retryOnInterrupt([&] { return ::unlinkat(folder, from, 0); }) == 0)
            return 0;
        const int unlinkError = errno;
        retryOnInterrupt([&] { return ::unlinkat(folder, to, 0); });
        return unlinkError;
    }
    if (errno == EEXIST)
        return EEXIST;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS)
        return errno;
    struct stat st {};
    if (retryOnInterrupt([&] { return ::fstatat(folder, to, &st, AT_SYMLINK_NOFOLLOW); }) == 0)
        return EEXIST;
    if (retryOnInterrupt([&] { return ::renameat(folder, from, folder, to); }) == 0)
        return 0;
    return errno;
}

int exchangeNames(int folder, const char *a, const char *b) {
#if defined(RENAME_EXCHANGE)
    if (retryOnInterrupt([&] { return ::renameat2(folder, a, folder, b, RENAME_EXCHANGE); }) ==
        0)
        return 0;
    return errno;
#elif defined(__linux__) && defined(SYS_renameat2)
    // A C library without the wrapper: the system call itself, with the flag's value of
    // <linux/fs.h>.
    constexpr unsigned int Exchange = 1u << 1;
    if (retryOnInterrupt(
            [&] { return ::syscall(SYS_renameat2, folder, a, folder, b, Exchange); }) == 0)
        return 0;
    return errno;
#else
    (void)folder;
    (void)a;
    (void)b;
    return ENOSYS;
#endif
}

bool hasExchangeOfNames() {
#if defined(RENAME_EXCHANGE) || (defined(__linux__) && defined(SYS_renameat2))
    return true;
#else
    return false;
#endif
}

} // namespace zentu
