#include "PosixFile.h"

#include "EInOutError.h"
#include "IoErrorCode.h"
#include "PosixErrorCode.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        throwErrno(errno);
    return static_cast<std::uint64_t>(st.st_size);
}

void PosixFile::flush() {
    if (::fsync(m_fd) != 0)
        throwErrno(errno);
    // The file's name lives in its folder; without this a crash can leave the data on disk with
    // no name pointing at it.
    const int folder = ::open(folderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        throwErrno(errno);
    const int synced = ::fsync(folder);
    const int syncError = errno;
    ::close(folder);
    // Some file systems cannot sync a folder and say EINVAL; their entries need no sync.
    if (synced != 0 && syncError != EINVAL)
        throwErrno(syncError);
}

void PosixFile::close() {
    if (m_fd < 0)
        return;
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        throw EInOutError(IoErrorCode::CloseFailed);
}

} // namespace zentu
