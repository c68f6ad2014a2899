#pragma once

#include <compare>
#include <cstdint>

namespace zentu {

// Which file a name leads to: two names with the same identity are one file (hard links, or a
// symbolic link and its target).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;

    friend auto operator<=>(const FileIdentity &, const FileIdentity &) = default;
};

} // namespace zentu
