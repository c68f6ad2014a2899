#pragma once

#include "FileSystem.h"

#include <functional>
#include <memory>

namespace zentu::test {

// A FileSystem that passes every call on to another one, so that a test can override only the
// calls it wants to change; one that changes what is done in a folder hands out a
// ForwardingFolder of its own.
class ForwardingFileSystem : public FileSystem {
public:
    // What the folders the target holds are handed out as: a ForwardingFolder of a test's own,
    // say; as they are when empty.
    using FolderWrapper = std::function<std::unique_ptr<Folder>(std::unique_ptr<Folder> folder)>;

    explicit ForwardingFileSystem(FileSystem &target, FolderWrapper wrapFolder = {});

    bool pathFits(const std::string &path) override;
    std::string followLinks(const std::string &path) override;
    FileSystemCapabilities capabilities() override;
    std::unique_ptr<Folder> holdFolderOf(const std::string &path) override;

private:
    FileSystem &m_target;
    FolderWrapper m_wrapFolder;
};

} // namespace zentu::test
