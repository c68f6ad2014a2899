#pragma once

#include <cstdint>

namespace zentu::test {

// Makes one system call (its number, as SYS_...) fail with error in this process from now on,
// unless its argument number argument (from 0) is allowed, as a file system that takes only some
// values would answer (FAT, say, which keeps only the modes it can show); for a child process
// (ChildProcess), since it cannot be undone. Only the low 32 bits of the argument are compared.
// False when the system does not let the process filter its calls.
bool refuseSystemCallUnless(long number, int error, unsigned argument, std::uint32_t allowed);

} // namespace zentu::test
