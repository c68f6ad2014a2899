#pragma once

#include "File.h"
#include "FolderDescriptor.h"

#include <memory>
#include <string>

namespace zentu {

// A file descriptor with the File operations, each one system call straight to the kernel. A
// held log (Folder::openLog) is open for reading only, so that its read lease (beginExclusive) is
// refused while another program has it open for writing, and broken only by a program that
// opens it for writing: readers come and go as they like.
class PosixFile final : public File {
public:
    // Takes ownership of fd, opened at path (empty for a file without a name) in folder, where
    // it moves and links.
    PosixFile(int fd, std::string path, std::shared_ptr<const FolderDescriptor> folder);
    ~PosixFile() override;

    void read(std::span<std::uint8_t> buffer) override;
    void write(std::span<const std::uint8_t> buffer) override;
    std::uint64_t position() override;
    std::uint64_t size() override;
    FileStamp stamp() override;
    void flush() override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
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
    std::shared_ptr<const FolderDescriptor> m_folder;
    bool m_exclusive = false;
};

} // namespace zentu
