/*
 * Hands each call, with its arguments as they came, to the file system given at construction and
 * returns its answer, so exceptions and empty results reach the caller as the target produced
 * them. The object keeps no state but the reference to that target. A derived class changes some
 * calls and leaves the others to these methods.
 */
#include "ForwardingFileSystem.h"

namespace zentu::test {

// Keeps a reference only: the target must outlive this object.
ForwardingFileSystem::ForwardingFileSystem(FileSystem &target) : m_target(target) {}

bool ForwardingFileSystem::pathFits(const std::string &path) {
    return m_target.pathFits(path);
}

bool ForwardingFileSystem::fileExists(const std::string &path) {
    return m_target.fileExists(path);
}

std::optional<FileIdentity> ForwardingFileSystem::identityOf(const std::string &path) {
    return m_target.identityOf(path);
}

std::optional<FileIdentity> ForwardingFileSystem::identityOfName(const std::string &path) {
    return m_target.identityOfName(path);
}

bool ForwardingFileSystem::isOwnRegularFile(const std::string &path) {
    return m_target.isOwnRegularFile(path);
}

bool ForwardingFileSystem::mayRemove(const std::string &path) {
    return m_target.mayRemove(path);
}

std::string ForwardingFileSystem::followLinks(const std::string &path) {
    return m_target.followLinks(path);
}

std::vector<std::string> ForwardingFileSystem::pathsStartingWith(const std::string &prefix) {
    return m_target.pathsStartingWith(prefix);
}

bool ForwardingFileSystem::isHeld(const std::string &path) {
    return m_target.isHeld(path);
}

bool ForwardingFileSystem::remove(const std::string &path) {
    return m_target.remove(path);
}

void ForwardingFileSystem::rename(const std::string &from, const std::string &to) {
    m_target.rename(from, to);
}

void ForwardingFileSystem::replace(const std::string &from, const std::string &to) {
    m_target.replace(from, to);
}

void ForwardingFileSystem::link(const std::string &from, const std::string &to) {
    m_target.link(from, to);
}

void ForwardingFileSystem::exchange(const std::string &a, const std::string &b) {
    m_target.exchange(a, b);
}

// The answer describes the target. A derived class that changes what a call can do has to override
// this as well if its callers should see the difference.
FileSystemCapabilities ForwardingFileSystem::capabilities() {
    return m_target.capabilities();
}

void ForwardingFileSystem::syncFolder(const std::string &path) {
    m_target.syncFolder(path);
}

// The file comes back as the target made it, without a wrapper. Calls on it therefore bypass this
// object, and a derived class that wants to see them must wrap the file, here and in the three
// methods below.
std::unique_ptr<File> ForwardingFileSystem::openLog(const std::string &path) {
    return m_target.openLog(path);
}

std::unique_ptr<File> ForwardingFileSystem::openForReading(const std::string &path) {
    return m_target.openForReading(path);
}

std::unique_ptr<File> ForwardingFileSystem::createNew(const std::string &path) {
    return m_target.createNew(path);
}

std::unique_ptr<File> ForwardingFileSystem::createUnnamed(const std::string &besidePath) {
    return m_target.createUnnamed(besidePath);
}

} // namespace zentu::test
