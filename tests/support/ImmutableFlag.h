#pragma once

#include <string>

namespace zentu::test {

// The immutable flag of the file or folder at path (chattr +i), or its append-only flag (chattr
// +a), cleared when the object goes, so that the folder holding the file can be removed.
struct ImmutableFlag {
    std::string path;
    bool appendOnly = false;

    // Sets or clears the flag; false where the file system takes no such flag or the process may
    // not set it (it takes a privileged process).
    bool set(bool on);
    ~ImmutableFlag();
};

} // namespace zentu::test
