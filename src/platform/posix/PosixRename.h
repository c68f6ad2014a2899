#pragma once

namespace zentu {

// Moves from to to, both names in the folder of descriptor folder (or paths, with AT_FDCWD),
// refusing a target that exists, of any kind; returns 0 or the errno value. rename(2) alone
// would replace the target. Where the system has no such move (some FUSE file systems), a hard
// link and the removal of the old name stand in for it, and where that cannot be, or would not
// keep the file's identity, a look at the target and a rename: then a target made between the
// two is replaced.
int renameNoReplace(int folder, const char *from, const char *to);

// Swaps the entries a and b of the folder of descriptor folder in one step (renameat2's
// RENAME_EXCHANGE); returns 0 or the errno value. Where the build has no such call, ENOSYS, as
// the kernel says when it has none either.
int exchangeNames(int folder, const char *a, const char *b);

// True when the build has the call of exchangeNames; the kernel or the file system may still
// refuse it (EINVAL, ENOSYS, EOPNOTSUPP).
bool hasExchangeOfNames();

} // namespace zentu
