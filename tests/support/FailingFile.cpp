#include "FailingFile.h"

#include "EInOutError.h"
#include "FailingFileSystem.h"

#include <utility>

namespace zentu::test {

FailingFile::FailingFile(FailingFileSystem &fileSystem, std::unique_ptr<File> target)
    : ForwardingFile(std::move(target)), m_fileSystem(fileSystem) {}

void FailingFile::read(std::span<std::uint8_t> buffer) {
    m_fileSystem.checkOperation("read", path());
    ForwardingFile::read(buffer);
}

void FailingFile::write(std::span<const std::uint8_t> buffer) {
    m_fileSystem.checkOperation("write", path());
    ForwardingFile::write(buffer);
}

std::uint64_t FailingFile::position() {
    m_fileSystem.checkOperation("position", path());
    return ForwardingFile::position();
}

std::uint64_t FailingFile::size() {
    m_fileSystem.checkOperation("size", path());
    return ForwardingFile::size();
}

void FailingFile::flush() {
    m_fileSystem.checkOperation("flush", path());
    ForwardingFile::flush();
}

void FailingFile::close() {
    if (!m_fileSystem.operationFails("close", path())) {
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

FileIdentity FailingFile::identity() {
    m_fileSystem.checkOperation("identity", path());
    return ForwardingFile::identity();
}

FileAttributes FailingFile::attributes() {
    m_fileSystem.checkOperation("attributes", path());
    return ForwardingFile::attributes();
}

void FailingFile::setAttributes(const FileAttributes &attributes) {
    m_fileSystem.checkOperation("setAttributes", path());
    ForwardingFile::setAttributes(attributes);
}

void FailingFile::moveTo(const std::string &path) {
    m_fileSystem.checkOperation("moveTo", this->path());
    ForwardingFile::moveTo(path);
}

} // namespace zentu::test
