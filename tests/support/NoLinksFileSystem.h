#pragma once

#include "ForwardingFileSystem.h"

#include <memory>
#include <string>

namespace zentu::test {

// A file system over a real one without hard links and without files that have no name, as FAT
// and exFAT are: every link, by name or through a file, and every unnamed file is refused with
// code 50 (not supported).
class NoLinksFileSystem final : public ForwardingFileSystem {
public:
    explicit NoLinksFileSystem(FileSystem &target = systemFileSystem());

    void link(const std::string &from, const std::string &to) override;
    std::unique_ptr<File> createUnnamed(const std::string &besidePath) override;
    std::unique_ptr<File> openLog(const std::string &path) override;
    std::unique_ptr<File> createNew(const std::string &path) override;
};

} // namespace zentu::test
