#pragma once

#include <cstdint>
#include <span>

namespace zentu {

// An open file of the file layer. Every failing call raises EInOutError.
class File {
public:
    virtual ~File() = default;

    // Reads exactly buffer.size() bytes at the current position; fewer raise code 100.
    virtual void read(std::span<std::uint8_t> buffer) = 0;
    // Writes all of buffer at the current position; fewer bytes taken raise code 101.
    virtual void write(std::span<const std::uint8_t> buffer) = 0;
    // Current position in bytes.
    virtual std::uint64_t position() = 0;
    // Current size in bytes.
    virtual std::uint64_t size() = 0;
    // Puts the file's data and its folder entry on stable storage.
    virtual void flush() = 0;
    // Closes the file; a failure raises code 1. The file counts as closed either way, and closing
    // a closed file does nothing. Destroying an open file closes it without reporting.
    virtual void close() = 0;

protected:
    File() = default;
    File(const File &) = delete;
    File &operator=(const File &) = delete;
};

} // namespace zentu
