#pragma once

#include <array>
#include <streambuf>
#include <string>

namespace zentu {

// The companion's standard output or error: a stream buffer that writes straight to the
// process's descriptor and keeps the system's words for the first write that failed, so that
// a full disk or a closed pipe is told and not lost as it would be in the C library's stream.
// On Windows, lines end in CR LF as in a text-mode stream, and text written to a console is
// converted from the 8-bit (ANSI) code page to the console's own.
class StandardStreamBuffer final : public std::streambuf {
public:
    enum class Stream { Output, Error };

    explicit StandardStreamBuffer(Stream stream);
    // Writes what is left, reporting nothing.
    ~StandardStreamBuffer() override;
    StandardStreamBuffer(const StandardStreamBuffer &) = delete;
    StandardStreamBuffer &operator=(const StandardStreamBuffer &) = delete;

    // Writes what is left and closes the descriptor; false when that or any earlier write
    // failed. What a later write would have said is lost once this has been called.
    bool close();
    // The system's description of the first failure, or empty when there was none.
    const std::string &failure() const { return m_failure; }

protected:
    int overflow(int character) override;
    int sync() override;

private:
    // Writes out the buffer; false once anything has failed.
    bool drain();
    bool writeAll(const char *data, std::size_t size);

    Stream m_stream;
    std::array<char, 4096> m_buffer{};
    std::string m_failure;
    bool m_closed = false;
};

} // namespace zentu
