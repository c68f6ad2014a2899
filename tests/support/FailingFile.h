#pragma once

#include "ForwardingFile.h"

#include <string>

namespace zentu::test {

class FailingFileSystem;

// A file handed out by FailingFileSystem: each of its calls counts as one operation of that
// file system and fails when it is due.
class FailingFile final : public ForwardingFile {
public:
    FailingFile(FailingFileSystem &fileSystem, std::unique_ptr<File> target);

    void read(std::span<std::uint8_t> buffer) override;
    void write(std::span<const std::uint8_t> buffer) override;
    std::uint64_t position() override;
    std::uint64_t size() override;
    FileStamp stamp() override;
    void flush() override;
    void close() override;
    FileIdentity identity() override;
    FileAttributes attributes() override;
    void setAttributes(const FileAttributes &attributes) override;
    void moveTo(const std::string &path) override;
    void linkTo(const std::string &path) override;
    ExclusiveAccess beginExclusive() override;
    bool endExclusive() override;

private:
    FailingFileSystem &m_fileSystem;
};

} // namespace zentu::test
