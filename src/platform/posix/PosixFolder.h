#pragma once

#include "FolderDescriptor.h"
#include "Folder.h"

#include <memory>

namespace zentu {

// A folder of a POSIX system held by its descriptor: every name is looked up, made, moved and
// removed relative to it (fstatat, openat, linkat, renameat2, unlinkat), so that a link swapped on
// the way to it meanwhile changes nothing of what is done. A conversion holds its log and its
// temporary files with an advisory lock (flock), which travels with the file when it is moved or
// linked; see PosixFileSystem for what binds other programs.
class PosixFolder final : public Folder {
public:
    // Holds the folder of path.
    explicit PosixFolder(const std::string &path);

    const std::string &path() const override { return m_folder->path(); }
    bool fileExists(const std::string &path) override;
    std::optional<FileIdentity> identityOf(const std::string &path) override;
    std::optional<FileIdentity> identityOfName(const std::string &path) override;
    bool isOwnRegularFile(const std::string &path) override;
    bool mayRemove(const std::string &path) override;
    void checkChangeable() override;
    std::vector<std::string> pathsStartingWith(const std::string &prefix) override;
    bool isHeld(const std::string &path) override;
    bool remove(const std::string &path) override;
    void rename(const std::string &from, const std::string &to) override;
    void replace(const std::string &from, const std::string &to) override;
    void exchange(const std::string &a, const std::string &b) override;
    void link(const std::string &from, const std::string &to) override;
    void sync() override;
    std::unique_ptr<File> openLog(const std::string &path) override;
    std::unique_ptr<File> openForReading(const std::string &path) override;
    std::unique_ptr<File> createNew(const std::string &path) override;
    std::unique_ptr<File> createUnnamed() override;

private:
    int fd() const { return m_folder->get(); }
    std::string nameOf(const std::string &path) const { return m_folder->nameOf(path); }
    // Opens the regular file at path with flags (O_RDONLY or O_RDWR, O_NOFOLLOW or not).
    std::unique_ptr<File> openRegular(const std::string &path, int flags) const;
    // Holds a new file of this process, named path (empty for none), for as long as it is open
    // (see isHeld); a failure takes away the name it was made under.
    std::unique_ptr<File> holdNew(UniqueDescriptor created, const std::string &path) const;

    std::shared_ptr<const FolderDescriptor> m_folder;
};

} // namespace zentu
