#include "PosixFileSystem.h"

#include "PosixErrorCode.h"
#include "PosixFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentu {

namespace {

std::unique_ptr<File> openFile(const std::string &path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwErrno(errno);
    return std::make_unique<PosixFile>(fd, path);
}

// rename(2) replaces an existing target. The tool's move must refuse one instead, like the
// Windows move does, so that nothing at the target is ever lost.
int renameNoReplace(const char *from, const char *to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
#endif
    // A hard link refuses an existing target too; it does not work for folders or on file
    // systems without links.
    if (::link(from, to) == 0) {
        if (::unlink(from) == 0)
            return 0;
        const int unlinkError = errno;
        ::unlink(to);
        return unlinkError;
    }
    if (errno == EEXIST)
        return EEXIST;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS)
        return errno;
    struct stat st {};
    if (::lstat(to, &st) == 0)
        return EEXIST;
    if (::rename(from, to) == 0)
        return 0;
    return errno;
}

} // namespace

bool PosixFileSystem::fileExists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool PosixFileSystem::directoryExists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileSystem::remove(const std::string &path) {
    return ::unlink(path.c_str()) == 0;
}

void PosixFileSystem::rename(const std::string &from, const std::string &to) {
    if (const int error = renameNoReplace(from.c_str(), to.c_str()); error != 0)
        throwErrno(error);
}

std::unique_ptr<File> PosixFileSystem::openExisting(const std::string &path) {
    return openFile(path, O_RDWR);
}

std::unique_ptr<File> PosixFileSystem::openForReading(const std::string &path) {
    return openFile(path, O_RDONLY);
}

std::unique_ptr<File> PosixFileSystem::create(const std::string &path) {
    return openFile(path, O_RDWR | O_CREAT | O_TRUNC);
}

} // namespace zentu
