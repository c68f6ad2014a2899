#include "Win32FileSystem.h"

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

std::unique_ptr<File> openFile(const std::string &path, DWORD access, DWORD share,
                               DWORD disposition) {
    const HANDLE handle = ::CreateFileA(path.c_str(), access, share, nullptr, disposition,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only the handle tells failure: CREATE_ALWAYS succeeds with ERROR_ALREADY_EXISTS as the last
    // error when it replaced a file.
    if (handle == INVALID_HANDLE_VALUE)
        throwLastError();
    return std::make_unique<Win32File>(handle);
}

} // namespace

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

bool Win32FileSystem::directoryExists(const std::string &path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32FileSystem::remove(const std::string &path) {
    return ::DeleteFileA(path.c_str()) != 0;
}

void Win32FileSystem::rename(const std::string &from, const std::string &to) {
    // MoveFileA never replaces its target: an existing one fails with ERROR_ALREADY_EXISTS.
    if (!::MoveFileA(from.c_str(), to.c_str()))
        throwLastError();
}

std::unique_ptr<File> Win32FileSystem::openExisting(const std::string &path) {
    // No FILE_SHARE_DELETE: while the tool holds the file nobody may delete or rename it.
    return openFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    OPEN_EXISTING);
}

std::unique_ptr<File> Win32FileSystem::openForReading(const std::string &path) {
    return openFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
}

std::unique_ptr<File> Win32FileSystem::create(const std::string &path) {
    return openFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    CREATE_ALWAYS);
}

} // namespace zentu
