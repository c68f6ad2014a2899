#include "PosixFile.h"

#include "EInOutError.h"
#include "IoErrorCode.h"
#include "PosixErrorCode.h"
#include "PosixRename.h"
#include "RetryOnInterrupt.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zentu {

namespace {

struct stat statOf(int fd) {
    struct stat st {};
    if (retryOnInterrupt([&] { return ::fstat(fd, &st); }) != 0)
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
        const ssize_t n = retryOnInterrupt(
            [&] { return ::read(m_fd, buffer.data() + done, buffer.size() - done); });
        if (n < 0)
            throwErrno(errno);
        if (n == 0)
            throw EInOutError(IoErrorCode::ReadBeyondEndOfFile);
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
            throw EInOutError(IoErrorCode::ShortWrite);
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
        throw EInOutError(IoErrorCode::CloseFailed);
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
    if (attributes.owner >= 0 &&
        retryOnInterrupt([&] { return ::fchown(m_fd, owner, group); }) != 0) {
        if (errno != EPERM)
            throwErrno(errno);
        if (retryOnInterrupt([&] { return ::fchown(m_fd, static_cast<uid_t>(-1), group); }) != 0 &&
            errno != EPERM)
            throwErrno(errno);
    }
    if (retryOnInterrupt([&] {
            return ::fchmod(m_fd, static_cast<mode_t>(attributes.permissions & 0777));
        }) != 0)
        throwErrno(errno);
}

void PosixFile::moveTo(const std::string &path) {
    if (const int error = renameNoReplace(m_path.c_str(), path.c_str()); error != 0)
        throwErrno(error);
    m_path = path;
}

} // namespace zentu
