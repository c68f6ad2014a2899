/*
 * Passes each write and flush on to the real file, then reports it under the file's identity.
 */
#include "PowerCutFile.h"

#include "PowerCutFileSystem.h"

#include <utility>

namespace zentu::test {

PowerCutFile::PowerCutFile(PowerCutFileSystem &fileSystem, std::unique_ptr<File> target)
    : ForwardingFile(std::move(target)), m_fileSystem(fileSystem) {}

void PowerCutFile::write(std::span<const std::uint8_t> buffer) {
    // Read before the write, which moves the position past the bytes.
    const std::uint64_t at = position();
    ForwardingFile::write(buffer);
    m_fileSystem.wrote(identity(), at, buffer);
}

void PowerCutFile::flush() {
    ForwardingFile::flush();
    m_fileSystem.flushed(identity());
}

} // namespace zentu::test
