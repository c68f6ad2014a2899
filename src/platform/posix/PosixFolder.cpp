#include "PosixFolder.h"

#include "DirectoryListing.h"
#include "EInOutError.h"
#include "IoErrorCode.h"
#include "PosixErrorCode.h"
#include "PosixFile.h"
#include "PosixRename.h"
#include "RetryOnInterrupt.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace zentu {

namespace {

int statAt(int folder, const std::string &name, struct stat &st, int flags) {
    return retryOnInterrupt([&] { return ::fstatat(folder, name.c_str(), &st, flags); });
}

int openAt(int folder, const std::string &name, int flags, mode_t mode = 0) {
    return retryOnInterrupt(
        [&] { return ::openat(folder, name.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode); });
}

FileIdentity identityOfStat(const struct stat &st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool sameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Refuses, before it is opened, anything but a regular file at the name: an open can block on a
// pipe and has side effects on some devices. Where no link is to be followed, a link that leads
// somewhere is refused as another program's doing (code 32).
void refuseAllButRegular(int folder, const std::string &name, bool followLink) {
    struct stat st {};
    if (statAt(folder, name, st, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        throwErrno(errno);
    if (S_ISLNK(st.st_mode)) {
        // One that leads nowhere is a missing file, as the link's own name says.
        if (statAt(folder, name, st, 0) != 0)
            throwErrno(errno);
        throw EInOutError::ofCode(IoErrorCode::SharingViolation);
    }
    if (!S_ISREG(st.st_mode))
        throw EInOutError::ofCode(IoErrorCode::AccessDenied);
}

// Opens the name once it was found regular; O_NONBLOCK keeps even an open of a name that was
// swapped for a pipe meanwhile from blocking, and what was opened is looked at again.
UniqueDescriptor openChecked(int folder, const std::string &name, int flags) {
    UniqueDescriptor opened(openAt(folder, name, flags | O_NONBLOCK));
    if (!opened.isOpen()) {
        // A name made a link since it was looked at.
        if (errno == ELOOP && (flags & O_NOFOLLOW) != 0)
            throw EInOutError::ofCode(IoErrorCode::SharingViolation);
        throwErrno(errno);
    }
    struct stat st {};
    if (retryOnInterrupt([&] { return ::fstat(opened.get(), &st); }) != 0)
        throwErrno(errno);
    if (!S_ISREG(st.st_mode))
        throw EInOutError::ofCode(IoErrorCode::AccessDenied);
    return opened;
}

void endNonBlocking(int fd) {
    const int status = retryOnInterrupt([&] { return ::fcntl(fd, F_GETFL); });
    if (status < 0 ||
        retryOnInterrupt([&] { return ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK); }) != 0)
        throwErrno(errno);
}

// The same open file, for reading only: through the descriptor's own name where the system has
// one, else by name, which must still lead to it.
UniqueDescriptor reopenForReading(int folder, const std::string &name, int fd) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    UniqueDescriptor reading(openAt(AT_FDCWD, self, O_RDONLY | O_NONBLOCK));
    if (reading.isOpen())
        return reading;
    if (errno != ENOENT && errno != ENOTDIR)
        throwErrno(errno);
    reading = openChecked(folder, name, O_RDONLY | O_NOFOLLOW);
    struct stat first {};
    struct stat again {};
    if (::fstat(fd, &first) != 0 || ::fstat(reading.get(), &again) != 0)
        throwErrno(errno);
    if (!sameFile(first, again))
        throw EInOutError::ofCode(IoErrorCode::SharingViolation);
    return reading;
}

} // namespace

PosixFolder::PosixFolder(const std::string &path)
    : m_folder(std::make_shared<const FolderDescriptor>(path)) {}

bool PosixFolder::fileExists(const std::string &path) {
    struct stat st {};
    if (statAt(fd(), nameOf(path), st, AT_SYMLINK_NOFOLLOW) == 0)
        return !S_ISDIR(st.st_mode);
    // Nothing there; anything else the system could not tell (a failing disk), and says why.
    if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == ENAMETOOLONG)
        return false;
    throwErrno(errno);
}

