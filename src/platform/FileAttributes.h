#pragma once

#include <cstdint>

namespace zentu {

// What a corrected log takes over from the log it replaces. Systems without these notions
// (Windows, where a new file inherits its folder's access rules) leave them at zero and ignore
// them.
struct FileAttributes {
    std::uint32_t permissions = 0; // the nine rwx bits
    std::int64_t owner = -1;       // user id, or -1 for none
    std::int64_t group = -1;       // group id, or -1 for none
};

} // namespace zentu
