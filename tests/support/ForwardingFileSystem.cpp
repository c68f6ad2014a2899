/*
 * Passes calls on to a file system it does not own, putting held folders through an optional
 * wrapper on the way out.
 */
#include "ForwardingFileSystem.h"

#include <utility>

namespace zentu::test {

// Keeps a reference, so target must outlive this object.
ForwardingFileSystem::ForwardingFileSystem(FileSystem &target, FolderWrapper wrapFolder)
    : m_target(target), m_wrapFolder(std::move(wrapFolder)) {}

bool ForwardingFileSystem::pathFits(const std::string &path) {
    return m_target.pathFits(path);
}

std::string ForwardingFileSystem::followLinks(const std::string &path) {
    return m_target.followLinks(path);
}

FileSystemCapabilities ForwardingFileSystem::capabilities() {
    return m_target.capabilities();
}

std::unique_ptr<Folder> ForwardingFileSystem::holdFolderOf(const std::string &path) {
    std::unique_ptr<Folder> folder = m_target.holdFolderOf(path);
    // An empty std::function would throw when called, hence the test.
    return m_wrapFolder ? m_wrapFolder(std::move(folder)) : std::move(folder);
}

} // namespace zentu::test
