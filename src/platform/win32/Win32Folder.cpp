#include "Win32Folder.h"

#include "DeviceName.h"
#include "EInOutError.h"
#include "IoErrorCode.h"
#include "PathParts.h"
#include "ScopedFindHandle.h"
#include "ScopedHandle.h"
#include "Win32Calls.h"
#include "Win32ErrorCode.h"
#include "Win32File.h"
#include "WindowsApi.h"

#include <string_view>
#include <utility>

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

// A program that has the target of a replacement open is waited for this many times this long,
// as a scanner or a check that looks at a file for a moment is.
constexpr int ReplaceAttempts = 20;
constexpr DWORD ReplaceWaitMilliseconds = 10;

ScopedHandle openHandle(const std::string &path, DWORD access, DWORD share, DWORD disposition,
                        DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    return ScopedHandle(win32Calls().createFileA(path.c_str(), access, share, nullptr, disposition,
                                                 flags, nullptr));
}

// The answers that say nothing is at a name (or that the name cannot be one).
bool isNothingThere(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME ||
           error == ERROR_CANT_RESOLVE_FILENAME;
}

// Windows says "access denied" when a replacement's target is open, whatever its handles share
// and whatever they were opened for (its attributes alone, too), and when the process may not
// replace it. This tells the first: the folder may be changed, the target is a file that is
// neither read-only nor a folder, and the process may delete both names as far as permissions
// go (an open for deletion that shares everything is let through, or refused only by another
// handle's sharing).
bool deniedForAnOpenTarget(const std::string &from, const std::string &to, bool folderWritable) {
    const DWORD attributes = ::GetFileAttributesA(to.c_str());
    if (!folderWritable || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return false;
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
    if (!openHandle(to, DELETE, ShareAll, OPEN_EXISTING, flags))
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    return openHandle(from, DELETE, ShareAll, OPEN_EXISTING, flags).valid();
}

[[noreturn]] void throwDenied() {
    throw EInOutError::ofCode(IoErrorCode::AccessDenied, systemWordsFor(ERROR_ACCESS_DENIED));
}

} // namespace

Win32Folder::Win32Folder(const std::string &path)
    : m_folder(std::make_shared<const FolderHandle>(path)) {}

