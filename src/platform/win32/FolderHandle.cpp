#include "FolderHandle.h"

#include "DeviceName.h"
#include "EInOutError.h"
#include "IoErrorCode.h"
#include "PathParts.h"
#include "Win32Calls.h"
#include "Win32ErrorCode.h"
#include "WindowsApi.h"

namespace zentu {

namespace {

// Listing it, so that its sharing binds others (an open without data access shares nothing
// away), and adding names, which FlushFileBuffers asks of a folder's handle. Deletion is not
// shared: no other program may move or delete the folder while it is held. Writing is, for
// Windows opens the folder of a name to be moved into it for writing.
constexpr DWORD ListAccess =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD FolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE openFolder(const std::string &path, DWORD access) {
    return win32Calls().createFileA(path.c_str(), access, FolderShare, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace

FolderHandle::FolderHandle(const std::string &path)
    : m_prefix(path.substr(0, lastPartStart(path))), m_path(folderOf(path)) {
    if (namesDevice(m_path))
        throw EInOutError::ofCode(IoErrorCode::InvalidFilename,
                                  systemWordsFor(ERROR_PATH_NOT_FOUND));
    m_handle.reset(openFolder(m_path, ListAccess | FILE_ADD_FILE));
    if (!m_handle) {
        // A folder this process may list but not change (its permissions, a write-protected
        // disk, another program that holds it sharing no writing) is held all the same, for
        // what only reads it; what it cannot list is the failure told.
        m_handle.reset(openFolder(m_path, ListAccess));
        m_writable = false;
    }
    // A missing folder is the path of its names not found, as the system says when it looks for
    // a file in it.
    if (!m_handle && ::GetLastError() == ERROR_FILE_NOT_FOUND)
        ::SetLastError(ERROR_PATH_NOT_FOUND);
    if (!m_handle)
        throwLastError();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(m_handle.get(), &info))
        throwLastError();
    // A file where a folder should be, as the system says of a path through it.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        throw EInOutError::ofCode(IoErrorCode::InvalidFilename,
                                  systemWordsFor(ERROR_PATH_NOT_FOUND));
}

std::string FolderHandle::nameOf(const std::string &path) const {
    const std::size_t start = lastPartStart(path);
    if (start != m_prefix.size() || path.compare(0, start, m_prefix) != 0)
        throw EInOutError::ofCode(IoErrorCode::InvalidParameter);
    return start == path.size() ? "." : path.substr(start);
}

const std::string &FolderHandle::checked(const std::string &path) const {
    nameOf(path);
    return path;
}

} // namespace zentu
