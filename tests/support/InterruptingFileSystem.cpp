#include "InterruptingFileSystem.h"

#include "InterruptingFile.h"

#include <cstdlib>
#include <utility>

namespace zentu::test {

InterruptingFileSystem::InterruptingFileSystem(FileSystem &target, int interruptAfter,
                                               std::function<void()> interruption)
    : ForwardingFileSystem(target), m_interruptAfter(interruptAfter),
      m_interruption(std::move(interruption)) {}

void InterruptingFileSystem::afterOperation() {
    if (static_cast<int>(m_operations.size()) != m_interruptAfter)
        return;
    if (!m_interruption)
        std::_Exit(CrashExitCode);
    m_interruption();
}

bool InterruptingFileSystem::pathFits(const std::string &path) {
    return counted("pathFits", [&] { return ForwardingFileSystem::pathFits(path); });
}

bool InterruptingFileSystem::fileExists(const std::string &path) {
    return counted("fileExists", [&] { return ForwardingFileSystem::fileExists(path); });
}

std::optional<FileIdentity> InterruptingFileSystem::identityOf(const std::string &path) {
    return counted("identityOf", [&] { return ForwardingFileSystem::identityOf(path); });
}

bool InterruptingFileSystem::isHeld(const std::string &path) {
    return counted("isHeld", [&] { return ForwardingFileSystem::isHeld(path); });
}

bool InterruptingFileSystem::remove(const std::string &path) {
    return counted("remove", [&] { return ForwardingFileSystem::remove(path); });
}

void InterruptingFileSystem::rename(const std::string &from, const std::string &to) {
    counted("rename", [&] { ForwardingFileSystem::rename(from, to); });
}

void InterruptingFileSystem::syncFolder(const std::string &path) {
    counted("syncFolder", [&] { ForwardingFileSystem::syncFolder(path); });
}

std::unique_ptr<File> InterruptingFileSystem::openLog(const std::string &path) {
    return wrap(counted("openLog", [&] { return ForwardingFileSystem::openLog(path); }));
}

std::unique_ptr<File> InterruptingFileSystem::openForReading(const std::string &path) {
    return wrap(
        counted("openForReading", [&] { return ForwardingFileSystem::openForReading(path); }));
}

std::unique_ptr<File> InterruptingFileSystem::createNew(const std::string &path) {
    return wrap(counted("createNew", [&] { return ForwardingFileSystem::createNew(path); }));
}

std::unique_ptr<File> InterruptingFileSystem::wrap(std::unique_ptr<File> file) {
    return std::make_unique<InterruptingFile>(*this, std::move(file));
}

} // namespace zentu::test
