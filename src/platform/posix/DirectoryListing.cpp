#include "DirectoryListing.h"

#include "RetryOnInterrupt.h"
#include "UniqueDescriptor.h"

#include <cerrno>
#include <cstring>

namespace zentu {

DirectoryListing::DirectoryListing(const std::string &path, int at) {
    UniqueDescriptor folder(retryOnInterrupt(
        [&] { return ::openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY); }));
    if (!folder.isOpen()) {
        m_error = errno;
        return;
    }
    m_handle = ::fdopendir(folder.get());
    if (m_handle == nullptr) {
        m_error = errno;
        return;
    }
    // The handle closes the descriptor from now on.
    folder.release();
}

DirectoryListing::~DirectoryListing() {
    if (m_handle != nullptr)
        ::closedir(m_handle);
}

int DirectoryListing::descriptor() const noexcept {
    return m_handle != nullptr ? ::dirfd(m_handle) : -1;
}

std::optional<std::string> DirectoryListing::next() {
    if (m_handle == nullptr)
        return std::nullopt;
    for (;;) {
        // readdir tells the end from a failure only by errno; a failed read leaves the position
        // where it was, so an interrupted one is made again.
        errno = 0;
        const dirent *entry = ::readdir(m_handle);
        if (entry == nullptr) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            return std::nullopt;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            return std::string(entry->d_name);
    }
}

} // namespace zentu
