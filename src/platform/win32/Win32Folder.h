#pragma once

#include "Folder.h"
#include "FolderHandle.h"

#include <memory>
#include <string>

namespace zentu {

// A folder of Windows held by its handle (FolderHandle): opened with FILE_FLAG_BACKUP_SEMANTICS,
// sharing reading and writing but not deletion, so that no other program may move, rename or
// delete the folder itself while it is held, and its entries may be flushed (sync).
//
// What that guards, and what not: the folder is the one the path led to when it was held, and
// it stays at that path. The 8-bit calls that take only paths (CreateFileA, MoveFileExA,
// CreateHardLinkA, DeleteFileA, FindFirstFileA) are given the names as the caller gave them,
// folder part included, and Windows follows that path again on every call; so a junction or a
// symbolic link on the way that is made to lead elsewhere meanwhile (the held handle keeps the
// folder from being moved, not a link in a parent folder from being changed) turns those calls
// to another folder. Only a move through a file's handle (File::moveTo) takes its new name
// relative to the held folder's handle, and lands in that folder whatever its path leads to.
//
// Every move and replacement is written through (MOVEFILE_WRITE_THROUGH, and a held log's handle
// is opened write-through for its moves by handle): it is on the disk when the call returns.
// sync() flushes the folder's handle (FlushFileBuffers), which puts what else changed there on
// the disk too: a hard link, a new file. A file system that has no such flush for a folder says
// so (ERROR_INVALID_FUNCTION, ERROR_NOT_SUPPORTED: some network redirectors) and has nothing to
// do: there, "on the disk" is what the file system makes of a write-through move and of its own
// journal, and a hard link is as durable as the next move written through after it. A folder
// that this process may list but not change cannot be flushed either, and sync() raises code 5
// for it, as a change of its names would.
class Win32Folder final : public Folder {
public:
    // Holds the folder of path.
    explicit Win32Folder(const std::string &path);

    const std::string &path() const override { return m_folder->path(); }
    bool fileExists(const std::string &path) override;
    std::optional<FileIdentity> identityOf(const std::string &path) override;
    std::optional<FileIdentity> identityOfName(const std::string &path) override;
    bool isOwnRegularFile(const std::string &path) override;
    // No sticky folders: the folder's permissions alone decide; false only where nothing is at
    // the name.
    bool mayRemove(const std::string &path) override;
    void checkChangeable() override;
    std::vector<std::string> pathsStartingWith(const std::string &prefix) override;
    // A conversion's handle has delete access; an open that does not share deletion is refused
    // while it exists, and readers share it.
    bool isHeld(const std::string &path) override;
    bool remove(const std::string &path) override;
    void rename(const std::string &from, const std::string &to) override;
    // Windows replaces no file that is open, whatever its handle shares, and says "access
    // denied". A program that has the target open (for its attributes alone, too) is waited for
    // a moment; if it keeps it open, that is a sharing violation (code 32), not a matter of
    // permissions.
    void replace(const std::string &from, const std::string &to) override;
    // Windows has no step that swaps two names: code 50.
    void exchange(const std::string &a, const std::string &b) override;
    void link(const std::string &from, const std::string &to) override;
    void sync() override;
    // Opens with Win32File::HoldAccess, sharing reading only: see Win32File for what others may
    // do with a held log.
    std::unique_ptr<File> openLog(const std::string &path) override;
    // Shares everything: a log a conversion holds can be read, and a reader never keeps a
    // conversion from holding or moving the log (but for its last move: see Win32File).
    std::unique_ptr<File> openForReading(const std::string &path) override;
    // Shares reading and deletion: others may read it and move it, not write it.
    std::unique_ptr<File> createNew(const std::string &path) override;
    // Windows has no file without a name: code 50.
    std::unique_ptr<File> createUnnamed() override;

private:
    // Opens the disk file at path; a folder, a device (NUL, COM1, CON) or a pipe is refused
    // with code 5, a device before it is opened.
    std::unique_ptr<File> openRegular(const std::string &path, unsigned long access,
                                      unsigned long share, unsigned long flags, bool heldLog) const;

    std::shared_ptr<const FolderHandle> m_folder;
};

} // namespace zentu
