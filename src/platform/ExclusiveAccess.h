#pragma once

namespace zentu {

// The answer to File::beginExclusive.
enum class ExclusiveAccess {
    Granted,       // no other program has the file open, and none may open it until it ends
    OpenElsewhere, // another program has the file open right now
    NotSupported,  // the system or file system cannot tell (no leases, or not the file's owner)
    // No lease could be had, but the system showed the open files of every process and no other
    // program has the file open right now; nothing keeps one from opening it later.
    NoOtherOpenSeen,
};

} // namespace zentu
