#pragma once

#include "ForwardingFileSystem.h"

#include <memory>
#include <string>

namespace zentu::test {

// A file system over a real one without hard links and without files that have no name, as FAT
// and exFAT are: in every folder it holds, every link, by name or through a file, and every
// unnamed file is refused with code 50 (not supported).
class NoLinksFileSystem final : public ForwardingFileSystem {
public:
    explicit NoLinksFileSystem(FileSystem &target = systemFileSystem());

    std::unique_ptr<Folder> holdFolderOf(const std::string &path) override;
};

} // namespace zentu::test
