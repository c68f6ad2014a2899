#pragma once

namespace zentu {

// The answer to File::beginExclusive.
enum class ExclusiveAccess {
    Granted,       // no other program has the file open, and none may open it until it ends
    OpenElsewhere, // another program has the file open right now
    NotSupported,  // the system or file system cannot tell (no leases, or not the file's owner)
};

} // namespace zentu
