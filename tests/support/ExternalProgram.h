#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace zentu::test {

// A program of the system that a test runs, such as a file system's daemon, in a process of its
// own. Its standard output and error go to one buffer; its standard input is /dev/null. It gets
// SIGTERM when the thread that started it ends, for whatever reason, so that a daemon kept in the
// foreground never outlives the test that needed it.
class ExternalProgram {
public:
    // Starts argv[0], a full path, with argv. Throws std::runtime_error when it cannot.
    explicit ExternalProgram(const std::vector<std::string> &argv);
    // Ends it (stop) if it still runs.
    ~ExternalProgram();
    ExternalProgram(const ExternalProgram &) = delete;
    ExternalProgram &operator=(const ExternalProgram &) = delete;

    // True while it has not ended.
    bool running();
    // Waits up to patience for it to end by itself, then sends SIGTERM and waits as long again,
    // then SIGKILL. Its status as waitpid reports it.
    int stop(std::chrono::milliseconds patience = std::chrono::seconds(5));
    // What it printed so far.
    std::string output() const;

    // Runs argv to its end: its exit code (-1 where it did not exit normally) and what it
    // printed.
    static std::pair<int, std::string> run(const std::vector<std::string> &argv);
    // The full path of an installed program, searched for in PATH and the system's sbin folders
    // (absent from an ordinary user's PATH); "" where there is none.
    static std::string find(const std::string &name);

private:
    bool reap(int options);

    pid_t m_pid = -1;
    int m_status = 0;
    int m_output = -1;
};

} // namespace zentu::test
