#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace zentu::test {

// A forked child process that runs body and sends back the text it returns. Limits, filters and
// identities the child takes on do not reach the caller. An exception inside body comes back as
// text starting with "exception: ". Several children may run at once.
class ChildProcess {
public:
    // How the child ended: the text it sent and its status as waitpid reports it.
    struct Ending {
        std::string text;
        int status = 0;

        // True when the child called _exit(code) or returned from body (code 0).
        bool exitedWith(int code) const;
    };

    // Throws std::runtime_error when the child cannot be started.
    explicit ChildProcess(const std::function<std::string()> &body);
    // Kills a child that was not waited for.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Waits for the child to end; call once.
    Ending wait();

private:
    pid_t m_pid = -1;
    int m_channel = -1;
};

// Runs body in a child process and returns the text it returned there. Throws
// std::runtime_error when the child cannot be started or does not end normally.
std::string runInChild(const std::function<std::string()> &body);

} // namespace zentu::test
