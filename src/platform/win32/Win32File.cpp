#include "Win32File.h"

#include "EInOutError.h"
#include "IoErrorCode.h"
#include "Win32Calls.h"
#include "Win32ErrorCode.h"
#include "WindowsApi.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace zentu {

const unsigned long Win32File::HoldAccess = GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES;
const unsigned long Win32File::HoldFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH;

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// One ReadFile or WriteFile moves at most a DWORD of bytes; the tool moves one record at a time,
// so a larger buffer is a caller's mistake rather than something to split up.
DWORD byteCount(std::size_t size) {
    if (size > std::numeric_limits<DWORD>::max())
        throw EInOutError::ofCode(IoErrorCode::InvalidParameter);
    return static_cast<DWORD>(size);
}

std::uint64_t positionOf(HANDLE handle) {
    LARGE_INTEGER at{};
    if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, &at, FILE_CURRENT))
        throwLastError();
    return static_cast<std::uint64_t>(at.QuadPart);
}

void seek(HANDLE handle, std::uint64_t position) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(position);
    if (!::SetFilePointerEx(handle, to, nullptr, FILE_BEGIN))
        throwLastError();
}

// A look at whether any other program has a held log open: an open for reading that shares
// nothing but what the held handle has (writing and deletion). It fails with a sharing
// violation while any other handle reads or writes the file, or shares no reading, whatever
// else it shares; the held handle itself passes.
ScopedHandle lookWithoutSharingReading(const std::string &path) {
    return ScopedHandle(win32Calls().createFileA(path.c_str(), GENERIC_READ,
                                                 FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The text in UTF-16, as the handle-based rename takes a name. The text is in the ANSI code
// page, like every path the tool passes to the 8-bit calls.
std::wstring wideText(const std::string &text) {
    const int wideLength = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                                                 static_cast<int>(text.size()), nullptr, 0);
    if (wideLength == 0)
        throwLastError();
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    if (::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                              static_cast<int>(text.size()), wide.data(), wideLength) == 0)
        throwLastError();
    return wide;
}

// The full path, as the handle-based rename takes it without a folder's handle.
std::string fullPath(const std::string &path) {
    const DWORD needed = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        throwLastError();
    std::string full(needed, '\0');
    const DWORD length = ::GetFullPathNameA(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        throwLastError();
    full.resize(length);
    return full;
}

// Moves the file of handle to name, relative to the folder of handle folder, or a full path
// where folder is null; false with the system's error where that failed.
bool renameByHandle(HANDLE handle, HANDLE folder, const std::string &name) {
    const std::wstring target = wideText(name);
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    // The name follows the fixed part; one more zero character ends it.
    constexpr std::size_t nameOffset = offsetof(FILE_RENAME_INFO, FileName);
    const std::size_t size = nameOffset + nameBytes + sizeof(wchar_t);
    std::vector<FILE_RENAME_INFO> storage((size + sizeof(FILE_RENAME_INFO) - 1) /
                                          sizeof(FILE_RENAME_INFO));
    FILE_RENAME_INFO &info = storage.front();
    info.ReplaceIfExists = FALSE;
    info.RootDirectory = folder;
    info.FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(reinterpret_cast<std::byte *>(storage.data()) + nameOffset, target.data(),
                nameBytes);
    return win32Calls().setFileInformationByHandle(handle, FileRenameInfo, storage.data(),
                                                   static_cast<DWORD>(size)) != 0;
}

} // namespace

Win32File::Win32File(ScopedHandle handle, std::string path,
                     std::shared_ptr<const FolderHandle> folder, Use use)
    : m_handle(std::move(handle)), m_path(std::move(path)), m_folder(std::move(folder)),
      m_use(use) {}

void *Win32File::readHandle() {
    if (m_use == Use::Plain)
        return m_handle.get();
    if (!m_reader) {
        // The same file object's file, whatever its name is now; it shares everything, so that
        // it stands in the way of nobody but a look that shares no reading.
        m_reader.reset(win32Calls().reOpenFile(m_handle.get(), GENERIC_READ, ShareAll, 0));
        if (!m_reader)
            throwLastError();
        seek(m_reader.get(), m_position);
    }
    return m_reader.get();
}

void Win32File::setPosition(std::uint64_t position) {
    m_position = position;
    if (m_reader)
        seek(m_reader.get(), position);
}

void Win32File::closeReader() {
    if (!m_reader)
        return;
    try {
        m_position = positionOf(m_reader.get());
    } catch (const EInOutError &) {
    }
    m_reader.reset();
}

void Win32File::read(std::span<std::uint8_t> buffer) {
    DWORD done = 0;
    if (!::ReadFile(readHandle(), buffer.data(), byteCount(buffer.size()), &done, nullptr))
        throwLastError();
    // A disk file delivers fewer bytes than asked only at its end.
    if (done < buffer.size())
        throw EInOutError::ofCode(IoErrorCode::ReadBeyondEndOfFile);
}

void Win32File::write(std::span<const std::uint8_t> buffer) {
    const bool held = m_use == Use::HeldLog;
    const std::uint64_t at = held ? position() : 0;
    if (held)
        seek(m_handle.get(), at);
    DWORD done = 0;
    const BOOL written =
        ::WriteFile(m_handle.get(), buffer.data(), byteCount(buffer.size()), &done, nullptr);
    if (held)
        setPosition(at + done);
    if (!written)
        throwLastError();
    if (done < buffer.size())
        throw EInOutError::ofCode(IoErrorCode::ShortWrite);
}

std::uint64_t Win32File::position() {
    if (m_use == Use::HeldLog && !m_reader)
        return m_position;
    return positionOf(readHandle());
}

std::uint64_t Win32File::size() {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(m_handle.get(), &size))
        throwLastError();
    return static_cast<std::uint64_t>(size.QuadPart);
}

