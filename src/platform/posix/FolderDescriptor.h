#pragma once

#include "UniqueDescriptor.h"

#include <string>

namespace zentu {

// The descriptor of a held folder and the path it was held by, shared by the folder and every
// file opened in it, so that each acts on that one folder (see Folder).
class FolderDescriptor {
public:
    // Opens the folder that holds path; raises the system's failure.
    explicit FolderDescriptor(const std::string &path);

    int get() const noexcept { return m_fd.get(); }
    // False for a folder that may be searched but not read, held by its path alone.
    bool readable() const noexcept { return m_readable; }
    // The folder's path, as Folder::path gives it.
    const std::string &path() const noexcept { return m_path; }
    // The last name part of path, a path in this folder: "." for the folder itself (a path that
    // ends in a separator). Raises code 87 for a path whose folder part is not this folder's.
    std::string nameOf(const std::string &path) const;

private:
    UniqueDescriptor m_fd;
    std::string m_prefix; // the folder part of the path it was held by, separator included
    std::string m_path;
    bool m_readable = true;
};

} // namespace zentu
