#pragma once

#include <compare>
#include <cstdint>

namespace zentu {

// What tells whether anybody wrote a file: its size and the times of its last modification and
// of its last change (of data or of the inode), in the system's finest unit. Two equal stamps
// taken a while apart mean nobody wrote the file in between; moving or linking the file changes
// only `changed`.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

} // namespace zentu
