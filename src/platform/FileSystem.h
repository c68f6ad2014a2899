#pragma once

#include "File.h"
#include "FileSystemCapabilities.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentu {

// The file operations the tool uses. Paths are 8-bit strings passed on exactly as given: nothing
// is trimmed, unquoted or resolved, and a relative path is relative to the current folder.
// Every failing call raises EInOutError, except those that answer a question and remove(), which
// never raise unless they say so.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // True when the system takes a path this long, with a last name part this long.
    virtual bool pathFits(const std::string &path) = 0;
    // True only when something other than a folder is at the path. Raises when the system cannot
    // tell (a failing disk), where it says so, rather than answer "no" for a file it did not see.
    virtual bool fileExists(const std::string &path) = 0;
    // Which file the path leads to, following links; nothing when there is none. Raises when
    // the system cannot tell (a folder that may not be searched, a failing disk).
    virtual std::optional<FileIdentity> identityOf(const std::string &path) = 0;
    // Which entry the name itself is, not following a link: two hard links of one file have one
    // identity, a symbolic link has its own. Nothing when there is none; never raises.
    virtual std::optional<FileIdentity> identityOfName(const std::string &path) = 0;
    // True when the name itself, not following a link, is a regular file that the process's
    // user owns (on a system without owners, a regular file). Never raises.
    virtual bool isOwnRegularFile(const std::string &path) = 0;
    // True when the folder of path lets this process remove or move the entry at path as far as
    // ownership goes: a sticky folder (mode 1777) lets only the owner of the entry, the owner of
    // the folder and the administrator do it. Says nothing of the folder's permission bits.
    // Never raises; false when it cannot tell.
    virtual bool mayRemove(const std::string &path) = 0;
    // Where a symbolic link at path leads: every link followed in turn, a relative target read
    // from the folder of its link, up to the last name that is not a link (which need not
    // exist); path itself when it is no link. Only the last name part is followed: the folders
    // on the way are left as they are. Raises code 1921 for a loop of links.
    virtual std::string followLinks(const std::string &path) = 0;
    // The paths of the entries in the folder of prefix whose path starts with prefix, in no
    // order; nothing when the folder cannot be read. Never raises.
    virtual std::vector<std::string> pathsStartingWith(const std::string &prefix) = 0;
    // True when a file at the path is held by a conversion (see openLog), in this process or
    // another.
    virtual bool isHeld(const std::string &path) = 0;
    // Deletes the file at the path; false when that failed.
    virtual bool remove(const std::string &path) = 0;
    // Moves from to to; refuses a target that exists, of any kind, with code 183.
    virtual void rename(const std::string &from, const std::string &to) = 0;
    // Moves from to to in one step that replaces a file at to: at every instant to names either
    // the file it named before or the one from from.
    virtual void replace(const std::string &from, const std::string &to) = 0;
    // Swaps the files at a and b in one step: at every instant each name leads to the file it
    // led to before or to the other one, so that whatever was displaced is still at hand under
    // the other name. Both must exist (code 2 otherwise). Raises code 50 (not supported) where
    // the system or the file system has no such step.
    virtual void exchange(const std::string &a, const std::string &b) = 0;
    // What this system can do (see FileSystemCapabilities).
    virtual FileSystemCapabilities capabilities() = 0;
    // Gives the file at from a second name, to (a hard link; a symbolic link at from is linked
    // itself). Refuses a name that exists with code 183; where the file system has no hard
    // links, raises code 50 (not supported).
    virtual void link(const std::string &from, const std::string &to) = 0;
    // Makes the entries of the folder that holds path durable: a move or a new file in it
    // survives a power cut once this returns.
    virtual void syncFolder(const std::string &path) = 0;

    // Opens an existing log for a conversion, to read it and flush it, held by this run until
    // closed, wherever File::moveTo moves it. While it is held:
    //  - a second openLog of the file, in this process or another, fails with code 32 (sharing
    //    violation), and isHeld says true;
    //  - openForReading of it succeeds, on every system, but while File::beginExclusive holds
    //    it: other programs may read a log while it is converted, and a check of it reads what
    //    the log holds.
    // What else other programs may do with it meanwhile is each system's own (see its back
    // end). Anything but a regular file (a folder, a device, a pipe) is refused with code 5 and
    // is never opened in a way that could block.
    virtual std::unique_ptr<File> openLog(const std::string &path) = 0;
    // Opens an existing regular file for reading only, with the same refusals as openLog; never
    // blocks. It holds nothing: it is shared for reading, writing and deletion, so that it
    // keeps no conversion from holding the file and a conversion's hold keeps it from reading
    // only while the conversion has the file to itself. A conversion that asks for that
    // (File::beginExclusive) while it is open counts it as another program's handle.
    virtual std::unique_ptr<File> openForReading(const std::string &path) = 0;
    // Creates a new file for reading and writing that only its owner may read, refusing a
    // name that exists, of any kind, with code 183. The file is held until it is closed: isHeld
    // says so and a conversion that removes leftovers leaves it alone.
    virtual std::unique_ptr<File> createNew(const std::string &path) = 0;
    // Creates a new file like createNew, in the folder of besidePath but without a name, so
    // that nothing is left of it if the process ends before File::linkTo names it. Raises code
    // 50 (not supported) where the system or file system has no such files.
    virtual std::unique_ptr<File> createUnnamed(const std::string &besidePath) = 0;

protected:
    FileSystem() = default;
    FileSystem(const FileSystem &) = delete;
    FileSystem &operator=(const FileSystem &) = delete;
};

// The operating system's file system.
FileSystem &systemFileSystem();

} // namespace zentu
