#pragma once

#include "File.h"

#include <string>

namespace zentu {

// A file descriptor with the File operations, each one system call straight to the kernel.
class PosixFile final : public File {
public:
    // Takes ownership of fd, opened at path (empty for a file without a name).
    PosixFile(int fd, std::string path);
    ~PosixFile() override;

    void read(std::span<std::uint8_t> buffer) override;
    void write(std::span<const std::uint8_t> buffer) override;
    std::uint64_t position() override;
    std::uint64_t size() override;
    FileStamp stamp() override;
    void flush() override;
    void close() override;
    const std::string &path() const override { return m_path; }
    FileIdentity identity() override;
    FileAttributes attributes() override;
    void setAttributes(const FileAttributes &attributes) override;
    void moveTo(const std::string &path) override;
    void linkTo(const std::string &path) override;
    ExclusiveAccess beginExclusive() override;
    bool exclusiveWanted() override;
    bool endExclusive() override;

    int descriptor() const { return m_fd; }

private:
    int m_fd;
    std::string m_path;
    bool m_exclusive = false;
};

} // namespace zentu
