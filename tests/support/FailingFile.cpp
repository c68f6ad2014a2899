#include "FailingFile.h"

#include "EInOutError.h"
#include "FailingFileSystem.h"

#include <utility>

namespace zentu::test {

FailingFile::FailingFile(FailingFileSystem &fileSystem, std::unique_ptr<File> target,
                         std::string path)
    : ForwardingFile(std::move(target)), m_fileSystem(fileSystem), m_path(std::move(path)) {}

void FailingFile::read(std::span<std::uint8_t> buffer) {
    m_fileSystem.checkOperation("read", m_path);
    ForwardingFile::read(buffer);
}

void FailingFile::write(std::span<const std::uint8_t> buffer) {
    m_fileSystem.checkOperation("write", m_path);
    ForwardingFile::write(buffer);
}

std::uint64_t FailingFile::position() {
    m_fileSystem.checkOperation("position", m_path);
    return ForwardingFile::position();
}

std::uint64_t FailingFile::size() {
    m_fileSystem.checkOperation("size", m_path);
    return ForwardingFile::size();
}

void FailingFile::flush() {
    m_fileSystem.checkOperation("flush", m_path);
    ForwardingFile::flush();
}

void FailingFile::close() {
    if (!m_fileSystem.operationFails("close", m_path)) {
        ForwardingFile::close();
        return;
    }
    // A failed close still closes the file, as a real one does: a file left open could keep
    // the backup from being moved back on a system that locks open files.
    try {
        ForwardingFile::close();
    } catch (...) {
    }
    throw EInOutError(m_fileSystem.code());
}

} // namespace zentu::test