bool Win32Folder::fileExists(const std::string &path) {
    if (m_folder->nameOf(path) == "." || hasSearchPattern(path) || namesDevice(path))
        return false;
    WIN32_FIND_DATAA found{};
    const ScopedFindHandle search(::FindFirstFileA(path.c_str(), &found));
    if (!search.valid()) {
        // Nothing there; anything else the system could not tell (a failing disk), and says why.
        const DWORD error = ::GetLastError();
        if (isNothingThere(error) || error == ERROR_NO_MORE_FILES)
            return false;
        throwLastError();
    }
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<FileIdentity> Win32Folder::identityOf(const std::string &path) {
    if (namesDevice(m_folder->checked(path)))
        return std::nullopt;
    // No access asked, every sharing granted: this reaches files that others hold.
    const ScopedHandle handle =
        openHandle(path, 0, ShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!handle) {
        if (isNothingThere(::GetLastError()))
            return std::nullopt;
        throwLastError();
    }
    return Win32File::identityOf(handle.get());
}

std::optional<FileIdentity> Win32Folder::identityOfName(const std::string &path) {
    if (namesDevice(m_folder->checked(path)))
        return std::nullopt;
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

bool Win32Folder::isOwnRegularFile(const std::string &path) {
    if (namesDevice(m_folder->checked(path)))
        return false;
    // Owners are not asked (a file's owner on Windows says little of who may change it): a
    // regular file by the name itself, neither a folder nor a reparse point such as a link.
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool Win32Folder::mayRemove(const std::string &path) {
    if (namesDevice(m_folder->checked(path)))
        return false;
    if (::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    if (isNothingThere(::GetLastError()))
        return false;
    throwLastError();
}

void Win32Folder::checkChangeable() {
    if (!m_folder->writable())
        asFailureOf(m_folder->path(), [] { throwDenied(); });
}

std::vector<std::string> Win32Folder::pathsStartingWith(const std::string &prefix) {
    std::vector<std::string> paths;
    m_folder->nameOf(prefix);
    if (hasSearchPattern(prefix))
        return paths;
    const std::string folderPart = prefix.substr(0, lastPartStart(prefix));
    WIN32_FIND_DATAA found{};
    const ScopedFindHandle search(::FindFirstFileA((prefix + "*").c_str(), &found));
    if (!search.valid())
        return paths;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..")
            paths.push_back(folderPart + name);
    } while (::FindNextFileA(search.get(), &found));
    return paths;
}

bool Win32Folder::isHeld(const std::string &path) {
    if (namesDevice(m_folder->checked(path)))
        return false;
    const ScopedHandle handle =
        openHandle(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    return !handle && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

bool Win32Folder::remove(const std::string &path) {
    if (namesDevice(m_folder->checked(path)))
        return false;
    return win32Calls().deleteFileA(path.c_str()) != 0;
}

void Win32Folder::rename(const std::string &from, const std::string &to) {
    if (namesDevice(m_folder->checked(from)) || namesDevice(m_folder->checked(to)))
        throwDenied();
    // Without MOVEFILE_REPLACE_EXISTING, an existing target fails with ERROR_ALREADY_EXISTS.
    if (!win32Calls().moveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        throwLastError();
}

void Win32Folder::replace(const std::string &from, const std::string &to) {
    if (namesDevice(m_folder->checked(from)) || namesDevice(m_folder->checked(to)))
        throwDenied();
    for (int attempt = 1;; ++attempt) {
        if (win32Calls().moveFileExA(from.c_str(), to.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return;
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED ||
            !deniedForAnOpenTarget(from, to, m_folder->writable())) {
            ::SetLastError(error);
            throwLastError();
        }
        if (attempt >= ReplaceAttempts)
            throw EInOutError::ofCode(IoErrorCode::SharingViolation,
                                      systemWordsFor(ERROR_SHARING_VIOLATION));
        ::Sleep(ReplaceWaitMilliseconds);
    }
}

void Win32Folder::exchange(const std::string &a, const std::string &b) {
    m_folder->nameOf(a);
    m_folder->nameOf(b);
    throw EInOutError::ofCode(IoErrorCode::NotSupported);
}

void Win32Folder::link(const std::string &from, const std::string &to) {
    if (namesDevice(m_folder->checked(from)) || namesDevice(m_folder->checked(to)))
        throwDenied();
    if (!win32Calls().createHardLinkA(to.c_str(), from.c_str(), nullptr))
        throwLinkError();
}

void Win32Folder::sync() {
    if (!m_folder->writable())
        asFailureOf(m_folder->path(), [] { throwDenied(); });
    if (win32Calls().flushFileBuffers(m_folder->get()))
        return;
    const DWORD error = ::GetLastError();
    // A file system without a flush of folders: nothing to do (see the class).
    if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED)
        return;
    ::SetLastError(error);
    throwLastError();
}

std::unique_ptr<File> Win32Folder::openRegular(const std::string &path, unsigned long access,
                                               unsigned long share, unsigned long flags,
                                               bool heldLog) const {
    if (namesDevice(m_folder->checked(path)))
        throw EInOutError::ofCode(IoErrorCode::AccessDenied);
    ScopedHandle handle = openHandle(path, access, share, OPEN_EXISTING, flags);
    // Only the handle tells failure, never the last error alone.
    if (!handle)
        throwLastError();
    const HANDLE opened = handle.get();
    auto file =
        std::make_unique<Win32File>(std::move(handle), path, m_folder,
                                    heldLog ? Win32File::Use::HeldLog : Win32File::Use::Plain);
    if (::GetFileType(opened) != FILE_TYPE_DISK)
        throw EInOutError::ofCode(IoErrorCode::AccessDenied);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(opened, &info))
        throwLastError();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw EInOutError::ofCode(IoErrorCode::AccessDenied);
    // A log with more names than this one (a leftover second name of a stopped conversion, a
    // link somebody made) shares deletion from the start, so that those names can go.
    if (heldLog && info.nNumberOfLinks > 1)
        file->shareDeletion();
    return file;
}

std::unique_ptr<File> Win32Folder::openLog(const std::string &path) {
    return openRegular(path, Win32File::HoldAccess, FILE_SHARE_READ, Win32File::HoldFlags, true);
}

std::unique_ptr<File> Win32Folder::openForReading(const std::string &path) {
    return openRegular(path, GENERIC_READ, ShareAll, FILE_ATTRIBUTE_NORMAL, false);
}

std::unique_ptr<File> Win32Folder::createNew(const std::string &path) {
    if (namesDevice(m_folder->checked(path)))
        throwDenied();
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
    return std::make_unique<Win32File>(std::move(handle), path, m_folder);
}

std::unique_ptr<File> Win32Folder::createUnnamed() {
    // Windows has no file without a name; the caller names its temporary file.
    throw EInOutError::ofCode(IoErrorCode::NotSupported);
}

} // namespace zentu
