#pragma once

#include "ExclusiveAccess.h"
#include "FileIdentity.h"

#include <string>

namespace zentu {

// Looks through the open files of every process that the system lists under processes (its
// /proc), as fuser does, for the file open for writing, leaving out this process's own: a
// descriptor that only reads it is nobody's writing (its "fdinfo" says how it was opened; one
// whose fdinfo cannot be read counts as writing). OpenElsewhere when one has it open so;
// NoOtherOpenSeen when the open files of every process could be read and none has it;
// NotSupported when the system cannot tell: no such listing, one that hides processes (it does
// not show process 1), or a process whose open files may not be read (another user's, unless
// this process may look at every process, as root may).
ExclusiveAccess otherWritersOf(const FileIdentity &file, const std::string &processes = "/proc");

} // namespace zentu
