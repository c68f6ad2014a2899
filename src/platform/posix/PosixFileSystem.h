#pragma once

#include "FileSystem.h"

namespace zentu {

// The file system of a POSIX system, reporting its failures with the codes a Windows user knows.
// A conversion holds its log, and its temporary files, with an advisory lock (flock), which
// travels with the file when it is moved or linked. The lock binds only conversions: other
// programs may open, write, move or delete a held file as they may any other, but for the write
// lease of File::beginExclusive, which makes an open by another program wait until it ends.
// exchange swaps two names with renameat2's RENAME_EXCHANGE where the kernel and the file system
// have it; followLinks reads each symbolic link in turn, as the system would follow it.
class PosixFileSystem final : public FileSystem {
public:
    PosixFileSystem() = default;

    bool pathFits(const std::string &path) override;
    bool fileExists(const std::string &path) override;
    std::optional<FileIdentity> identityOf(const std::string &path) override;
    std::optional<FileIdentity> identityOfName(const std::string &path) override;
    bool isOwnRegularFile(const std::string &path) override;
    bool mayRemove(const std::string &path) override;
    std::string followLinks(const std::string &path) override;
    std::vector<std::string> pathsStartingWith(const std::string &prefix) override;
    bool isHeld(const std::string &path) override;
    bool remove(const std::string &path) override;
    void rename(const std::string &from, const std::string &to) override;
    void replace(const std::string &from, const std::string &to) override;
    void exchange(const std::string &a, const std::string &b) override;
    FileSystemCapabilities capabilities() override;
    void link(const std::string &from, const std::string &to) override;
    void syncFolder(const std::string &path) override;
    std::unique_ptr<File> openLog(const std::string &path) override;
    std::unique_ptr<File> openForReading(const std::string &path) override;
    std::unique_ptr<File> createNew(const std::string &path) override;
    std::unique_ptr<File> createUnnamed(const std::string &besidePath) override;
};

} // namespace zentu
