#pragma once

#include "File.h"

namespace zentu {

// A Win32 file handle with the File operations, each one system call with no buffering of its
// own.
class Win32File final : public File {
public:
    // Takes ownership of handle, a HANDLE from CreateFileA (kept as void * so that users of
    // this header need not include <windows.h>).
    explicit Win32File(void *handle);
    ~Win32File() override;

    void read(std::span<std::uint8_t> buffer) override;
    void write(std::span<const std::uint8_t> buffer) override;
    std::uint64_t position() override;
    std::uint64_t size() override;
    void flush() override;
    void close() override;

private:
    void *m_handle;
};

} // namespace zentu
