/*
 * Counts operations and ends the process right after the one whose number is m_crashAfter. The
 * calls overridden here run the base class's version inside counted(), whose local object calls
 * afterOperation() on the way out, by return or by exception. Opened files are wrapped so that
 * their calls add to the same count.
 */
#include "CrashingFileSystem.h"

#include "CrashingFile.h"

#include <unistd.h>

namespace zentu::test {

CrashingFileSystem::CrashingFileSystem(FileSystem &target, int crashAfter)
    : ForwardingFileSystem(target), m_crashAfter(crashAfter) {}

void CrashingFileSystem::afterOperation() {
    // The count goes up before it is compared, so the first operation is number 1: with
    // m_crashAfter 3, the third one completes and the process ends here. With 0 the two never
    // meet.
    if (++m_count == m_crashAfter)
        ::_exit(CrashExitCode);
}

bool CrashingFileSystem::pathFits(const std::string &path) {
    return counted([&] { return ForwardingFileSystem::pathFits(path); });
}

bool CrashingFileSystem::fileExists(const std::string &path) {
    return counted([&] { return ForwardingFileSystem::fileExists(path); });
}

std::optional<FileIdentity> CrashingFileSystem::identityOf(const std::string &path) {
    return counted([&] { return ForwardingFileSystem::identityOf(path); });
}

bool CrashingFileSystem::isHeld(const std::string &path) {
    return counted([&] { return ForwardingFileSystem::isHeld(path); });
}

bool CrashingFileSystem::remove(const std::string &path) {
    return counted([&] { return ForwardingFileSystem::remove(path); });
}

void CrashingFileSystem::rename(const std::string &from, const std::string &to) {
    counted([&] { ForwardingFileSystem::rename(from, to); });
}

void CrashingFileSystem::syncFolder(const std::string &path) {
    counted([&] { ForwardingFileSystem::syncFolder(path); });
}

std::unique_ptr<File> CrashingFileSystem::openLog(const std::string &path) {
    // Wrapping happens outside counted() and is no operation of its own. An open that throws has
    // still counted, but never gets to wrap().
    return wrap(counted([&] { return ForwardingFileSystem::openLog(path); }));
}

std::unique_ptr<File> CrashingFileSystem::openForReading(const std::string &path) {
    return wrap(counted([&] { return ForwardingFileSystem::openForReading(path); }));
}

std::unique_ptr<File> CrashingFileSystem::createNew(const std::string &path) {
    return wrap(counted([&] { return ForwardingFileSystem::createNew(path); }));
}

std::unique_ptr<File> CrashingFileSystem::wrap(std::unique_ptr<File> file) {
    return std::make_unique<CrashingFile>(*this, std::move(file));
}

} // namespace zentu::test
