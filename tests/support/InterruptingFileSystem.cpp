/*
 * Sets up a failing file system that never fails and does its own work in the function run after
 * each operation.
 */
#include "InterruptingFileSystem.h"

#include "IoErrorCode.h"

#include <cstdlib>
#include <utility>

namespace zentu::test {

InterruptingFileSystem::InterruptingFileSystem(FileSystem &target, int interruptAfter,
                                               std::function<void()> interruption)
    : FailingFileSystem(target, 0, IoErrorCode::GeneralFailure, Mode::Once,
                        [interruptAfter, interruption = std::move(interruption)](int number) {
                            // The number is the count of operations so far: with interruptAfter 3,
                            // operations 1 and 2 pass and the third interrupts. Later ones pass
                            // again, as only equality counts.
                            if (number != interruptAfter)
                                return;
                            if (!interruption)
                                std::_Exit(CrashExitCode);
                            // This runs inside a destructor, where an exception would end in
                            // std::terminate.
                            interruption();
                        }) {}

std::vector<std::string> InterruptingFileSystem::operationNames() const {
    std::vector<std::string> names;
    for (const Operation &operation : operations())
        names.push_back(operation.name);
    return names;
}

} // namespace zentu::test
