#include "Win32FileSystem.h"

#include "Win32Folder.h"

namespace zentu {

bool Win32FileSystem::pathFits(const std::string &path) {
    return path.size() <= MaxPathLength;
}

std::string Win32FileSystem::followLinks(const std::string &path) {
    return path;
}

FileSystemCapabilities Win32FileSystem::capabilities() {
    FileSystemCapabilities capabilities;
    capabilities.unnamedFiles = false;
    capabilities.hardLinks = true;
    capabilities.exchange = false;
    capabilities.replacesOpenFiles = false;
    capabilities.linkIdentities = true;
    return capabilities;
}

std::unique_ptr<Folder> Win32FileSystem::holdFolderOf(const std::string &path) {
    return std::make_unique<Win32Folder>(path);
}

} // namespace zentu
