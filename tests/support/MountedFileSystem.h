#pragma once

#include "ExternalProgram.h"
#include "TempDir.h"

#include <filesystem>
#include <memory>
#include <string>

namespace zentu::test {

// A file system of a kind that users keep logs on, made fresh and mounted for as long as this
// object lives: NTFS through ntfs-3g, FAT through fusefat or the kernel's vfat (on a loop
// device), and a folder served by an SSH server on loopback through sshfs. It is mounted in a
// mount namespace of this process's own, so that nothing outside sees it and it goes with the
// process however that ends; the daemons behind it run in the foreground and end with it too.
//
// Where it cannot be mounted (not root, no /dev/fuse, a program missing, the mount refused),
// mounted() is false and whyNot() says why, for a test to skip by.
class MountedFileSystem {
public:
    enum class Kind { Ntfs3g, FuseFat, KernelVfat, Sshfs };

    explicit MountedFileSystem(Kind kind);
    // Unmounts it and ends its daemons.
    ~MountedFileSystem();
    MountedFileSystem(const MountedFileSystem &) = delete;
    MountedFileSystem &operator=(const MountedFileSystem &) = delete;

    // A name for test output: "ntfs-3g", "fusefat", "vfat" or "sshfs".
    static std::string nameOf(Kind kind);

    bool mounted() const { return m_whyNot.empty(); }
    const std::string &whyNot() const { return m_whyNot; }
    // The mount point: the root folder of the mounted file system.
    const std::filesystem::path &root() const { return m_root; }

private:
    void mountNtfs3g();
    void mountFuseFat();
    void mountKernelVfat();
    void mountSshfs();
    // Starts a file system's daemon in the foreground and waits for its mount to appear.
    void startDaemon(const std::vector<std::string> &argv);
    // A 32 MiB image file named name in the fixture's folder, formatted by the command format
    // (its program and arguments, the image's path after them); "" with whyNot set when that
    // failed.
    std::string formattedImage(const std::string &name, std::vector<std::string> format);
    bool rootIsMounted() const;
    // The path of program, or "" after saying in whyNot that it is missing from package.
    std::string need(const std::string &program, const std::string &package);
    void unmount();

    std::string m_name;
    std::string m_whyNot;
    TempDir m_dir;
    std::filesystem::path m_root;
    std::unique_ptr<ExternalProgram> m_server;
    std::unique_ptr<ExternalProgram> m_daemon;
};

} // namespace zentu::test
