#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>

namespace zentu {

// The names in a folder, read one at a time through a directory handle that it owns and closes
// when it goes. An open or a read that a signal interrupts is made again.
class DirectoryListing {
public:
    // Opens the folder at path, relative to the folder of descriptor at when path is relative.
    explicit DirectoryListing(const std::string &path, int at = AT_FDCWD);
    ~DirectoryListing();
    DirectoryListing(const DirectoryListing &) = delete;
    DirectoryListing &operator=(const DirectoryListing &) = delete;

    bool isOpen() const noexcept { return m_handle != nullptr; }
    // The errno value of a failed open or read; 0 when there was none.
    int error() const noexcept { return m_error; }
    // The descriptor of the open folder, for calls relative to it.
    int descriptor() const noexcept;
    // The next name other than "." and "..", or nothing at the end or when reading failed (see
    // error()).
    std::optional<std::string> next();

private:
    DIR *m_handle = nullptr;
    int m_error = 0;
};

} // namespace zentu
