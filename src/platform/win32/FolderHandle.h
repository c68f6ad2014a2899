#pragma once

#include "ScopedHandle.h"

#include <string>

namespace zentu {

// The handle of a held folder and the path it was held by, shared by the folder and every file
// opened in it, so that each acts on that one folder (see Folder and Win32Folder).
class FolderHandle {
public:
    // Opens the folder that holds path; raises the system's failure, code 3 for something that
    // is no folder (a file, a device).
    explicit FolderHandle(const std::string &path);

    void *get() const noexcept { return m_handle.get(); }
    // False for a folder that this process may list but not add names to (or that another
    // program holds sharing no writing): its handle has no write access, so it cannot be flushed
    // either.
    bool writable() const noexcept { return m_writable; }
    // The folder's path, as Folder::path gives it.
    const std::string &path() const noexcept { return m_path; }
    // The last name part of path, a path in this folder: "." for the folder itself (a path that
    // ends in a separator). Raises code 87 for a path whose folder part is not this folder's.
    std::string nameOf(const std::string &path) const;
    // path itself, once nameOf found it in this folder: what the 8-bit calls that take only
    // paths are given.
    const std::string &checked(const std::string &path) const;

private:
    ScopedHandle m_handle;
    std::string m_prefix; // the folder part of the path it was held by, separator included
    std::string m_path;
    bool m_writable = true;
};

} // namespace zentu
