#pragma once

#include "FileSystem.h"

namespace zentu {

// The file system of a POSIX system, reporting its failures with the codes a Windows user knows.
// Its folders (PosixFolder) do everything by a held folder's descriptor. A conversion holds its
// log, and its temporary files, with an advisory lock (flock), which travels with the file when
// it is moved or linked. The lock binds only conversions: other programs may open, write, move
// or delete a held file as they may any other, but for the read lease of File::beginExclusive,
// which makes an open for writing by another program wait until it ends. exchange swaps two names
// with renameat2's RENAME_EXCHANGE where the kernel and the file system have it; followLinks
// reads each symbolic link in turn, as the system would follow it.
class PosixFileSystem final : public FileSystem {
public:
    PosixFileSystem() = default;

    bool pathFits(const std::string &path) override;
    std::string followLinks(const std::string &path) override;
    FileSystemCapabilities capabilities() override;
    std::unique_ptr<Folder> holdFolderOf(const std::string &path) override;
};

} // namespace zentu
