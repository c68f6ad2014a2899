/*
 * Passes each folder operation to the file system's counted() with two actions: the real call and
 * what happens in its place when it is due to fail. The real call names ForwardingFolder
 * explicitly, since an unqualified one would come back to the override here and recurse. Files
 * that are opened or created are wrapped, so their own calls go on in the same count.
 */
#include "FailingFolder.h"

#include "FailingFileSystem.h"

#include <utility>

namespace zentu::test {

// The file system is held by reference and must outlive the folder; the real folder is owned.
FailingFolder::FailingFolder(FailingFileSystem &fileSystem, std::unique_ptr<Folder> target)
    : ForwardingFolder(std::move(target)), m_fileSystem(fileSystem) {}

bool FailingFolder::fileExists(const std::string &path) {
    return m_fileSystem.counted(
        "fileExists", path, [&] { return ForwardingFolder::fileExists(path); },
        [&]() -> bool { m_fileSystem.fail(); });
}

// The failing action needs its return type spelled out: fail() only throws, so the lambda would
// otherwise return void, which does not fit the result of counted().
std::optional<FileIdentity> FailingFolder::identityOf(const std::string &path) {
    return m_fileSystem.counted(
        "identityOf", path, [&] { return ForwardingFolder::identityOf(path); },
        [&]() -> std::optional<FileIdentity> { m_fileSystem.fail(); });
}

// A failure looks like a name with nothing behind it, whereas identityOf raises.
std::optional<FileIdentity> FailingFolder::identityOfName(const std::string &path) {
    return m_fileSystem.counted(
        "identityOfName", path, [&] { return ForwardingFolder::identityOfName(path); },
        [] { return std::optional<FileIdentity>(); });
}

bool FailingFolder::mayRemove(const std::string &path) {
    return m_fileSystem.counted(
        "mayRemove", path, [&] { return ForwardingFolder::mayRemove(path); },
        [&]() -> bool { m_fileSystem.fail(); });
}

// It takes no path, so the operation is recorded under the folder's own.
void FailingFolder::checkChangeable() {
    m_fileSystem.counted(
        "checkChangeable", ForwardingFolder::path(), [&] { ForwardingFolder::checkChangeable(); },
        [&] { m_fileSystem.fail(); });
}

// The prefix is recorded as the path. A failure gives an empty list, which the caller cannot tell
// from no match.
std::vector<std::string> FailingFolder::pathsStartingWith(const std::string &prefix) {
    return m_fileSystem.counted(
        "pathsStartingWith", prefix, [&] { return ForwardingFolder::pathsStartingWith(prefix); },
        [] { return std::vector<std::string>(); });
}

bool FailingFolder::isHeld(const std::string &path) {
    return m_fileSystem.counted(
        "isHeld", path, [&] { return ForwardingFolder::isHeld(path); }, [] { return false; });
}

// A failure answers false and leaves the file where it is, as the real remove is not called.
bool FailingFolder::remove(const std::string &path) {
    return m_fileSystem.counted(
        "remove", path, [&] { return ForwardingFolder::remove(path); }, [] { return false; });
}

// Only the old name is recorded; a test that looks through operations() will not find the new one.
void FailingFolder::rename(const std::string &from, const std::string &to) {
    m_fileSystem.counted(
        "rename", from, [&] { ForwardingFolder::rename(from, to); },
        [&] { m_fileSystem.fail(); });
}

void FailingFolder::replace(const std::string &from, const std::string &to) {
    m_fileSystem.counted(
        "replace", from, [&] { ForwardingFolder::replace(from, to); },
        [&] { m_fileSystem.fail(); });
}

// Recorded under the first of the two paths only.
void FailingFolder::exchange(const std::string &a, const std::string &b) {
    m_fileSystem.counted(
        "exchange", a, [&] { ForwardingFolder::exchange(a, b); }, [&] { m_fileSystem.fail(); });
}

void FailingFolder::link(const std::string &from, const std::string &to) {
    m_fileSystem.counted(
        "link", from, [&] { ForwardingFolder::link(from, to); }, [&] { m_fileSystem.fail(); });
}

// Recorded as "syncFolder", not "sync", so a search of the operations has to use that name.
void FailingFolder::sync() {
    m_fileSystem.counted(
        "syncFolder", ForwardingFolder::path(), [&] { ForwardingFolder::sync(); },
        [&] { m_fileSystem.fail(); });
}

// Wrapping is part of the real call: if the open itself raises, there is no file to wrap, but the
// operation has been counted.
std::unique_ptr<File> FailingFolder::openLog(const std::string &path) {
    return m_fileSystem.counted(
        "openLog", path, [&] { return m_fileSystem.wrap(ForwardingFolder::openLog(path)); },
        [&]() -> std::unique_ptr<File> { m_fileSystem.fail(); });
}

std::unique_ptr<File> FailingFolder::openForReading(const std::string &path) {
    return m_fileSystem.counted(
        "openForReading", path,
        [&] { return m_fileSystem.wrap(ForwardingFolder::openForReading(path)); },
        [&]() -> std::unique_ptr<File> { m_fileSystem.fail(); });
}

std::unique_ptr<File> FailingFolder::createNew(const std::string &path) {
    return m_fileSystem.counted(
        "createNew", path, [&] { return m_fileSystem.wrap(ForwardingFolder::createNew(path)); },
        [&]() -> std::unique_ptr<File> { m_fileSystem.fail(); });
}

// The file has no name yet, so the folder's path stands in the record.
std::unique_ptr<File> FailingFolder::createUnnamed() {
    return m_fileSystem.counted(
        "createUnnamed", ForwardingFolder::path(),
        [&] { return m_fileSystem.wrap(ForwardingFolder::createUnnamed()); },
        [&]() -> std::unique_ptr<File> { m_fileSystem.fail(); });
}

} // namespace zentu::test
