#pragma once

#include <utility>
#include <vector>

namespace zentu::test {

// Makes each listed system call (its number, as SYS_...) fail with its errno value in this process
// from now on, as a file system without it would answer; for a child process (ChildProcess),
// since it cannot be undone. False when the system does not let the process filter its calls.
bool refuseSystemCalls(const std::vector<std::pair<long, int>> &calls);

} // namespace zentu::test
