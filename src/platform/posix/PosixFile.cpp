#include "PosixFile.h"

#include "EInOutError.h"
#include "IoErrorCode.h"
#include "OtherWriters.h"
#include "PosixErrorCode.h"
#include "PosixRename.h"
#include "RetryOnInterrupt.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace zentu {

namespace {

struct stat statOf(int fd) {
    struct stat st {};
    if (retryOnInterrupt([&] { return ::fstat(fd, &st); }) != 0)
        throwErrno(errno);
    return st;
}

// A failure to give the copy one of the log's extended attributes that the user can do nothing
// about: the process may not set it (a label the security policy keeps, a trusted attribute
// without privilege), or the copy's file system has no such attributes. The copy goes without;
// any other failure (no room, an I/O error) fails the conversion.
bool mayGoWithout(int error) {
    return error == EPERM || error == EACCES || error == ENOTSUP || error == EOPNOTSUPP ||
           error == EINVAL;
}

// A failure to give the copy the log's owner or group that only says it cannot be done: the
// process may not (another user's owner, a group it is not in), or the file system has no owners
// to change (FAT through FUSE says ENOSYS, others EOPNOTSUPP).
bool cannotChangeOwner(int error) {
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// A failure to give the copy the log's permission bits that may only say the file system cannot:
// FAT through FUSE has no mode changes at all (ENOSYS), others say EOPNOTSUPP, and FAT in the
// kernel refuses a mode it cannot keep with EPERM, also to the file's owner.
bool cannotChangeMode(int error) {
    return error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP || error == EPERM;
}

// True where a refused change of fd's mode to wanted takes nothing from the copy: it has that
// mode already (on FAT the copy shows the log's fixed mode), or its file system keeps no modes,
// as it shows by refusing even the mode the file has now to a process that may change it (the
// file's owner, or root). A file system that keeps modes lets that through, and the refusal of
// the one wanted stays a failure.
bool modeNeedNotChange(int fd, mode_t wanted) {
    const struct stat st = statOf(fd);
    const auto shown = static_cast<mode_t>(st.st_mode & 07777);
    if (shown == wanted)
        return true;
    if (st.st_uid != ::geteuid() && ::geteuid() != 0)
        return false;
    return retryOnInterrupt([&] { return ::fchmod(fd, shown); }) != 0 && cannotChangeMode(errno);
}

#ifdef __linux__
// The names of the extended attributes of fd, each ended by a zero byte; empty where the file
// system has none.
std::vector<char> extendedAttributeNames(int fd) {
    for (;;) {
        const ssize_t size = retryOnInterrupt([&] { return ::flistxattr(fd, nullptr, 0); });
        if (size < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP))
            return {};
        if (size < 0)
            throwErrno(errno);
        std::vector<char> names(static_cast<std::size_t>(size));
        const ssize_t got =
            retryOnInterrupt([&] { return ::flistxattr(fd, names.data(), names.size()); });
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return names;
        }
        // ERANGE: one was added meanwhile; ask again.
        if (errno != ERANGE)
            throwErrno(errno);
    }
}

// Calls f with each name of names.
template <typename F>
void forEachName(const std::vector<char> &names, F f) {
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (!name.empty())
            f(name);
    }
}

// The value of fd's extended attribute name, or nothing when it went meanwhile.
std::optional<std::vector<std::uint8_t>> extendedAttribute(int fd, const std::string &name) {
    for (;;) {
        const ssize_t size =
            retryOnInterrupt([&] { return ::fgetxattr(fd, name.c_str(), nullptr, 0); });
        if (size < 0 && errno == ENODATA)
            return std::nullopt;
        if (size < 0)
            throwErrno(errno);
        std::vector<std::uint8_t> value(static_cast<std::size_t>(size));
        const ssize_t got = retryOnInterrupt(
            [&] { return ::fgetxattr(fd, name.c_str(), value.data(), value.size()); });
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno == ENODATA)
            return std::nullopt;
        if (errno != ERANGE)
            throwErrno(errno);
    }
}

ExtendedAttributes extendedAttributesOf(int fd) {
    ExtendedAttributes attributes;
    forEachName(extendedAttributeNames(fd), [&](const std::string &name) {
        if (auto value = extendedAttribute(fd, name))
            attributes.emplace(name, std::move(*value));
    });
    return attributes;
}

