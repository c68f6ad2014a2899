#pragma once

#include "ForwardingFile.h"

namespace zentu::test {

class InterruptingFileSystem;

// A file handed out by InterruptingFileSystem: each of its calls counts as one operation of that
// file system.
class InterruptingFile final : public ForwardingFile {
public:
    InterruptingFile(InterruptingFileSystem &fileSystem, std::unique_ptr<File> target);

    void read(std::span<std::uint8_t> buffer) override;
    void write(std::span<const std::uint8_t> buffer) override;
    std::uint64_t position() override;
    std::uint64_t size() override;
    void flush() override;
    void close() override;
    FileIdentity identity() override;
    FileAttributes attributes() override;
    void setAttributes(const FileAttributes &attributes) override;
    void moveTo(const std::string &path) override;

private:
    InterruptingFileSystem &m_fileSystem;
};

} // namespace zentu::test
