#pragma once

#include "File.h"

#include <memory>
#include <string>

namespace zentu {

// The file operations the tool uses. Paths are 8-bit strings passed on exactly as given: nothing
// is trimmed, unquoted or resolved, and a relative path is relative to the current folder.
// Every failing call raises EInOutError, except the two tests and remove(), which never raise.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // True only when a file (not a folder) is at the path.
    virtual bool fileExists(const std::string &path) = 0;
    // True only when a folder is at the path.
    virtual bool directoryExists(const std::string &path) = 0;
    // Deletes the file at the path; false when that failed.
    virtual bool remove(const std::string &path) = 0;
    // Moves from to to; refuses a target that exists, of any kind, with code 183.
    virtual void rename(const std::string &from, const std::string &to) = 0;
    // Opens an existing file for reading and writing, shared with other programs for reading and
    // writing but not for deletion.
    virtual std::unique_ptr<File> openExisting(const std::string &path) = 0;
    // Opens an existing file for reading only, shared for reading and writing.
    virtual std::unique_ptr<File> openForReading(const std::string &path) = 0;
    // Creates a file for reading and writing, replacing any file of that name, shared for
    // reading and writing.
    virtual std::unique_ptr<File> create(const std::string &path) = 0;

protected:
    FileSystem() = default;
    FileSystem(const FileSystem &) = delete;
    FileSystem &operator=(const FileSystem &) = delete;
};

// The operating system's file system.
FileSystem &systemFileSystem();

} // namespace zentu
