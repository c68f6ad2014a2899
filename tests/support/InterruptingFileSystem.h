#pragma once

#include "FailingFileSystem.h"

#include <functional>
#include <string>
#include <vector>

namespace zentu::test {

// A file system over a real one that interrupts its caller right after its Nth operation. By
// default the process dies there, with _Exit and no clean-up of any kind, as on a kill or a
// power cut; a test may interrupt otherwise (ask for a stop, start a second conversion). Every
// call that FailingFileSystem counts counts, on the file system and on every file it handed out;
// a call that fails counts too.
// Nothing is made to fail.
class InterruptingFileSystem final : public FailingFileSystem {
public:
    // The exit status of a process that died.
    static constexpr int CrashExitCode = 86;

    // interruptAfter counts from 1; 0 never interrupts, for counting the operations of a clean
    // run. interruption runs after the operation, even one that failed, and must not throw;
    // none ends the process.
    InterruptingFileSystem(FileSystem &target, int interruptAfter,
                           std::function<void()> interruption = {});

    // The names of the operations so far, in order, the one under way included.
    std::vector<std::string> operationNames() const;
};

} // namespace zentu::test