void Win32File::flush() {
    if (!win32Calls().flushFileBuffers(m_handle.get()))
        throwLastError();
}

void Win32File::close() {
    m_exclusive = false;
    m_reader.reset();
    if (!m_handle.close())
        throw EInOutError::ofCode(IoErrorCode::CloseFailed);
}

FileStamp Win32File::stamp() {
    FILE_BASIC_INFO times{};
    if (!::GetFileInformationByHandleEx(m_handle.get(), FileBasicInfo, &times, sizeof times))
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
    return identityOf(m_handle.get());
}

FileAttributes Win32File::attributes() {
    // A new file inherits the access rules of its folder, which are the log's own in the usual
    // case; there is nothing to carry over by hand.
    return {};
}

void Win32File::setAttributes(const FileAttributes &) {}

void Win32File::moveTo(const std::string &path) {
    // Moved through its own handle, which a held log's sharing does not stand in the way of, as
    // it does of a move by name, to this process as to any other; the new name is relative to
    // the folder's handle, so that it lands in that folder whatever its path leads to by now.
    // Wine takes no name relative to a folder here (ERROR_INVALID_PARAMETER), only a full path.
    if (!renameByHandle(m_handle.get(), m_folder->get(), m_folder->nameOf(path)) &&
        (::GetLastError() != ERROR_INVALID_PARAMETER ||
         !renameByHandle(m_handle.get(), nullptr, fullPath(path))))
        throwLastError();
    m_path = path;
}

void Win32File::linkTo(const std::string &path) {
    const std::string &to = m_folder->checked(path);
    shareDeletion();
    if (!win32Calls().createHardLinkA(to.c_str(), m_path.c_str(), nullptr))
        throwLinkError();
    // The name the link was made from may have been taken meanwhile by another file.
    const ScopedHandle linked(win32Calls().createFileA(
        to.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    bool same = false;
    if (linked) {
        try {
            same = identityOf(linked.get()) == identity();
        } catch (const EInOutError &) {
        }
    }
    if (!same) {
        win32Calls().deleteFileA(to.c_str());
        throw EInOutError::ofCode(IoErrorCode::SharingViolation);
    }
}

void Win32File::shareDeletion() {
    if (m_use != Use::HeldLog || m_sharesDeletion)
        return;
    const FileIdentity held = identity();
    closeReader();
    m_handle.reset();
    ScopedHandle reopened(win32Calls().createFileA(m_path.c_str(), HoldAccess,
                                                   FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                                   OPEN_EXISTING, HoldFlags, nullptr));
    if (!reopened) {
        const DWORD error = ::GetLastError();
        // Another program opened it for writing in that instant, or moved it away.
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_FILE_NOT_FOUND)
            throw EInOutError::ofCode(IoErrorCode::SharingViolation);
        throwLastError();
    }
    if (identityOf(reopened.get()) != held)
        throw EInOutError::ofCode(IoErrorCode::SharingViolation);
    m_handle = std::move(reopened);
    m_sharesDeletion = true;
}

ExclusiveAccess Win32File::beginExclusive() {
    if (m_use != Use::HeldLog || !m_handle)
        return ExclusiveAccess::NotSupported;
    if (m_exclusive)
        return ExclusiveAccess::Granted;
    closeReader();
    const ScopedHandle look = lookWithoutSharingReading(m_path);
    if (!look) {
        const DWORD error = ::GetLastError();
        // Moved away by another program (a held log that shares deletion may be) counts as
        // open elsewhere, as the file another program put at its path does below.
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_FILE_NOT_FOUND)
            return ExclusiveAccess::OpenElsewhere;
        throwLastError();
    }
    if (identityOf(look.get()) != identity())
        return ExclusiveAccess::OpenElsewhere;
    m_exclusive = true;
    return ExclusiveAccess::Granted;
}

bool Win32File::exclusiveWanted() {
    return false;
}

bool Win32File::endExclusive() {
    m_exclusive = false;
    return true;
}

} // namespace zentu
