/*
 * Collects characters in a fixed buffer and hands them to standard output or error through direct
 * system calls. A full buffer, a flush, close and the destructor all go through drain, which
 * empties the buffer and calls the platform's writeAll. A failed write puts its text in m_failure,
 * and from then on drain discards what it is given, as it does once m_closed is set.
 */
#include "StandardStreamBuffer.h"

#ifdef _WIN32
#include "ConsoleCodePage.h"
#include "win32/Win32ErrorCode.h"
#include "win32/WindowsApi.h"
#else
#include "posix/PosixErrorCode.h"

#include <cerrno>
#include <unistd.h>
#endif

namespace zentu {

#ifdef _WIN32
namespace {

std::string systemMessage(DWORD error) {
    const std::string words = systemWordsFor(error);
    return words.empty() ? "error " + std::to_string(error) : words;
}

} // namespace
#endif

StandardStreamBuffer::StandardStreamBuffer(Stream stream) : m_stream(stream) {
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

StandardStreamBuffer::~StandardStreamBuffer() {
    if (!m_closed)
        drain();
}

int StandardStreamBuffer::overflow(int character) {
    if (!drain())
        return traits_type::eof();
    // An eof argument asks only for the flush. Otherwise the drain has just made room for the
    // character.
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(character);
        pbump(1);
    }
    return traits_type::not_eof(character);
}

int StandardStreamBuffer::sync() {
    return drain() ? 0 : -1;
}

bool StandardStreamBuffer::drain() {
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    // The size is taken first, because this moves pptr back to the start. The bytes stay in
    // m_buffer for writeAll.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    // After a failure nothing more is written: a partial line after a lost one would mislead.
    if (!m_failure.empty() || m_closed)
        return m_failure.empty() && size == 0;
    return size == 0 || writeAll(m_buffer.data(), size);
}

#ifdef _WIN32

bool StandardStreamBuffer::writeAll(const char *data, std::size_t size) {
    const HANDLE handle =
        ::GetStdHandle(m_stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    std::string text;
    // A full buffer of 4096 reserves 4352 bytes, room for 256 added carriage returns before the
    // string must grow.
    text.reserve(size + size / 16);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            text += '\r';
        text += data[i];
    }
    DWORD mode = 0;
    // GetConsoleMode fails for a file or pipe, so redirected text keeps its bytes.
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode))
        text = consoleText(text, ::GetConsoleOutputCP());
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        if (!::WriteFile(handle, text.data() + done, static_cast<DWORD>(text.size() - done),
                         &written, nullptr) ||
            written == 0) {
            const DWORD error = ::GetLastError();
            // m_failure must not stay empty here, since drain and close take empty to mean
            // success.
            m_failure = systemMessage(error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error);
            return false;
        }
        done += written;
    }
    return true;
}

bool StandardStreamBuffer::close() {
    const bool written = drain();
    m_closed = true;
    return written && m_failure.empty();
}

#else

bool StandardStreamBuffer::writeAll(const char *data, std::size_t size) {
    const int fd = m_stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so EIO stands in for it.
            m_failure = systemWordsForErrno(n < 0 ? errno : EIO);
            return false;
        }
        // A write may be partial: after 1000 of 4096 bytes, the loop goes on with 3096.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool StandardStreamBuffer::close() {
    const bool written = drain();
    // A second call must not close the number again, as another file may have it by then.
    if (m_closed)
        return written;
    m_closed = true;
    const int fd = m_stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO;
    // A network file system may report a lost write only here.
    if (::close(fd) != 0 && errno != EINTR && m_failure.empty())
        m_failure = systemWordsForErrno(errno);
    return written && m_failure.empty();
}

#endif

} // namespace zentu
