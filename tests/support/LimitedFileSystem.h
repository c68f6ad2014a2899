#pragma once

#include "ForwardingFileSystem.h"

#include <map>
#include <memory>
#include <string>

namespace zentu::test {

// What a LimitedFileSystem cannot do that the system under it can, each as a file system users
// keep logs on shows it.
struct Limits {
    // exchange refused with code 50 (ntfs-3g, sshfs).
    bool noExchange = false;
    // createUnnamed refused with code 50 (every file system but a few of Linux's own).
    bool noUnnamedFiles = false;
    // Every link, by name or through a file, refused with code 50 (FAT and exFAT through FUSE).
    bool noHardLinks = false;
    // Each name a link makes shows an identity of its own, which follows it when it is moved
    // (sshfs numbers its names, not its files).
    bool splitIdentities = false;
    // Says that a name of an open file cannot be replaced (Windows); the names are replaced all
    // the same, for the plan of such a system to run here.
    bool keepsOpenFilesNamed = false;
    // A link of a name that ends in ".old" refused with code 5, as the system refuses one of
    // another user's file where hard links are protected.
    bool olderBackupNotLinkable = false;
};

// A file system over a real one that can do less, as Limits says, in every folder it holds.
class LimitedFileSystem : public ForwardingFileSystem {
public:
    LimitedFileSystem(FileSystem &target, const Limits &limits);
    ~LimitedFileSystem() override;

    FileSystemCapabilities capabilities() override;
    std::unique_ptr<Folder> holdFolderOf(const std::string &path) override;

    // The names shown with an identity of their own (splitIdentities), by path: the identity
    // shown and the entry it stands for, which another program may have replaced since.
    struct ShownAs {
        FileIdentity shown;
        FileIdentity entry;
    };
    std::map<std::string, ShownAs> &shownAs() { return m_shownAs; }
    // A new identity of its own for a name that a link just made.
    FileIdentity newIdentity(const FileIdentity &entry);

private:
    Limits m_limits;
    std::map<std::string, ShownAs> m_shownAs;
    std::uint64_t m_next = 1;
};

} // namespace zentu::test
