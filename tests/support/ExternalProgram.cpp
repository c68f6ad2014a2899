/*
 * Starts a program with fork and exec, collects what it prints in an in-memory file and ends it
 * with growing force. Every wait goes through reap, which stores the status and clears m_pid once
 * the child is gone, so later calls neither wait for nor signal a process id that the system may
 * have given to another process.
 */
#include "ExternalProgram.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zentu::test {

ExternalProgram::ExternalProgram(const std::vector<std::string> &argv) {
    if (argv.empty())
        throw std::runtime_error("no program to run");
    // Unlike a pipe, it does not fill up and block a program while nobody reads. The copies made
    // by dup2 in the child stay open across the exec; this descriptor closes there.
    m_output = ::memfd_create("output", MFD_CLOEXEC);
    if (m_output < 0)
        throw std::runtime_error("memfd_create failed");
    std::vector<char *> arguments;
    for (const std::string &argument : argv)
        arguments.push_back(const_cast<char *>(argument.c_str()));
    arguments.push_back(nullptr);
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid < 0) {
        ::close(m_output);
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        // Only calls that are safe after a fork, up to the exec.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent ended before prctl took effect, its death signal would never come, so the
        // child gives up.
        if (::getppid() != parent)
            ::_exit(127);
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing < 0 || ::dup2(nothing, 0) < 0 || ::dup2(m_output, 1) < 0 ||
            ::dup2(m_output, 2) < 0)
            ::_exit(127);
        ::execv(arguments[0], arguments.data());
        ::_exit(127);
    }
}

ExternalProgram::~ExternalProgram() {
    if (m_pid > 0)
        stop(std::chrono::milliseconds(0));
    ::close(m_output);
}

bool ExternalProgram::reap(int options) {
    if (m_pid <= 0)
        return true;
    int status = 0;
    pid_t got;
    do
        got = ::waitpid(m_pid, &status, options);
    while (got < 0 && errno == EINTR);
    if (got == 0)
        return false;
    // A failed waitpid counts as ended too, with status -1.
    m_status = got == m_pid ? status : -1;
    m_pid = -1;
    return true;
}

bool ExternalProgram::running() {
    return !reap(WNOHANG);
}

int ExternalProgram::stop(std::chrono::milliseconds patience) {
    using namespace std::chrono_literals;
    // The first round, 0, sends nothing and only waits. With a patience of 0 no round sleeps:
    // SIGTERM is followed by SIGKILL unless the child has ended by then.
    for (const int signal : {0, SIGTERM, SIGKILL}) {
        if (signal != 0 && m_pid > 0)
            ::kill(m_pid, signal);
        if (signal == SIGKILL)
            break;
        for (auto waited = 0ms; waited < patience && running(); waited += 10ms)
            std::this_thread::sleep_for(10ms);
        if (!running())
            return m_status;
    }
    reap(0);
    return m_status;
}

std::string ExternalProgram::output() const {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        // Reads at its own offset, because the child writes through the same file position and a
        // plain read would move it.
        const ssize_t n = ::pread(m_output, buffer, sizeof buffer, at);
        if (n <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

std::pair<int, std::string> ExternalProgram::run(const std::vector<std::string> &argv) {
    ExternalProgram program(argv);
    program.reap(0);
    const int status = program.m_status;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, program.output()};
}

std::string ExternalProgram::find(const std::string &name) {
    const char *path = std::getenv("PATH");
    std::istringstream folders(std::string(path ? path : "") + ":/usr/sbin:/sbin:/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry in PATH would mean the current folder.
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace zentu::test
