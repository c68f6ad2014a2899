#include "FailingFileSystem.h"

#include "EInOutError.h"
#include "FailingFile.h"

namespace zentu::test {

FailingFileSystem::FailingFileSystem(FileSystem &target, int failAt, int code, Mode mode)
    : ForwardingFileSystem(target), m_failAt(failAt), m_code(code), m_mode(mode) {}

bool FailingFileSystem::operationFails(std::string_view name, const std::string &path) {
    const int number = static_cast<int>(m_operations.size()) + 1;
    const bool fails =
        m_failAt > 0 && (m_mode == Mode::Once ? number == m_failAt : number >= m_failAt);
    m_operations.push_back({std::string(name), path, fails});
    return fails;
}

void FailingFileSystem::checkOperation(std::string_view name, const std::string &path) {
    if (operationFails(name, path))
        throw EInOutError(m_code);
}

bool FailingFileSystem::pathFits(const std::string &path) {
    return !operationFails("pathFits", path) && ForwardingFileSystem::pathFits(path);
}

bool FailingFileSystem::fileExists(const std::string &path) {
    return !operationFails("fileExists", path) && ForwardingFileSystem::fileExists(path);
}

std::optional<FileIdentity> FailingFileSystem::identityOf(const std::string &path) {
    if (operationFails("identityOf", path))
        return std::nullopt;
    return ForwardingFileSystem::identityOf(path);
}

bool FailingFileSystem::isHeld(const std::string &path) {
    return !operationFails("isHeld", path) && ForwardingFileSystem::isHeld(path);
}

bool FailingFileSystem::remove(const std::string &path) {
    return !operationFails("remove", path) && ForwardingFileSystem::remove(path);
}

void FailingFileSystem::rename(const std::string &from, const std::string &to) {
    checkOperation("rename", from);
    ForwardingFileSystem::rename(from, to);
}

void FailingFileSystem::syncFolder(const std::string &path) {
    checkOperation("syncFolder", path);
    ForwardingFileSystem::syncFolder(path);
}

std::unique_ptr<File> FailingFileSystem::openLog(const std::string &path) {
    checkOperation("openLog", path);
    return wrap(ForwardingFileSystem::openLog(path), path);
}

std::unique_ptr<File> FailingFileSystem::openForReading(const std::string &path) {
    checkOperation("openForReading", path);
    return wrap(ForwardingFileSystem::openForReading(path), path);
}

std::unique_ptr<File> FailingFileSystem::createNew(const std::string &path) {
    checkOperation("createNew", path);
    return wrap(ForwardingFileSystem::createNew(path), path);
}

std::unique_ptr<File> FailingFileSystem::wrap(std::unique_ptr<File> file, const std::string &) {
    return std::make_unique<FailingFile>(*this, std::move(file));
}

} // namespace zentu::test
