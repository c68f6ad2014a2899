#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zentu::e2e {

// A program started in a folder, its output thrown away; killed when the object goes, should it
// still run.
class RunningProgram {
public:
    // Starts program with arguments; throws std::runtime_error when it cannot start.
    RunningProgram(const std::string &program, const std::string &folder,
                   const std::vector<std::string> &arguments = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    // Waits up to timeoutMs for the program to end: its exit code, -1 when a signal ended it,
    // nothing when it still runs.
    std::optional<int> waitForExit(int timeoutMs);

private:
    pid_t m_pid = -1;
};

} // namespace zentu::e2e
