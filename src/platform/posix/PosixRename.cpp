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
    if (retryOnInterrupt([&] { return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE); }) ==
        0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
#endif
    // A hard link refuses an existing target too; it does not work for folders or on file
    // systems without links. Where the new name shows as another file (sshfs numbers names, and
    // a rename keeps the number), the moved file would not be known by its identity: the link
    // goes again, and the file is renamed instead.
    if (retryOnInterrupt([&] { return ::linkat(folder, from, folder, to, 0); }) == 0) {
        struct stat source {};
        struct stat target {};
        const bool sameIdentity = retryOnInterrupt([&] {
                                      return ::fstatat(folder, from, &source, AT_SYMLINK_NOFOLLOW);
                                  }) == 0 &&
                                  retryOnInterrupt([&] {
                                      return ::fstatat(folder, to, &target, AT_SYMLINK_NOFOLLOW);
                                  }) == 0 &&
                                  source.st_dev == target.st_dev && source.st_ino == target.st_ino;
        if (sameIdentity && retryOnInterrupt([&] { return ::unlinkat(folder, from, 0); }) == 0)
            return 0;
        const int unlinkError = sameIdentity ? errno : 0;
        retryOnInterrupt([&] { return ::unlinkat(folder, to, 0); });
        if (unlinkError != 0)
            return unlinkError;
    } else if (errno == EEXIST) {
        return EEXIST;
    } else if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS) {
        return errno;
    }
    struct stat st {};
    if (retryOnInterrupt([&] { return ::fstatat(folder, to, &st, AT_SYMLINK_NOFOLLOW); }) == 0)
        return EEXIST;
    if (retryOnInterrupt([&] { return ::renameat(folder, from, folder, to); }) == 0)
        return 0;
    return errno;
}

int exchangeNames(int folder, const char *a, const char *b) {
#if defined(RENAME_EXCHANGE)
    if (retryOnInterrupt([&] { return ::renameat2(folder, a, folder, b, RENAME_EXCHANGE); }) == 0)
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
