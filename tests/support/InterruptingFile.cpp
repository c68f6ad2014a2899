/*
 * Puts the calls of one open file through the file system that handed it out, so that both can
 * share one sequence of operations. Each override passes on an operation name and a lambda that
 * does the real work through ForwardingFile.
 */
#include "InterruptingFile.h"

#include "InterruptingFileSystem.h"

#include <utility>

namespace zentu::test {

// The target goes to the base class, which owns it; the file system is only referenced and must
// outlive this file.
InterruptingFile::InterruptingFile(InterruptingFileSystem &fileSystem, std::unique_ptr<File> target)
    : ForwardingFile(std::move(target)), m_fileSystem(fileSystem) {}

void InterruptingFile::read(std::span<std::uint8_t> buffer) {
    // The qualified name matters: a plain read(buffer) would be a virtual call and come back to
    // this override without end.
    m_fileSystem.counted("read", [&] { ForwardingFile::read(buffer); });
}

void InterruptingFile::write(std::span<const std::uint8_t> buffer) {
    m_fileSystem.counted("write", [&] { ForwardingFile::write(buffer); });
}

std::uint64_t InterruptingFile::position() {
    return m_fileSystem.counted("position", [&] { return ForwardingFile::position(); });
}

std::uint64_t InterruptingFile::size() {
    return m_fileSystem.counted("size", [&] { return ForwardingFile::size(); });
}

void InterruptingFile::flush() {
    m_fileSystem.counted("flush", [&] { ForwardingFile::flush(); });
}

void InterruptingFile::close() {
    m_fileSystem.counted("close", [&] { ForwardingFile::close(); });
}

FileIdentity InterruptingFile::identity() {
    return m_fileSystem.counted("identity", [&] { return ForwardingFile::identity(); });
}

FileAttributes InterruptingFile::attributes() {
    return m_fileSystem.counted("attributes", [&] { return ForwardingFile::attributes(); });
}

void InterruptingFile::setAttributes(const FileAttributes &attributes) {
    m_fileSystem.counted("setAttributes", [&] { ForwardingFile::setAttributes(attributes); });
}

void InterruptingFile::moveTo(const std::string &path) {
    m_fileSystem.counted("moveTo", [&] { ForwardingFile::moveTo(path); });
}

} // namespace zentu::test
