#include "Win32File.h"

#include "EInOutError.h"
#include "IoErrorCode.h"
#include "Win32ErrorCode.h"
#include "WindowsApi.h"

#include <limits>
#include <utility>

namespace zentu {

namespace {

// One ReadFile or WriteFile moves at most a DWORD of bytes; the tool moves one record at a time,
// so a larger buffer is a caller's mistake rather than something to split up.
DWORD byteCount(std::size_t size) {
    if (size > std::numeric_limits<DWORD>::max())
        throw EInOutError(IoErrorCode::InvalidParameter);
    return static_cast<DWORD>(size);
}

} // namespace

Win32File::Win32File(void *handle) : m_handle(handle) {}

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
    // On NTFS a file's flush also commits the file system's journal, and with it the folder
    // entry that names the file, so the folder needs no flush of its own.
    if (!::FlushFileBuffers(m_handle))
        throwLastError();
}

void Win32File::close() {
    if (m_handle == INVALID_HANDLE_VALUE)
        return;
    if (!::CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE)))
        throw EInOutError(IoErrorCode::CloseFailed);
}

} // namespace zentu
