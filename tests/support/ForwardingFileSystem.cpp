#include "ForwardingFileSystem.h"

namespace zentu::test {

ForwardingFileSystem::ForwardingFileSystem(FileSystem &target) : m_target(target) {}

bool ForwardingFileSystem::fileExists(const std::string &path) {
    return m_target.fileExists(path);
}

bool ForwardingFileSystem::directoryExists(const std::string &path) {
    return m_target.directoryExists(path);
}

bool ForwardingFileSystem::remove(const std::string &path) {
    return m_target.remove(path);
}

void ForwardingFileSystem::rename(const std::string &from, const std::string &to) {
    m_target.rename(from, to);
}

std::unique_ptr<File> ForwardingFileSystem::openExisting(const std::string &path) {
    return m_target.openExisting(path);
}

std::unique_ptr<File> ForwardingFileSystem::openForReading(const std::string &path) {
    return m_target.openForReading(path);
}

std::unique_ptr<File> ForwardingFileSystem::create(const std::string &path) {
    return m_target.create(path);
}

} // namespace zentu::test
