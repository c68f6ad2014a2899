#pragma once

#include <string>

namespace zentu {

// A log's name as the companion prints it. A name with a control character (a line break, a
// tab, an escape, a C1 control such as CSI or NEL), a bidirectional mark or override that would
// show its text reordered, or bytes that are no UTF-8, is quoted as a POSIX shell reads it, the
// way GNU ls quotes such names: the printable parts in single quotes and the rest in $'...', one
// escape per byte, so "a<line break>b" is printed as 'a'$'\n''b', and every log stays on one
// line and shows its real name. Any other name is printed as it is. On Windows, where names are
// in the 8-bit code page, only the ASCII controls are quoted.
std::string quotedName(const std::string &name);

} // namespace zentu
