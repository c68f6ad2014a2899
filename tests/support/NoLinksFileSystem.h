#pragma once

#include "ForwardingFileSystem.h"

#include <memory>
#include <string>

namespace zentu::test {

// The system's file system as one without hard links and without files that have no name, as
// FAT and exFAT are: linking a name and making an unnamed file raise code 50 (not supported).
class NoLinksFileSystem final : public ForwardingFileSystem {
public:
    NoLinksFileSystem();

    void link(const std::string &from, const std::string &to) override;
    std::unique_ptr<File> createUnnamed(const std::string &besidePath) override;
    std::unique_ptr<File> openLog(const std::string &path) override;
    std::unique_ptr<File> createNew(const std::string &path) override;
};

} // namespace zentu::test
