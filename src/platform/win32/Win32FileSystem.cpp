#include "Win32FileSystem.h"

#include "EInOutError.h"
#include "IoErrorCode.h"
#include "ScopedFindHandle.h"
#include "ScopedHandle.h"
#include "Win32ErrorCode.h"
#include "Win32File.h"
#include "WindowsApi.h"

#include <string_view>
#include <utility>
#include <vector>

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

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

ScopedHandle openHandle(const std::string &path, DWORD access, DWORD share, DWORD disposition,
                        DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    return ScopedHandle(
        ::CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr));
}

// Opens an existing disk file; a folder, a device (NUL, COM1, CON) or a pipe is refused.
std::unique_ptr<Win32File> openRegular(const std::string &path, DWORD access, DWORD share,
                                       Win32File::Use use) {
    ScopedHandle handle = openHandle(path, access, share, OPEN_EXISTING);
    // Only the handle tells failure, never the last error alone.
    if (!handle)
        throwLastError();
    const HANDLE opened = handle.get();
    auto file = std::make_unique<Win32File>(std::move(handle), path, use);
    if (::GetFileType(opened) != FILE_TYPE_DISK)
        throw EInOutError::ofCode(IoErrorCode::AccessDenied);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(opened, &info))
        throwLastError();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw EInOutError::ofCode(IoErrorCode::AccessDenied);
    // A log with more names than this one (a leftover second name of a stopped conversion, a
    // link somebody made) shares deletion from the start, so that those names can go.
    if (use == Win32File::Use::HeldLog && info.nNumberOfLinks > 1)
        file->shareDeletion();
    return file;
}

// True when a program has the file at path open, whatever it shares: an open that shares
// nothing fails then.
bool isOpenAnywhere(const std::string &path) {
    const ScopedHandle look = openHandle(path, GENERIC_READ, 0, OPEN_EXISTING);
    return !look && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

} // namespace

bool Win32FileSystem::pathFits(const std::string &path) {
    return path.size() <= MaxPathLength;
}

bool Win32FileSystem::fileExists(const std::string &path) {
    if (hasSearchPattern(path))
        return false;
    WIN32_FIND_DATAA found{};
    const ScopedFindHandle search(::FindFirstFileA(path.c_str(), &found));
    if (!search.valid())
        return false;
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<FileIdentity> Win32FileSystem::identityOf(const std::string &path) {
    // No access asked, every sharing granted: this reaches files that others hold.
    const ScopedHandle handle =
        openHandle(path, 0, ShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!handle) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_INVALID_NAME)
            return std::nullopt;
        throwLastError();
    }
    return Win32File::identityOf(handle.get());
}

std::optional<FileIdentity> Win32FileSystem::identityOfName(const std::string &path) {
    const ScopedHandle handle =
        openHandle(path, 0, ShareAll, OPEN_EXISTING,
                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (!handle)
        return std::nullopt;
    try {
        return Win32File::identityOf(handle.get());
    } catch (const EInOutError &) {
        return std::nullopt;
    }
}

bool Win32FileSystem::isOwnRegularFile(const std::string &path) {
    // Owners are not asked (a file's owner on Windows says little of who may change it): a
    // regular file by the name itself, neither a folder nor a reparse point such as a link.
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool Win32FileSystem::mayRemove(const std::string &) {
    // No sticky folders: the folder's permissions alone decide.
    return true;
}

std::string Win32FileSystem::followLinks(const std::string &path) {
    return path;
}

std::vector<std::string> Win32FileSystem::pathsStartingWith(const std::string &prefix) {
    std::vector<std::string> paths;
    if (hasSearchPattern(prefix))
        return paths;
    const auto separator = prefix.find_last_of("\\/:");
    const std::string folder =
        separator == std::string::npos ? "" : prefix.substr(0, separator + 1);
    WIN32_FIND_DATAA found{};
    const ScopedFindHandle search(::FindFirstFileA((prefix + "*").c_str(), &found));
    if (!search.valid())
        return paths;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..")
            paths.push_back(folder + name);
    } while (::FindNextFileA(search.get(), &found));
    return paths;
}

bool Win32FileSystem::isHeld(const std::string &path) {
    // A conversion's handle has delete access; an open that does not share deletion is refused
    // while it exists.
    const ScopedHandle handle =
        openHandle(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    return !handle && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

bool Win32FileSystem::remove(const std::string &path) {
    return ::DeleteFileA(path.c_str()) != 0;
}

void Win32FileSystem::rename(const std::string &from, const std::string &to) {
    // MoveFileA never replaces its target: an existing one fails with ERROR_ALREADY_EXISTS.
    if (!::MoveFileA(from.c_str(), to.c_str()))
        throwLastError();
}

void Win32FileSystem::replace(const std::string &from, const std::string &to) {
    // Write-through: the move is on the disk when the call returns.
    if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return;
    // Windows replaces no file that is open, whatever its handle shares, and says "access
    // denied". A program that has it open is a sharing violation, not a matter of permissions.
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED && isOpenAnywhere(to))
        throw EInOutError::ofCode(IoErrorCode::SharingViolation,
                                  systemWordsFor(ERROR_SHARING_VIOLATION));
    ::SetLastError(error);
    throwLastError();
}

void Win32FileSystem::exchange(const std::string &, const std::string &) {
    throw EInOutError::ofCode(IoErrorCode::NotSupported);
}

FileSystemCapabilities Win32FileSystem::capabilities() {
    FileSystemCapabilities capabilities;
    capabilities.unnamedFiles = false;
    capabilities.hardLinks = true;
    capabilities.exchange = false;
    capabilities.replacesOpenFiles = false;
    capabilities.linkIdentities = true;
    return capabilities;
}

void Win32FileSystem::link(const std::string &from, const std::string &to) {
    if (!::CreateHardLinkA(to.c_str(), from.c_str(), nullptr))
        throwLinkError();
}

void Win32FileSystem::syncFolder(const std::string &) {
    // NTFS journals a move and a new name before it reports them done; a folder cannot be
    // flushed on its own without administrator rights.
}

std::unique_ptr<File> Win32FileSystem::openLog(const std::string &path) {
    // Shares reading only: a program that has the log open for writing, or that shares no
    // writing or no deletion, makes this open fail with a sharing violation.
    return openRegular(path, Win32File::HoldAccess, FILE_SHARE_READ, Win32File::Use::HeldLog);
}

std::unique_ptr<File> Win32FileSystem::openForReading(const std::string &path) {
    // Shares everything: a log a conversion holds can be read, and a reader never keeps a
    // conversion from holding or moving the log (but for the moves themselves: see openLog).
    return openRegular(path, GENERIC_READ, ShareAll, Win32File::Use::Plain);
}

std::unique_ptr<File> Win32FileSystem::createNew(const std::string &path) {
    // Deletion is shared so that the file can be moved by name while it is open.
    ScopedHandle handle = openHandle(path, GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW);
    if (!handle) {
        // CREATE_NEW says ERROR_FILE_EXISTS; the tool's code for an existing target is 183.
        if (::GetLastError() == ERROR_FILE_EXISTS)
            throw EInOutError::ofCode(IoErrorCode::AlreadyExists,
                                      systemWordsFor(ERROR_ALREADY_EXISTS));
        throwLastError();
    }
    return std::make_unique<Win32File>(std::move(handle), path);
}

std::unique_ptr<File> Win32FileSystem::createUnnamed(const std::string &) {
    // Windows has no file without a name; the caller names its temporary file.
    throw EInOutError::ofCode(IoErrorCode::NotSupported);
}

} // namespace zentu
