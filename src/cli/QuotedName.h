#pragma once

#include <string>

namespace zentu {

// A log's name as the companion prints it. A name with a control character (a line break, a
// tab, an escape...) is quoted as a POSIX shell reads it, the way GNU tools quote such names:
// the printable parts in single quotes and the control characters in $'...' with their
// escapes, so "a<line break>b" is printed as 'a'$'\n''b' and every log stays on one line.
// Any other name is printed as it is.
std::string quotedName(const std::string &name);

} // namespace zentu
