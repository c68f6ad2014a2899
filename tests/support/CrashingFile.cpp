/*
 * Passes calls on a file to the wrapped file, each run through counted() of the file system that
 * handed it out. The file and that file system so share one count, and the process can end right
 * after a call on either. Only a reference to the file system is kept, so it must outlive the
 * file.
 */
#include "CrashingFile.h"

#include "CrashingFileSystem.h"

#include <utility>

namespace zentu::test {

CrashingFile::CrashingFile(CrashingFileSystem &fileSystem, std::unique_ptr<File> target)
    : ForwardingFile(std::move(target)), m_fileSystem(fileSystem) {}

void CrashingFile::read(std::span<std::uint8_t> buffer) {
    m_fileSystem.counted([&] { ForwardingFile::read(buffer); });
}

void CrashingFile::write(std::span<const std::uint8_t> buffer) {
    m_fileSystem.counted([&] { ForwardingFile::write(buffer); });
}

std::uint64_t CrashingFile::position() {
    return m_fileSystem.counted([&] { return ForwardingFile::position(); });
}

std::uint64_t CrashingFile::size() {
    return m_fileSystem.counted([&] { return ForwardingFile::size(); });
}

void CrashingFile::flush() {
    m_fileSystem.counted([&] { ForwardingFile::flush(); });
}

void CrashingFile::close() {
    m_fileSystem.counted([&] { ForwardingFile::close(); });
}

FileIdentity CrashingFile::identity() {
    return m_fileSystem.counted([&] { return ForwardingFile::identity(); });
}

FileAttributes CrashingFile::attributes() {
    return m_fileSystem.counted([&] { return ForwardingFile::attributes(); });
}

void CrashingFile::setAttributes(const FileAttributes &attributes) {
    m_fileSystem.counted([&] { ForwardingFile::setAttributes(attributes); });
}

void CrashingFile::moveTo(const std::string &path) {
    // The count goes up after the call, so a process that ends on this operation leaves the move
    // already done.
    m_fileSystem.counted([&] { ForwardingFile::moveTo(path); });
}

} // namespace zentu::test
