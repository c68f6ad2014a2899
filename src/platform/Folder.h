#pragma once

#include "File.h"
#include "FileIdentity.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentu {

// A folder held for as long as this object lives (FileSystem::holdFolderOf): every operation acts
// on the folder that was found when it was held, through its handle, whatever is done to the path
// it was found by meanwhile (a link on the way swapped, the folder moved or replaced). The names
// it takes are paths in this folder as the caller knows them ("logs/cq.log" for the folder
// "logs"): their folder part must be the held folder's path exactly as it was given (code 87
// otherwise), and only their last part is used. A path that ends in a separator names the folder
// itself. Files opened here move and link within this folder (File::moveTo, File::linkTo).
//
// Every failing call raises EInOutError, except those that say otherwise.
class Folder {
public:
    virtual ~Folder() = default;

    // The folder's path as it was given: the folder part of the path it was held for.
    virtual const std::string &path() const = 0;

    // True only when something other than a folder is at the name itself (a link counts, even
    // one that leads nowhere or to a folder). Raises when the system cannot tell (a failing
    // disk), rather than answer "no" for a file it did not see.
    virtual bool fileExists(const std::string &path) = 0;
    // Which file the name leads to, following a link there; nothing when there is none. Raises
    // when the system cannot tell.
    virtual std::optional<FileIdentity> identityOf(const std::string &path) = 0;
    // Which entry the name itself is, not following a link: two hard links of one file have one
    // identity, a symbolic link has its own. Nothing when there is none; never raises.
    virtual std::optional<FileIdentity> identityOfName(const std::string &path) = 0;
    // True when the name itself, not following a link, is a regular file that the process's
    // user owns (on a system without owners, a regular file). Never raises.
    virtual bool isOwnRegularFile(const std::string &path) = 0;
    // True when the folder lets this process remove or move the entry at path as far as
    // ownership goes: a sticky folder (mode 1777) lets only the owner of the entry, the owner of
    // the folder and the administrator do it. Says nothing of the folder's permission bits.
    // False when there is no such entry; raises when the system cannot tell.
    virtual bool mayRemove(const std::string &path) = 0;
    // Raises, as a failure of the folder, when this process may not add, move or remove names
    // in it at all: its permissions (code 5), or a flag that keeps it from changing (immutable
    // or append-only; code 5 with the system's words). A read-only file system is left to the
    // first change, which says so.
    virtual void checkChangeable() = 0;
    // The paths of the entries whose path starts with prefix (a path in this folder), in no
    // order; nothing when the folder cannot be read. Never raises.
    virtual std::vector<std::string> pathsStartingWith(const std::string &prefix) = 0;
    // True when a file at the name is held by a conversion (see openLog), in this process or
    // another. Never raises.
    virtual bool isHeld(const std::string &path) = 0;

    // Deletes the entry at the name; false when that failed.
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
    // Gives the file at from a second name, to (a hard link; a symbolic link at from is linked
    // itself). Refuses a name that exists with code 183; where the file system has no hard
    // links, raises code 50 (not supported). A link the system refuses for this file alone (one
    // the system protects, or one with as many names as it may have) is code 5 or 1142, not 50.
    virtual void link(const std::string &from, const std::string &to) = 0;
    // Makes the folder's entries durable: a move or a new name in it survives a power cut once
    // this returns.
    virtual void sync() = 0;

    // Opens an existing log for a conversion, to read it and flush it, held by this run until
    // closed, wherever File::moveTo moves it. A name that is a symbolic link is refused with
    // code 32 (the links were followed before the folder was held: another program put it
    // there). While it is held:
    //  - a second openLog of the file, in this process or another, fails with code 32 (sharing
    //    violation), and isHeld says true;
    //  - openForReading of it succeeds, on every system, File::beginExclusive or not: other
    //    programs may read a log while it is converted, and a check of it reads what the log
    //    holds.
    // What else other programs may do with it meanwhile is each system's own (see its back
    // end). A log that may not be written is refused with code 5. Anything but a regular file
    // (a folder, a device, a pipe) is refused with code 5 and is never opened in a way that could
    // block.
    virtual std::unique_ptr<File> openLog(const std::string &path) = 0;
    // Opens an existing regular file for reading only, with the same refusals as openLog but
    // for a link, which it follows; never blocks. It holds nothing: it keeps no conversion from
    // holding the file, nor from having it to itself as far as writers go.
    virtual std::unique_ptr<File> openForReading(const std::string &path) = 0;
    // Creates a new file for reading and writing that only its owner may read, refusing a name
    // that exists, of any kind, with code 183. The file is held until it is closed: isHeld says
    // so and a conversion that removes leftovers leaves it alone. A failure leaves no name.
    virtual std::unique_ptr<File> createNew(const std::string &path) = 0;
    // Creates a new file like createNew, in this folder but without a name, so that nothing is
    // left of it if the process ends before File::linkTo names it. Raises code 50 (not
    // supported) where the system or file system has no such files.
    virtual std::unique_ptr<File> createUnnamed() = 0;

protected:
    Folder() = default;
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
};

} // namespace zentu