// Gives fd exactly the extended attributes wanted, as far as the process may: each is set, and
// one that fd has and wanted lacks (an access ACL inherited from the folder's default ACL) is
// removed.
void setExtendedAttributes(int fd, const ExtendedAttributes &wanted) {
    for (const auto &attribute : wanted) {
        const std::string &name = attribute.first;
        const std::vector<std::uint8_t> &value = attribute.second;
        if (retryOnInterrupt([&] {
                return ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
            }) != 0 &&
            !mayGoWithout(errno))
            throwErrno(errno);
    }
    forEachName(extendedAttributeNames(fd), [&](const std::string &name) {
        if (wanted.count(name) == 0 &&
            retryOnInterrupt([&] { return ::fremovexattr(fd, name.c_str()); }) != 0 &&
            !mayGoWithout(errno) && errno != ENODATA)
            throwErrno(errno);
    });
}
#else
ExtendedAttributes extendedAttributesOf(int) {
    return {};
}

void setExtendedAttributes(int, const ExtendedAttributes &) {}
#endif

} // namespace

PosixFile::PosixFile(int fd, std::string path, std::shared_ptr<const FolderDescriptor> folder)
    : m_fd(fd), m_path(std::move(path)), m_folder(std::move(folder)) {}

PosixFile::~PosixFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void PosixFile::read(std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = retryOnInterrupt(
            [&] { return ::read(m_fd, buffer.data() + done, buffer.size() - done); });
        if (n < 0)
            throwErrno(errno);
        if (n == 0)
            throw EInOutError::ofCode(IoErrorCode::ReadBeyondEndOfFile);
        done += static_cast<std::size_t>(n);
    }
}

void PosixFile::write(std::span<const std::uint8_t> buffer) {
    // One call for the whole buffer. Only after a write that took part of it (the disk or the
    // file-size limit was reached halfway) is the rest written, so that the next call fails
    // with the reason.
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = retryOnInterrupt(
            [&] { return ::write(m_fd, buffer.data() + done, buffer.size() - done); });
        if (n < 0)
            throwErrno(errno);
        if (n == 0)
            throw EInOutError::ofCode(IoErrorCode::ShortWrite);
        done += static_cast<std::size_t>(n);
    }
}

std::uint64_t PosixFile::position() {
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0)
        throwErrno(errno);
    return static_cast<std::uint64_t>(at);
}

std::uint64_t PosixFile::size() {
    return static_cast<std::uint64_t>(statOf(m_fd).st_size);
}

void PosixFile::flush() {
    if (retryOnInterrupt([&] { return ::fsync(m_fd); }) != 0)
        throwErrno(errno);
}

void PosixFile::close() {
    if (m_fd < 0)
        return;
    const int fd = std::exchange(m_fd, -1);
    // Interrupted, the descriptor is closed all the same on Linux, and a second close could
    // close another file's; the data of both files was synced before.
    if (::close(fd) != 0 && errno != EINTR)
        throw EInOutError::ofCode(IoErrorCode::CloseFailed);
}

FileStamp PosixFile::stamp() {
    const struct stat st = statOf(m_fd);
    constexpr std::int64_t Billion = 1000000000;
    return {static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * Billion + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_ctim.tv_sec) * Billion + st.st_ctim.tv_nsec};
}

