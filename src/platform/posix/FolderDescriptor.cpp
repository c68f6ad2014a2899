#include "FolderDescriptor.h"

#include "EInOutError.h"
#include "IoErrorCode.h"
#include "PathParts.h"
#include "PosixErrorCode.h"
#include "RetryOnInterrupt.h"

#include <fcntl.h>

namespace zentu {

FolderDescriptor::FolderDescriptor(const std::string &path)
    : m_prefix(path.substr(0, lastPartStart(path))), m_path(folderOf(path)) {
    m_fd = UniqueDescriptor(retryOnInterrupt([&] {
        return ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    }));
#ifdef O_PATH
    // A folder that may be searched but not read is held all the same, for what needs no reading
    // of it; its entries cannot be listed or synced.
    if (!m_fd.isOpen() && errno == EACCES) {
        m_fd = UniqueDescriptor(retryOnInterrupt(
            [&] { return ::open(m_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }));
        m_readable = false;
    }
#endif
    if (!m_fd.isOpen())
        throwErrno(errno);
}

std::string FolderDescriptor::nameOf(const std::string &path) const {
    const std::size_t start = lastPartStart(path);
    if (start != m_prefix.size() || path.compare(0, start, m_prefix) != 0)
        throw EInOutError::ofCode(IoErrorCode::InvalidParameter);
    return start == path.size() ? "." : path.substr(start);
}

} // namespace zentu
