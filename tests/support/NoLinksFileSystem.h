#pragma once

#include "LimitedFileSystem.h"

namespace zentu::test {

// A file system over a real one without hard links and without files that have no name, as FAT
// and exFAT are: in every folder it holds, every link, by name or through a file, and every
// unnamed file is refused with code 50 (not supported).
class NoLinksFileSystem final : public LimitedFileSystem {
public:
    explicit NoLinksFileSystem(FileSystem &target = systemFileSystem())
        : LimitedFileSystem(target, {.noHardLinks = true}) {}
};

} // namespace zentu::test
