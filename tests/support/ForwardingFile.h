#pragma once

#include "File.h"

#include <memory>

namespace zentu::test {

// A File that passes every call on to another one, so that a test can override only the calls
// it wants to change.
class ForwardingFile : public File {
public:
    explicit ForwardingFile(std::unique_ptr<File> target);

    void read(std::span<std::uint8_t> buffer) override;
    void write(std::span<const std::uint8_t> buffer) override;
    std::uint64_t position() override;
    std::uint64_t size() override;
    FileStamp stamp() override;
    void flush() override;
    void close() override;
    bool isOpen() const override;
    const std::string &path() const override;
    FileIdentity identity() override;
    FileAttributes attributes() override;
    void setAttributes(const FileAttributes &attributes) override;
    void moveTo(const std::string &path) override;
    void linkTo(const std::string &path) override;
    ExclusiveAccess beginExclusive() override;
    bool exclusiveWanted() override;
    bool endExclusive() override;

private:
    std::unique_ptr<File> m_target;
};

} // namespace zentu::test
