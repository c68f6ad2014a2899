#pragma once

#include "ForwardingFile.h"

namespace zentu::test {

class PowerCutFileSystem;

// A file handed out by PowerCutFileSystem: tells it what is written and what is flushed.
class PowerCutFile final : public ForwardingFile {
public:
    PowerCutFile(PowerCutFileSystem &fileSystem, std::unique_ptr<File> target);

    void write(std::span<const std::uint8_t> buffer) override;
    void flush() override;

private:
    PowerCutFileSystem &m_fileSystem;
};

} // namespace zentu::test
