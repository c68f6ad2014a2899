#pragma once

#include "File.h"

#include <string>

namespace zentu {

// A file descriptor with the File operations, each one system call straight to the kernel.
class PosixFile final : public File {
public:
    // Takes ownership of fd; path is kept to find the folder whose entry flush() syncs.
    PosixFile(int fd, std::string path);
    ~PosixFile() override;

    void read(std::span<std::uint8_t> buffer) override;
    void write(std::span<const std::uint8_t> buffer) override;
    std::uint64_t position() override;
    std::uint64_t size() override;
    void flush() override;
    void close() override;

private:
    int m_fd;
    std::string m_path;
};

} // namespace zentu
