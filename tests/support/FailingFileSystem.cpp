#include "FailingFileSystem.h"

#include "EInOutError.h"
#include "FailingFile.h"

#include <utility>

namespace zentu::test {

FailingFileSystem::FailingFileSystem(FileSystem &target, int failAt, int code, Mode mode,
                                     AfterOperation afterOperation)
    : ForwardingFileSystem(target), m_failAt(failAt), m_code(code), m_mode(mode),
      m_afterOperation(std::move(afterOperation)) {}

bool FailingFileSystem::operationFails(std::string_view name, const std::string &path) {
    const int number = static_cast<int>(m_operations.size()) + 1;
    const bool fails =
        m_failAt > 0 && (m_mode == Mode::Once ? number == m_failAt : number >= m_failAt);
    m_operations.push_back({std::string(name), path, fails});
    return fails;
}

void FailingFileSystem::fail() const {
    throw EInOutError::ofCode(m_code);
}

bool FailingFileSystem::pathFits(const std::string &path) {
    return counted(
        "pathFits", path, [&] { return ForwardingFileSystem::pathFits(path); },
        [] { return false; });
}

bool FailingFileSystem::fileExists(const std::string &path) {
    return counted(
        "fileExists", path, [&] { return ForwardingFileSystem::fileExists(path); },
        [&]() -> bool { fail(); });
}

std::optional<FileIdentity> FailingFileSystem::identityOf(const std::string &path) {
    return counted(
        "identityOf", path, [&] { return ForwardingFileSystem::identityOf(path); },
        [&]() -> std::optional<FileIdentity> { fail(); });
}

std::optional<FileIdentity> FailingFileSystem::identityOfName(const std::string &path) {
    return counted(
        "identityOfName", path, [&] { return ForwardingFileSystem::identityOfName(path); },
        [] { return std::optional<FileIdentity>(); });
}

std::vector<std::string> FailingFileSystem::pathsStartingWith(const std::string &prefix) {
    return counted(
        "pathsStartingWith", prefix,
        [&] { return ForwardingFileSystem::pathsStartingWith(prefix); },
        [] { return std::vector<std::string>(); });
}

bool FailingFileSystem::isHeld(const std::string &path) {
    return counted(
        "isHeld", path, [&] { return ForwardingFileSystem::isHeld(path); }, [] { return false; });
}

bool FailingFileSystem::remove(const std::string &path) {
    return counted(
        "remove", path, [&] { return ForwardingFileSystem::remove(path); }, [] { return false; });
}

void FailingFileSystem::rename(const std::string &from, const std::string &to) {
    counted(
        "rename", from, [&] { ForwardingFileSystem::rename(from, to); }, [&] { fail(); });
}

void FailingFileSystem::replace(const std::string &from, const std::string &to) {
    counted(
        "replace", from, [&] { ForwardingFileSystem::replace(from, to); }, [&] { fail(); });
}

void FailingFileSystem::exchange(const std::string &a, const std::string &b) {
    counted(
        "exchange", a, [&] { ForwardingFileSystem::exchange(a, b); }, [&] { fail(); });
}

void FailingFileSystem::link(const std::string &from, const std::string &to) {
    counted(
        "link", from, [&] { ForwardingFileSystem::link(from, to); }, [&] { fail(); });
}

void FailingFileSystem::syncFolder(const std::string &path) {
    counted(
        "syncFolder", path, [&] { ForwardingFileSystem::syncFolder(path); }, [&] { fail(); });
}

std::unique_ptr<File> FailingFileSystem::openLog(const std::string &path) {
    return counted(
        "openLog", path, [&] { return wrap(ForwardingFileSystem::openLog(path)); },
        [&]() -> std::unique_ptr<File> { fail(); });
}

std::unique_ptr<File> FailingFileSystem::openForReading(const std::string &path) {
    return counted(
        "openForReading", path, [&] { return wrap(ForwardingFileSystem::openForReading(path)); },
        [&]() -> std::unique_ptr<File> { fail(); });
}

std::unique_ptr<File> FailingFileSystem::createNew(const std::string &path) {
    return counted(
        "createNew", path, [&] { return wrap(ForwardingFileSystem::createNew(path)); },
        [&]() -> std::unique_ptr<File> { fail(); });
}

std::unique_ptr<File> FailingFileSystem::createUnnamed(const std::string &besidePath) {
    return counted(
        "createUnnamed", besidePath,
        [&] { return wrap(ForwardingFileSystem::createUnnamed(besidePath)); },
        [&]() -> std::unique_ptr<File> { fail(); });
}

std::unique_ptr<File> FailingFileSystem::wrap(std::unique_ptr<File> file) {
    return std::make_unique<FailingFile>(*this, std::move(file));
}

} // namespace zentu::test
