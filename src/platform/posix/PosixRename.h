#pragma once

namespace zentu {

// Moves from to to, refusing a target that exists, of any kind; returns 0 or the errno value.
// rename(2) alone would replace the target.
int renameNoReplace(const char *from, const char *to);

} // namespace zentu
