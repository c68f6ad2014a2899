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
#include <optional>
#include <string>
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

int lstatRetrying(const std::string &path, struct stat &st) {
    return retryOnInterrupt([&] { return ::lstat(path.c_str(), &st); });
}

// As many links as the system itself follows in one path (Linux's MAXSYMLINKS).
constexpr int MaxLinksFollowed = 40;

// The target of the symbolic link at path, whose lstat said size; nothing when path is no link
// by now (it was replaced meanwhile).
std::optional<std::string> linkTarget(const std::string &path, off_t size) {
    // Some links (of /proc) say no size.
    std::string target(static_cast<std::size_t>(size > 0 ? size : 64) + 1, '\0');
    for (;;) {
        const ssize_t length = retryOnInterrupt(
            [&] { return ::readlink(path.c_str(), target.data(), target.size()); });
        if (length < 0) {
            if (errno == EINVAL || errno == ENOENT)
                return std::nullopt;
            throwErrno(errno);
        }
        // A target that fills the buffer may be longer: the link was changed meanwhile.
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// Opens an existing regular file. A pipe, socket or device is refused before it is opened (an
// open can block on a pipe and has side effects on some devices), and again after, in case the
// name was swapped in between; O_NONBLOCK keeps even that open from blocking.
std::unique_ptr<PosixFile> openRegular(const std::string &path, int flags) {
    struct stat st {};
    if (statRetrying(path, st) != 0)
        throwErrno(errno);
    if (!S_ISREG(st.st_mode))
        throw EInOutError::ofCode(IoErrorCode::AccessDenied);
    UniqueDescriptor opened(openRetrying(path, flags | O_NONBLOCK));
    if (!opened.isOpen())
        throwErrno(errno);
    const int fd = opened.get();
    auto file = std::make_unique<PosixFile>(fd, path);
    opened.release();
    if (retryOnInterrupt([&] { return ::fstat(fd, &st); }) != 0)
        throwErrno(errno);
    if (!S_ISREG(st.st_mode))
        throw EInOutError::ofCode(IoErrorCode::AccessDenied);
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
    if (lstatRetrying(path, st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

bool PosixFileSystem::isOwnRegularFile(const std::string &path) {
    struct stat st {};
    return lstatRetrying(path, st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool PosixFileSystem::mayRemove(const std::string &path) {
    struct stat entry {};
    struct stat folder {};
    if (lstatRetrying(path, entry) != 0 || statRetrying(folderOf(path), folder) != 0)
        return false;
    if ((folder.st_mode & S_ISVTX) == 0)
        return true;
    const uid_t self = ::geteuid();
    return self == 0 || self == folder.st_uid || self == entry.st_uid;
}

std::string PosixFileSystem::followLinks(const std::string &path) {
    std::string at = path;
    for (int followed = 0;; ++followed) {
        struct stat st {};
        if (lstatRetrying(at, st) != 0) {
            // A loop in the folders on the way; anything else (nothing there, a folder that may
            // not be searched) ends the way here, for whoever uses the name to be told.
            if (errno == ELOOP)
                throwErrno(ELOOP);
            return at;
        }
        if (!S_ISLNK(st.st_mode))
            return at;
        if (followed == MaxLinksFollowed)
            throwErrno(ELOOP);
        const std::optional<std::string> target = linkTarget(at, st.st_size);
        if (!target)
            continue;
        if (target->starts_with('/')) {
            at = *target;
        } else {
            const auto slash = at.find_last_of('/');
            at = slash == std::string::npos ? *target : at.substr(0, slash + 1) + *target;
        }
    }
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

void PosixFileSystem::exchange(const std::string &a, const std::string &b) {
    const int error = exchangeNames(a.c_str(), b.c_str());
    if (error == 0)
        return;
    // A kernel or a file system without the exchange (or older than it) says so in these ways.
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP)
        throw EInOutError::ofCode(IoErrorCode::NotSupported, systemWordsForErrno(error));
    throwErrno(error);
}

FileSystemCapabilities PosixFileSystem::capabilities() {
    FileSystemCapabilities capabilities;
#ifdef O_TMPFILE
    capabilities.unnamedFiles = true;
#endif
    capabilities.hardLinks = true;
    capabilities.exchange = hasExchangeOfNames();
    capabilities.replacesOpenFiles = true;
    return capabilities;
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
        throw EInOutError::ofCode(IoErrorCode::SharingViolation);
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
        throw EInOutError::ofCode(IoErrorCode::NotSupported, systemWordsForErrno(errno));
    throwErrno(errno);
#else
    (void)besidePath;
    throw EInOutError::ofCode(IoErrorCode::NotSupported);
#endif
}

} // namespace zentu
