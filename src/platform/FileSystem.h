#pragma once

#include "File.h"

#include <memory>
#include <optional>
#include <string>

namespace zentu {

// The file operations the tool uses. Paths are 8-bit strings passed on exactly as given: nothing
// is trimmed, unquoted or resolved, and a relative path is relative to the current folder.
// Every failing call raises EInOutError, except those that answer a question and remove(), which
// never raise.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // True when the system takes a path this long, with a last name part this long.
    virtual bool pathFits(const std::string &path) = 0;
    // True only when something other than a folder is at the path.
    virtual bool fileExists(const std::string &path) = 0;
    // Which file the path leads to, following links; nothing when there is none.
    virtual std::optional<FileIdentity> identityOf(const std::string &path) = 0;
    // True when a file at the path is held by a conversion (see openLog), in this process or
    // another.
    virtual bool isHeld(const std::string &path) = 0;
    // Deletes the file at the path; false when that failed.
    virtual bool remove(const std::string &path) = 0;
    // Moves from to to; refuses a target that exists, of any kind, with code 183.
    virtual void rename(const std::string &from, const std::string &to) = 0;
    // Makes the entries of the folder that holds path durable: a move or a new file in it
    // survives a power cut once this returns.
    virtual void syncFolder(const std::string &path) = 0;

    // Opens an existing log for a conversion: for reading and writing, shared with other
    // programs for reading and writing but not for deletion, and held by this run until closed,
    // wherever File::moveTo moves it. While it is held:
    //  - a second openLog of the file, in this process or another, fails with code 32 (sharing
    //    violation), and isHeld says true;
    //  - openForReading of it succeeds, on every system: other programs may read a log while it
    //    is converted, and a check of it reads what the log holds;
    //  - on systems that enforce it (Windows), other programs may not delete or rename it.
    // Anything but a regular file (a folder, a device, a pipe) is refused with code 5 and is
    // never opened in a way that could block.
    virtual std::unique_ptr<File> openLog(const std::string &path) = 0;
    // Opens an existing regular file for reading only, with the same refusals as openLog; never
    // blocks. It holds nothing: it is shared for reading, writing and deletion, so that neither
    // it keeps a conversion from holding and moving the file nor a conversion's hold keeps it
    // from reading.
    virtual std::unique_ptr<File> openForReading(const std::string &path) = 0;
    // Creates a new file for reading and writing that only its owner may read, refusing a
    // name that exists, of any kind, with code 183.
    virtual std::unique_ptr<File> createNew(const std::string &path) = 0;

protected:
    FileSystem() = default;
    FileSystem(const FileSystem &) = delete;
    FileSystem &operator=(const FileSystem &) = delete;
};

// The operating system's file system.
FileSystem &systemFileSystem();

} // namespace zentu