FileIdentity PosixFile::identity() {
    const struct stat st = statOf(m_fd);
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileAttributes PosixFile::attributes() {
    const struct stat st = statOf(m_fd);
    FileAttributes attributes;
    attributes.permissions = static_cast<std::uint32_t>(st.st_mode & 07777);
    attributes.owner = static_cast<std::int64_t>(st.st_uid);
    attributes.group = static_cast<std::int64_t>(st.st_gid);
    attributes.extended = extendedAttributesOf(m_fd);
    return attributes;
}

void PosixFile::setAttributes(const FileAttributes &attributes) {
    // Owner first: changing it clears the set-ID bits and file capabilities. Only a privileged
    // process may give a file away; any process may give it one of its own groups. What is not
    // allowed is skipped, as for a copy made by any other program.
    const auto owner = static_cast<uid_t>(attributes.owner);
    const auto group = static_cast<gid_t>(attributes.group);
    if (attributes.owner >= 0 &&
        retryOnInterrupt([&] { return ::fchown(m_fd, owner, group); }) != 0) {
        if (!cannotChangeOwner(errno))
            throwErrno(errno);
        // The group alone, where the process may give the file that; the owner stays the
        // converting user's, which is the log's own where it need not change.
        if (retryOnInterrupt([&] { return ::fchown(m_fd, static_cast<uid_t>(-1), group); }) != 0 &&
            !cannotChangeOwner(errno))
            throwErrno(errno);
    }
    // Then the extended attributes, the access ACL among them, which sets the group bits of the
    // mode; the mode set last gives them back as the log had them, and the ACL's mask with them.
    setExtendedAttributes(m_fd, attributes.extended);
    // A set-ID bit only where the copy has the log's owner or group: a copy that another user
    // made must not run with that user's rights. The sticky bit means nothing on a file to Linux,
    // but is kept.
    const struct stat st = statOf(m_fd);
    mode_t mode = static_cast<mode_t>(attributes.permissions & (0777 | S_ISVTX));
    if ((attributes.permissions & S_ISUID) != 0 && attributes.owner >= 0 && st.st_uid == owner)
        mode |= S_ISUID;
    if ((attributes.permissions & S_ISGID) != 0 && attributes.group >= 0 && st.st_gid == group)
        mode |= S_ISGID;
    if (retryOnInterrupt([&] { return ::fchmod(m_fd, mode); }) != 0) {
        const int error = errno;
        if (!cannotChangeMode(error) || !modeNeedNotChange(m_fd, mode))
            throwErrno(error);
    }
}

void PosixFile::moveTo(const std::string &path) {
    const std::string from = m_folder->nameOf(m_path);
    if (const int error =
            renameNoReplace(m_folder->get(), from.c_str(), m_folder->nameOf(path).c_str());
        error != 0)
        throwErrno(error);
    m_path = path;
}

void PosixFile::linkTo(const std::string &path) {
    const int folder = m_folder->get();
    const std::string name = m_folder->nameOf(path);
#ifdef __linux__
    // Through the descriptor: this file whatever its name is now, or a file without a name.
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    if (retryOnInterrupt([&] {
            return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW);
        }) == 0)
        return;
    const int error = errno;
    if (retryOnInterrupt([] { return ::access("/proc/self/fd", F_OK); }) == 0 || m_path.empty())
        throwLinkErrno(error);
#endif
    // By name, where the descriptor cannot be named: the new name must lead to this file.
    const std::string own = m_folder->nameOf(m_path);
    if (retryOnInterrupt([&] { return ::linkat(folder, own.c_str(), folder, name.c_str(), 0); }) !=
        0)
        throwLinkErrno(errno);
    struct stat linked {};
    const struct stat opened = statOf(m_fd);
    if (retryOnInterrupt(
            [&] { return ::fstatat(folder, name.c_str(), &linked, AT_SYMLINK_NOFOLLOW); }) != 0 ||
        linked.st_dev != opened.st_dev || linked.st_ino != opened.st_ino) {
        retryOnInterrupt([&] { return ::unlinkat(folder, name.c_str(), 0); });
        throw EInOutError::ofCode(IoErrorCode::SharingViolation);
    }
}

ExclusiveAccess PosixFile::beginExclusive() {
#if defined(F_SETLEASE) && defined(F_SETSIG)
    // The system tells a lease's holder that another program wants the file with a signal, by
    // default SIGIO, which would end this process. SIGURG does nothing unless handled, and the
    // owner is cleared at once so that no signal is sent at all; the holder asks instead
    // (endExclusive).
    if (::fcntl(m_fd, F_SETSIG, SIGURG) != 0)
        return otherWritersOf(identity());
    // A read lease: granted while nobody has the file open for writing, broken only by an open
    // for writing (or a truncation), so that readers never disturb it.
    if (::fcntl(m_fd, F_SETLEASE, F_RDLCK) != 0) {
        // EAGAIN: the file is open for writing somewhere. EACCES: not the file's owner; EINVAL:
        // a file system without leases. Without a lease, the open files of the other processes
        // tell whether one has the log open for writing now, as far as this process may see
        // them.
        if (errno == EAGAIN || errno == EBUSY)
            return ExclusiveAccess::OpenElsewhere;
        return otherWritersOf(identity());
    }
    ::fcntl(m_fd, F_SETOWN, 0);
    m_exclusive = true;
    return ExclusiveAccess::Granted;
#else
    return ExclusiveAccess::NotSupported;
#endif
}

bool PosixFile::exclusiveWanted() {
#ifdef F_SETLEASE
    // A lease that an open for writing has begun to break answers the type it is being broken to
    // (or, once the break time is up, none at all).
    return m_exclusive && ::fcntl(m_fd, F_GETLEASE) != F_RDLCK;
#else
    return false;
#endif
}

bool PosixFile::endExclusive() {
    if (!m_exclusive)
        return true;
    m_exclusive = false;
#ifdef F_SETLEASE
    const bool undisturbed = ::fcntl(m_fd, F_GETLEASE) == F_RDLCK;
    ::fcntl(m_fd, F_SETLEASE, F_UNLCK);
    return undisturbed;
#else
    return true;
#endif
}

} // namespace zentu
