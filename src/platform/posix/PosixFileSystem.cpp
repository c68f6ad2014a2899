#include "PosixFileSystem.h"

#include "DirectoryListing.h"
#include "EInOutError.h"
#include "IoErrorCode.h"
#include "PosixErrorCode.h"
#include "PosixFile.h"
#include "PosixRename.h"
#include "RetryOnInterrupt.h"
#include "UniqueDescriptor.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentu {

namespace {

std::string folderOf(const std::string &path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

int openRetrying(const std::string &path, int flags, mode_t mode = 0) {
    return retryOnInterrupt(
        [&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode); });
}

int statRetrying(const std::string &path, struct stat &st) {
    return retryOnInterrupt([&] { return ::stat(path.c_str(), &st); });
}

// Opens an existing regular file. A pipe, socket or device is refused before it is opened (an
// open can block on a pipe and has side effects on some devices), and again after, in case the
// name was swapped in between; O_NONBLOCK keeps even that open from blocking.
std::unique_ptr<PosixFile> openRegular(const std::string &path, int flags) {
    struct stat st {};
    if (statRetrying(path, st) != 0)
        throwErrno(errno);
    if (!S_ISREG(st.st_mode))
        throw EInOutError(IoErrorCode::AccessDenied);
    UniqueDescriptor opened(openRetrying(path, flags | O_NONBLOCK));
    if (!opened.isOpen())
        throwErrno(errno);
    const int fd = opened.get();
    auto file = std::make_unique<PosixFile>(fd, path);
    opened.release();
    if (retryOnInterrupt([&] { return ::fstat(fd, &st); }) != 0)
        throwErrno(errno);
    if (!S_ISREG(st.st_mode))
        throw EInOutError(IoErrorCode::AccessDenied);
    const int status = retryOnInterrupt([&] { return ::fcntl(fd, F_GETFL); });
    if (status < 0 ||
        retryOnInterrupt([&] { return ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK); }) != 0)
        throwErrno(errno);
    return file;
}

} // namespace

bool PosixFileSystem::pathFits(const std::string &path) {
    const auto slash = path.find_last_of('/');
    const std::size_t nameLength =
        slash == std::string::npos ? path.size() : path.size() - slash - 1;
    return path.size() < PATH_MAX && nameLength <= NAME_MAX;
}

bool PosixFileSystem::fileExists(const std::string &path) {
    // The entry itself: a link, even one that leads nowhere or to a folder, is a name that can
    // be deleted without losing anything.
    struct stat st {};
    if (retryOnInterrupt([&] { return ::lstat(path.c_str(), &st); }) == 0)
        return !S_ISDIR(st.st_mode);
    // Nothing there; anything else the system could not tell (a failing disk), and says why.
    if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == ENAMETOOLONG)
        return false;
    throwErrno(errno);
}

std::optional<FileIdentity> PosixFileSystem::identityOf(const std::string &path) {
    struct stat st {};
    if (statRetrying(path, st) != 0) {
        // Nothing there, or a link that leads nowhere; anything else the system could not tell.
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
            return std::nullopt;
        throwErrno(errno);
    }
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileIdentity> PosixFileSystem::identityOfName(const std::string &path) {
    struct stat st {};
    if (retryOnInterrupt([&] { return ::lstat(path.c_str(), &st); }) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

std::vector<std::string> PosixFileSystem::pathsStartingWith(const std::string &prefix) {
    const auto slash = prefix.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : prefix.substr(0, slash + 1);
    const std::string start = prefix.substr(folder.size());
    std::vector<std::string> paths;
    DirectoryListing listing(folder.empty() ? "." : folder);
    while (const std::optional<std::string> name = listing.next()) {
        if (name->starts_with(start))
            paths.push_back(folder + *name);
    }
    return paths;
}

bool PosixFileSystem::isHeld(const std::string &path) {
    struct stat st {};
    if (statRetrying(path, st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const UniqueDescriptor fd(openRetrying(path, O_RDONLY | O_NONBLOCK));
    if (!fd.isOpen())
        return false;
    // A shared lock is refused only while a conversion holds the file.
    return retryOnInterrupt([&] { return ::flock(fd.get(), LOCK_SH | LOCK_NB); }) != 0 &&
           errno == EWOULDBLOCK;
}

bool PosixFileSystem::remove(const std::string &path) {
    return retryOnInterrupt([&] { return ::unlink(path.c_str()); }) == 0;
}

void PosixFileSystem::rename(const std::string &from, const std::string &to) {
    if (const int error = renameNoReplace(from.c_str(), to.c_str()); error != 0)
        throwErrno(error);
}

void PosixFileSystem::replace(const std::string &from, const std::string &to) {
    if (retryOnInterrupt([&] { return ::rename(from.c_str(), to.c_str()); }) != 0)
        throwErrno(errno);
}

bool PosixFileSystem::replacesOpenFiles() {
    return true;
}

void PosixFileSystem::link(const std::string &from, const std::string &to) {
    if (retryOnInterrupt([&] { return ::link(from.c_str(), to.c_str()); }) != 0)
        throwLinkErrno(errno);
}

void PosixFileSystem::syncFolder(const std::string &path) {
    const UniqueDescriptor folder(openRetrying(folderOf(path), O_RDONLY | O_DIRECTORY));
    if (!folder.isOpen())
        throwErrno(errno);
    const int synced = retryOnInterrupt([&] { return ::fsync(folder.get()); });
    const int syncError = errno;
    // Some file systems cannot sync a folder and say EINVAL; their entries need no sync.
    if (synced != 0 && syncError != EINVAL)
        throwErrno(syncError);
}

std::unique_ptr<File> PosixFileSystem::openLog(const std::string &path) {
    auto file = openRegular(path, O_RDWR);
    const int locked =
        retryOnInterrupt([&] { return ::flock(file->descriptor(), LOCK_EX | LOCK_NB); });
    // The lock's "try again" says nothing a user could act on: the log is another run's.
    if (locked != 0 && errno == EWOULDBLOCK)
        throw EInOutError(IoErrorCode::SharingViolation);
    if (locked != 0)
        throwErrno(errno);
    return file;
}

std::unique_ptr<File> PosixFileSystem::openForReading(const std::string &path) {
    return openRegular(path, O_RDONLY);
}

namespace {

// Holds a new file of this process for as long as it is open (see isHeld).
std::unique_ptr<File> holdNew(UniqueDescriptor created, const std::string &path) {
    const int fd = created.get();
    auto file = std::make_unique<PosixFile>(fd, path);
    created.release();
    if (retryOnInterrupt([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0)
        throwErrno(errno);
    return file;
}

} // namespace

std::unique_ptr<File> PosixFileSystem::createNew(const std::string &path) {
    UniqueDescriptor fd(openRetrying(path, O_RDWR | O_CREAT | O_EXCL, 0600));
    if (!fd.isOpen())
        throwErrno(errno);
    return holdNew(std::move(fd), path);
}

std::unique_ptr<File> PosixFileSystem::createUnnamed(const std::string &besidePath) {
#ifdef O_TMPFILE
    UniqueDescriptor fd(openRetrying(folderOf(besidePath), O_RDWR | O_TMPFILE, 0600));
    if (fd.isOpen())
        return holdNew(std::move(fd), {});
    // File systems without unnamed files say so in several ways; kernels older than the flag
    // take it for O_DIRECTORY and refuse to open a folder for writing.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOSYS)
        throw EInOutError(IoErrorCode::NotSupported, std::strerror(errno));
    throwErrno(errno);
#else
    (void)besidePath;
    throw EInOutError(IoErrorCode::NotSupported);
#endif
}

} // namespace zentu
