#include "PosixFile.h"

#include "EInOutError.h"
#include "IoErrorCode.h"
#include "PosixErrorCode.h"
#include "PosixRename.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zentu {

namespace {

struct stat statOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throwErrno(errno);
    return st;
}

} // namespace

PosixFile::PosixFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

PosixFile::~PosixFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void PosixFile::read(std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::read(m_fd, buffer.data() + done, buffer.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        if (n == 0)
            throw EInOutError(IoErrorCode::ReadBeyondEndOfFile);
        done += static_cast<std::size_t>(n);
    }
}

void PosixFile::write(std::span<const std::uint8_t> buffer) {
    ssize_t n;
    do {
        n = ::write(m_fd, buffer.data(), buffer.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        throwErrno(errno);
    if (static_cast<std::size_t>(n) < buffer.size())
        throw EInOutError(IoErrorCode::ShortWrite);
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
    if (::fsync(m_fd) != 0)
        throwErrno(errno);
}

void PosixFile::close() {
    if (m_fd < 0)
        return;
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        throw EInOutError(IoErrorCode::CloseFailed);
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
    return {static_cast<std::uint32_t>(st.st_mode & 0777), static_cast<std::int64_t>(st.st_uid),
            static_cast<std::int64_t>(st.st_gid)};
}

void PosixFile::setAttributes(const FileAttributes &attributes) {
    // Owner first: changing it may clear permission bits. Only a privileged process may give a
    // file away; any process may give it one of its own groups. What is not allowed is skipped,
    // as for a copy made by any other program.
    const auto owner = static_cast<uid_t>(attributes.owner);
    const auto group = static_cast<gid_t>(attributes.group);
    if (attributes.owner >= 0 && ::fchown(m_fd, owner, group) != 0) {
        if (errno != EPERM)
            throwErrno(errno);
        if (::fchown(m_fd, static_cast<uid_t>(-1), group) != 0 && errno != EPERM)
            throwErrno(errno);
    }
    if (::fchmod(m_fd, static_cast<mode_t>(attributes.permissions & 0777)) != 0)
        throwErrno(errno);
}

void PosixFile::moveTo(const std::string &path) {
    if (const int error = renameNoReplace(m_path.c_str(), path.c_str()); error != 0)
        throwErrno(error);
    m_path = path;
}

void PosixFile::linkTo(const std::string &path) {
#ifdef __linux__
    // Through the descriptor: this file whatever its name is now, or a file without a name.
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return;
    const int error = errno;
    if (::access("/proc/self/fd", F_OK) == 0 || m_path.empty())
        throwLinkErrno(error);
#endif
    // By name, where the descriptor cannot be named: the new name must lead to this file.
    if (::link(m_path.c_str(), path.c_str()) != 0)
        throwLinkErrno(errno);
    struct stat linked {};
    const struct stat own = statOf(m_fd);
    if (::lstat(path.c_str(), &linked) != 0 || linked.st_dev != own.st_dev ||
        linked.st_ino != own.st_ino) {
        ::unlink(path.c_str());
        throw EInOutError(IoErrorCode::SharingViolation);
    }
}

ExclusiveAccess PosixFile::beginExclusive() {
#if defined(F_SETLEASE) && defined(F_SETSIG)
    // The system tells a lease's holder that another program wants the file with a signal, by
    // default SIGIO, which would end this process. SIGURG does nothing unless handled, and the
    // owner is cleared at once so that no signal is sent at all; the holder asks instead
    // (endExclusive).
    if (::fcntl(m_fd, F_SETSIG, SIGURG) != 0)
        return ExclusiveAccess::NotSupported;
    if (::fcntl(m_fd, F_SETLEASE, F_WRLCK) != 0) {
        // EAGAIN: another descriptor of the file is open. EACCES: not the file's owner;
        // EINVAL: a file system without leases.
        return errno == EAGAIN || errno == EBUSY ? ExclusiveAccess::OpenElsewhere
                                                 : ExclusiveAccess::NotSupported;
    }
    ::fcntl(m_fd, F_SETOWN, 0);
    m_exclusive = true;
    return ExclusiveAccess::Granted;
#else
    return ExclusiveAccess::NotSupported;
#endif
}

bool PosixFile::endExclusive() {
    if (!m_exclusive)
        return true;
    m_exclusive = false;
#ifdef F_SETLEASE
    // A lease that another open has begun to break is no longer a write lease.
    const bool undisturbed = ::fcntl(m_fd, F_GETLEASE) == F_WRLCK;
    ::fcntl(m_fd, F_SETLEASE, F_UNLCK);
    return undisturbed;
#else
    return true;
#endif
}

} // namespace zentu
