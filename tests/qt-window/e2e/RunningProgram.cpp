/*
 * Forks and execs a program with standard input and output on /dev/null, and reaps it once: m_pid
 * stays positive until waitForExit has collected the status, and while it is positive the
 * destructor kills and reaps the child.
 */
#include "RunningProgram.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zentu::e2e {

RunningProgram::RunningProgram(const std::string &program, const std::string &folder,
                               const std::vector<std::string> &arguments) {
    // The pointers borrow from program and arguments, and the list is complete before the fork,
    // leaving the child little to do before execv.
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("cannot start " + program);
    if (m_pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        // A failure past the fork shows only as exit code 127 from waitForExit.
        if (null < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
}

RunningProgram::~RunningProgram() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::optional<int> RunningProgram::waitForExit(int timeoutMs) {
    if (m_pid <= 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // Once reaped, the pid may be reused, so the destructor must not signal it.
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace zentu::e2e
