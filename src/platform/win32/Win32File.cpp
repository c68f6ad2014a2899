#include "Win32File.h"

#include "EInOutError.h"
#include "IoErrorCode.h"
#include "Win32ErrorCode.h"
#include "WindowsApi.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace zentu {

namespace {

// One ReadFile or WriteFile moves at most a DWORD of bytes; the tool moves one record at a time,
// so a larger buffer is a caller's mistake rather than something to split up.
DWORD byteCount(std::size_t size) {
    if (size > std::numeric_limits<DWORD>::max())
        throw EInOutError(IoErrorCode::InvalidParameter);
    return static_cast<DWORD>(size);
}

// The full path in UTF-16, as the handle-based rename takes it. The path is in the ANSI code
// page, like every path the tool passes to the 8-bit calls.
std::wstring fullWidePath(const std::string &path) {
    const DWORD needed = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        throwLastError();
    std::string full(needed, '\0');
    const DWORD length = ::GetFullPathNameA(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        throwLastError();
    full.resize(length);
    const int wideLength = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, full.data(),
                                                 static_cast<int>(full.size()), nullptr, 0);
    if (wideLength == 0)
        throwLastError();
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    if (::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, full.data(),
                              static_cast<int>(full.size()), wide.data(), wideLength) == 0)
        throwLastError();
    return wide;
}

} // namespace

Win32File::Win32File(void *handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}

Win32File::~Win32File() {
    if (m_handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_handle);
}

void Win32File::read(std::span<std::uint8_t> buffer) {
    DWORD done = 0;
    if (!::ReadFile(m_handle, buffer.data(), byteCount(buffer.size()), &done, nullptr))
        throwLastError();
    // A disk file delivers fewer bytes than asked only at its end.
    if (done < buffer.size())
        throw EInOutError(IoErrorCode::ReadBeyondEndOfFile);
}

void Win32File::write(std::span<const std::uint8_t> buffer) {
    DWORD done = 0;
    if (!::WriteFile(m_handle, buffer.data(), byteCount(buffer.size()), &done, nullptr))
        throwLastError();
    if (done < buffer.size())
        throw EInOutError(IoErrorCode::ShortWrite);
}

std::uint64_t Win32File::position() {
    LARGE_INTEGER at{};
    if (!::SetFilePointerEx(m_handle, LARGE_INTEGER{}, &at, FILE_CURRENT))
        throwLastError();
    return static_cast<std::uint64_t>(at.QuadPart);
}

std::uint64_t Win32File::size() {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(m_handle, &size))
        throwLastError();
    return static_cast<std::uint64_t>(size.QuadPart);
}

void Win32File::flush() {
    if (!::FlushFileBuffers(m_handle))
        throwLastError();
}

void Win32File::close() {
    if (m_handle == INVALID_HANDLE_VALUE)
        return;
    if (!::CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE)))
        throw EInOutError(IoErrorCode::CloseFailed);
}

FileStamp Win32File::stamp() {
    FILE_BASIC_INFO times{};
    if (!::GetFileInformationByHandleEx(m_handle, FileBasicInfo, &times, sizeof times))
        throwLastError();
    return {size(), times.LastWriteTime.QuadPart, times.ChangeTime.QuadPart};
}

FileIdentity Win32File::identityOf(void *handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        throwLastError();
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

FileIdentity Win32File::identity() {
    return identityOf(m_handle);
}

FileAttributes Win32File::attributes() {
    // A new file inherits the access rules of its folder, which are the log's own in the usual
    // case; there is nothing to carry over by hand.
    return {};
}

void Win32File::setAttributes(const FileAttributes &) {}

void Win32File::moveTo(const std::string &path) {
    // Moved through its own handle: the handle shares no deletion, so a move by name (MoveFileA)
    // would be refused, to this process as to any other.
    const std::wstring target = fullWidePath(path);
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto *info = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, target.data(), nameBytes);
    if (!::SetFileInformationByHandle(m_handle, FileRenameInfo, info,
                                      static_cast<DWORD>(buffer.size())))
        throwLastError();
    m_path = path;
}

void Win32File::linkTo(const std::string &path) {
    if (!::CreateHardLinkA(path.c_str(), m_path.c_str(), nullptr))
        throwLinkError();
    // The name the link was made from may have been taken meanwhile by another file.
    const HANDLE linked =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    bool same = false;
    if (linked != INVALID_HANDLE_VALUE) {
        try {
            same = identityOf(linked) == identity();
        } catch (const EInOutError &) {
        }
        ::CloseHandle(linked);
    }
    if (!same) {
        ::DeleteFileA(path.c_str());
        throw EInOutError(IoErrorCode::SharingViolation);
    }
}

ExclusiveAccess Win32File::beginExclusive() {
    // The log's handle shares no writing for as long as it is open: no other program could
    // open it for writing when it was opened, and none can now.
    return ExclusiveAccess::Granted;
}

bool Win32File::endExclusive() {
    return true;
}

} // namespace zentu