std::optional<FileIdentity> PosixFolder::identityOf(const std::string &path) {
    struct stat st {};
    if (statAt(fd(), nameOf(path), st, 0) != 0) {
        // Nothing there, or a link that leads nowhere; anything else the system could not tell.
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
            return std::nullopt;
        throwErrno(errno);
    }
    return identityOfStat(st);
}

std::optional<FileIdentity> PosixFolder::identityOfName(const std::string &path) {
    struct stat st {};
    if (statAt(fd(), nameOf(path), st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return identityOfStat(st);
}

bool PosixFolder::isOwnRegularFile(const std::string &path) {
    struct stat st {};
    return statAt(fd(), nameOf(path), st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

bool PosixFolder::mayRemove(const std::string &path) {
    struct stat entry {};
    struct stat folder {};
    if (statAt(fd(), nameOf(path), entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return false;
        throwErrno(errno);
    }
    if (retryOnInterrupt([&] { return ::fstat(fd(), &folder); }) != 0)
        asFailureOf(m_folder->path(), [] { throwErrno(errno); });
    if ((folder.st_mode & S_ISVTX) == 0)
        return true;
    const uid_t self = ::geteuid();
    return self == 0 || self == folder.st_uid || self == entry.st_uid;
}

void PosixFolder::checkChangeable() {
    asFailureOf(m_folder->path(), [&] {
        // The permission bits and ACLs as they bind this process; a read-only file system is the
        // first change's to report.
        if (retryOnInterrupt([&] { return ::faccessat(fd(), ".", W_OK | X_OK, AT_EACCESS); }) !=
                0 &&
            errno != EROFS)
            throwErrno(errno);
#if defined(__linux__) && defined(FS_IOC_GETFLAGS)
        // chattr's flags, which even root cannot get past and the permission bits do not show.
        // A file system without them says so with one of several errors: nothing to refuse.
        int flags = 0;
        if (retryOnInterrupt([&] { return ::ioctl(fd(), FS_IOC_GETFLAGS, &flags); }) == 0 &&
            (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0)
            throwErrno(EPERM);
#endif
    });
}

std::vector<std::string> PosixFolder::pathsStartingWith(const std::string &prefix) {
    std::vector<std::string> paths;
    const std::string start = nameOf(prefix);
    const std::string folderPart = prefix.substr(0, prefix.size() - start.size());
    DirectoryListing listing(".", fd());
    while (const std::optional<std::string> name = listing.next()) {
        if (name->starts_with(start))
            paths.push_back(folderPart + *name);
    }
    return paths;
}

bool PosixFolder::isHeld(const std::string &path) {
    const std::string name = nameOf(path);
    struct stat st {};
    if (statAt(fd(), name, st, 0) != 0 || !S_ISREG(st.st_mode))
        return false;
    const UniqueDescriptor file(openAt(fd(), name, O_RDONLY | O_NONBLOCK));
    if (!file.isOpen())
        return false;
    // A shared lock is refused only while a conversion holds the file.
    return retryOnInterrupt([&] { return ::flock(file.get(), LOCK_SH | LOCK_NB); }) != 0 &&
           errno == EWOULDBLOCK;
}

bool PosixFolder::remove(const std::string &path) {
    const std::string name = nameOf(path);
    return retryOnInterrupt([&] { return ::unlinkat(fd(), name.c_str(), 0); }) == 0;
}

void PosixFolder::rename(const std::string &from, const std::string &to) {
    if (const int error = renameNoReplace(fd(), nameOf(from).c_str(), nameOf(to).c_str());
        error != 0)
        throwErrno(error);
}

void PosixFolder::replace(const std::string &from, const std::string &to) {
    const std::string source = nameOf(from);
    const std::string target = nameOf(to);
    if (retryOnInterrupt(
            [&] { return ::renameat(fd(), source.c_str(), fd(), target.c_str()); }) != 0)
        throwErrno(errno);
}

void PosixFolder::exchange(const std::string &a, const std::string &b) {
    const int error = exchangeNames(fd(), nameOf(a).c_str(), nameOf(b).c_str());
    if (error == 0)
        return;
    // A kernel or a file system without the exchange (or older than it) says so in these ways.
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP)
        throw EInOutError::ofCode(IoErrorCode::NotSupported, systemWordsForErrno(error));
    throwErrno(error);
}

void PosixFolder::link(const std::string &from, const std::string &to) {
    const std::string source = nameOf(from);
    const std::string target = nameOf(to);
    if (retryOnInterrupt(
            [&] { return ::linkat(fd(), source.c_str(), fd(), target.c_str(), 0); }) != 0)
        throwLinkErrno(errno);
}

void PosixFolder::sync() {
    if (!m_folder->readable())
        throwErrno(EACCES);
    // Some file systems cannot sync a folder and say EINVAL; their entries need no sync.
    if (retryOnInterrupt([&] { return ::fsync(fd()); }) != 0 && errno != EINVAL)
        throwErrno(errno);
}

std::unique_ptr<File> PosixFolder::openRegular(const std::string &path, int flags) const {
    const std::string name = nameOf(path);
    refuseAllButRegular(fd(), name, (flags & O_NOFOLLOW) == 0);
    UniqueDescriptor opened = openChecked(fd(), name, flags);
    endNonBlocking(opened.get());
    const int file = opened.release();
    return std::make_unique<PosixFile>(file, path, m_folder);
}

std::unique_ptr<File> PosixFolder::openLog(const std::string &path) {
    const std::string name = nameOf(path);
    refuseAllButRegular(fd(), name, false);
    // Opened for writing once, to be refused as a file that may not be written would be; then
    // held open for reading only, so that no descriptor of this conversion's keeps it from having
    // the file to itself as far as writers go (a read lease is refused while the file is open for
    // writing anywhere).
    UniqueDescriptor writable = openChecked(fd(), name, O_RDWR | O_NOFOLLOW);
    UniqueDescriptor reading = reopenForReading(fd(), name, writable.get());
    writable.reset();
    endNonBlocking(reading.get());
    const int held = reading.get();
    auto file = std::make_unique<PosixFile>(reading.release(), path, m_folder);
    const int locked = retryOnInterrupt([&] { return ::flock(held, LOCK_EX | LOCK_NB); });
    // The lock's "try again" says nothing a user could act on: the log is another run's.
    if (locked != 0 && errno == EWOULDBLOCK)
        throw EInOutError::ofCode(IoErrorCode::SharingViolation);
    if (locked != 0)
        throwErrno(errno);
    return file;
}

std::unique_ptr<File> PosixFolder::openForReading(const std::string &path) {
    return openRegular(path, O_RDONLY);
}

std::unique_ptr<File> PosixFolder::holdNew(UniqueDescriptor created,
                                           const std::string &path) const {
    const int fd = created.get();
    if (retryOnInterrupt([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
        const int error = errno;
        // The name goes again, as long as it is still this file's.
        struct stat own {};
        struct stat named {};
        if (!path.empty() && ::fstat(fd, &own) == 0 &&
            statAt(this->fd(), nameOf(path), named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(own, named))
            ::unlinkat(this->fd(), nameOf(path).c_str(), 0);
        throwErrno(error);
    }
    return std::make_unique<PosixFile>(created.release(), path, m_folder);
}

std::unique_ptr<File> PosixFolder::createNew(const std::string &path) {
    UniqueDescriptor created(openAt(fd(), nameOf(path), O_RDWR | O_CREAT | O_EXCL, 0600));
    if (!created.isOpen())
        throwErrno(errno);
    return holdNew(std::move(created), path);
}

std::unique_ptr<File> PosixFolder::createUnnamed() {
#ifdef O_TMPFILE
    UniqueDescriptor created(openAt(fd(), ".", O_RDWR | O_TMPFILE, 0600));
    if (created.isOpen())
        return holdNew(std::move(created), {});
    // File systems without unnamed files say so in several ways; kernels older than the flag
    // take it for O_DIRECTORY and refuse to open a folder for writing.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOSYS)
        throw EInOutError::ofCode(IoErrorCode::NotSupported, systemWordsForErrno(errno));
    throwErrno(errno);
#else
    throw EInOutError::ofCode(IoErrorCode::NotSupported);
#endif
}

} // namespace zentu
