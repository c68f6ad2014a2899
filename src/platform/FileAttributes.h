#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zentu {

// A file's extended attributes by name ("user.comment", "system.posix_acl_access" for its
// access ACL, "security.selinux" for its SELinux label), each with its value as the system
// gives it.
using ExtendedAttributes = std::map<std::string, std::vector<std::uint8_t>>;

// What a corrected log takes over from the log it replaces. Systems without these notions
// (Windows, where a new file inherits its folder's access rules) leave them empty and ignore
// them.
struct FileAttributes {
    std::uint32_t permissions = 0; // the rwx bits, set-user-ID, set-group-ID and sticky (07777)
    std::int64_t owner = -1;       // user id, or -1 for none
    std::int64_t group = -1;       // group id, or -1 for none
    ExtendedAttributes extended;   // the extended attributes, ACLs among them
};

} // namespace zentu
