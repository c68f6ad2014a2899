#pragma once

#include "File.h"
#include "FileSystemCapabilities.h"
#include "Folder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentu {

// The file operations the tool uses. Paths are 8-bit strings passed on exactly as given: nothing
// is trimmed, unquoted or resolved, and a relative path is relative to the current folder.
//
// Whatever a conversion does with names it does in one held folder (holdFolderOf), so that it
// acts on one folder from its first step to its last. The operations on paths below are for a
// caller that acts once: each holds the folder of its path for that one call and does there what
// the Folder operation of the same name does.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // True when the system takes a path this long, with a last name part this long.
    virtual bool pathFits(const std::string &path) = 0;
    // Where a symbolic link at path leads: every link followed in turn, a relative target read
    // from the folder of its link, up to the last name that is not a link (which need not
    // exist); path itself when it is no link. Only the last name part is followed: the folders
    // on the way are left as they are. Raises code 1921 for a loop of links.
    virtual std::string followLinks(const std::string &path) = 0;
    // What this system can do (see FileSystemCapabilities).
    virtual FileSystemCapabilities capabilities() = 0;
    // Holds the folder that holds path (the folder part of path, or the current folder for a
    // bare name) until the returned object goes; see Folder. A folder that may not be read is
    // refused with code 5, a missing one with code 2 or 3.
    virtual std::unique_ptr<Folder> holdFolderOf(const std::string &path) = 0;

    bool fileExists(const std::string &path);
    std::optional<FileIdentity> identityOf(const std::string &path);
    std::optional<FileIdentity> identityOfName(const std::string &path);
    bool isOwnRegularFile(const std::string &path);
    bool mayRemove(const std::string &path);
    std::vector<std::string> pathsStartingWith(const std::string &prefix);
    bool isHeld(const std::string &path);
    bool remove(const std::string &path);
    // from and to in one folder.
    void rename(const std::string &from, const std::string &to);
    void replace(const std::string &from, const std::string &to);
    void exchange(const std::string &a, const std::string &b);
    void link(const std::string &from, const std::string &to);
    void syncFolder(const std::string &path);
    std::unique_ptr<File> openLog(const std::string &path);
    std::unique_ptr<File> openForReading(const std::string &path);
    std::unique_ptr<File> createNew(const std::string &path);
    // In the folder of besidePath.
    std::unique_ptr<File> createUnnamed(const std::string &besidePath);

protected:
    FileSystem() = default;
    FileSystem(const FileSystem &) = delete;
    FileSystem &operator=(const FileSystem &) = delete;
};

// The operating system's file system.
FileSystem &systemFileSystem();

} // namespace zentu
