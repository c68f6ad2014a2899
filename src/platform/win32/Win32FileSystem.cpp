#include "Win32FileSystem.h"

#include "EInOutError.h"
#include "IoErrorCode.h"
#include "Win32ErrorCode.h"
#include "Win32File.h"
#include "WindowsApi.h"

#include <string_view>

namespace zentu {

namespace {

// A directory search takes these as a pattern (the last three are the DOS forms of "*", "?"
// and "."). No file name can hold any of them, so a path that does names no file.
bool hasSearchPattern(std::string_view path) {
    // The "\\?\" and "\??\" prefixes of a literal path are the one place a "?" belongs.
    if (path.starts_with(R"(\\?\)") || path.starts_with(R"(\??\)"))
        path.remove_prefix(4);
    return path.find_first_of("*?<>\"") != std::string_view::npos;
}

HANDLE openHandle(const std::string &path, DWORD access, DWORD share, DWORD disposition,
                  DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    return ::CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

// Opens an existing disk file; a folder, a device (NUL, COM1, CON) or a pipe is refused.
std::unique_ptr<File> openRegular(const std::string &path, DWORD access, DWORD share) {
    const HANDLE handle = openHandle(path, access, share, OPEN_EXISTING);
    // Only the handle tells failure, never the last error alone.
    if (handle == INVALID_HANDLE_VALUE)
        throwLastError();
    auto file = std::make_unique<Win32File>(handle, path);
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        throw EInOutError(IoErrorCode::AccessDenied);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        throwLastError();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw EInOutError(IoErrorCode::AccessDenied);
    return file;
}

} // namespace

bool Win32FileSystem::pathFits(const std::string &path) {
    return path.size() <= MaxPathLength;
}

bool Win32FileSystem::fileExists(const std::string &path) {
    if (hasSearchPattern(path))
        return false;
    WIN32_FIND_DATAA found{};
    const HANDLE search = ::FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<FileIdentity> Win32FileSystem::identityOf(const std::string &path) {
    // No access asked, every sharing granted: this reaches files that others hold.
    const HANDLE handle =
        openHandle(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                   FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<FileIdentity> identity;
    try {
        identity = Win32File::identityOf(handle);
    } catch (const EInOutError &) {
    }
    ::CloseHandle(handle);
    return identity;
}

bool Win32FileSystem::isHeld(const std::string &path) {
    // A conversion's handle has delete access; an open that does not share deletion is refused
    // while it exists.
    const HANDLE handle =
        openHandle(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    ::CloseHandle(handle);
    return false;
}

bool Win32FileSystem::remove(const std::string &path) {
    return ::DeleteFileA(path.c_str()) != 0;
}

void Win32FileSystem::rename(const std::string &from, const std::string &to) {
    // MoveFileA never replaces its target: an existing one fails with ERROR_ALREADY_EXISTS.
    if (!::MoveFileA(from.c_str(), to.c_str()))
        throwLastError();
}

void Win32FileSystem::syncFolder(const std::string &) {
    // NTFS journals a move and a new name before it reports them done; a folder cannot be
    // flushed on its own without administrator rights.
}

std::unique_ptr<File> Win32FileSystem::openLog(const std::string &path) {
    // No FILE_SHARE_DELETE: while the tool holds the log nobody may delete or move it, and a
    // second conversion, which asks for delete access too, gets a sharing violation.
    return openRegular(path, GENERIC_READ | GENERIC_WRITE | DELETE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE);
}

std::unique_ptr<File> Win32FileSystem::openForReading(const std::string &path) {
    // Shares deletion: a log a conversion holds (with delete access) can be read, as on POSIX,
    // and a reader never keeps a conversion from moving the log.
    return openRegular(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
}

std::unique_ptr<File> Win32FileSystem::createNew(const std::string &path) {
    const HANDLE handle =
        openHandle(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
    if (handle == INVALID_HANDLE_VALUE) {
        // CREATE_NEW says ERROR_FILE_EXISTS; the tool's code for an existing target is 183.
        if (::GetLastError() == ERROR_FILE_EXISTS)
            throw EInOutError(IoErrorCode::AlreadyExists, systemWordsFor(ERROR_ALREADY_EXISTS));
        throwLastError();
    }
    return std::make_unique<Win32File>(handle, path);
}

} // namespace zentu
