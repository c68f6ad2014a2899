#pragma once

#include <string>
#include <vector>

namespace zentu {

// The companion as a process, around CommandLineTool: makes the standard descriptors safe,
// writes through StandardStreamBuffer, and tells a failed write or close of standard output
// ("convert-from-zentu: write error: No space left on device") with exit status 1. After a
// stop request (a signal) it ends by that signal once the log is safe. Takes the arguments after
// the program's name (see CommandLineTool::run for inexact); returns the exit status.
int companionMain(const std::vector<std::string> &arguments, const std::vector<bool> &inexact = {});

} // namespace zentu
