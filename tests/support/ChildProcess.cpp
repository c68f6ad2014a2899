/*
 * Forks a child that runs a function and sends its text back through a pipe. The constructor forks
 * and keeps the read end, wait() reads until the text ends and then reaps the child, and the
 * destructor kills and reaps one that is still unreaped. runInChild() chains these steps and
 * accepts only exit code 0.
 */
#include "ChildProcess.h"

#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace zentu::test {

namespace {

bool writeAll(int fd, const std::string &text) {
    const char *at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // One write may take only part of the text: of 100 bytes with 60 taken, at moves on by 60
        // and left becomes 40.
        const ssize_t n = ::write(fd, at, left);
        if (n <= 0)
            return false;
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool ChildProcess::Ending::exitedWith(int code) const {
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

ChildProcess::ChildProcess(const std::function<std::string()> &body) {
    int channel[2];
    if (::pipe(channel) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = ::fork();
    if (m_pid < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        ::close(channel[0]);
        std::string text;
        try {
            text = body();
        } catch (const std::exception &error) {
            text = std::string("exception: ") + error.what();
        }
        // _exit: the child must not run the parent's exit handlers or flush its buffers.
        ::_exit(writeAll(channel[1], text) ? 0 : 2);
    }
    ::close(channel[1]);
    // The parent's copy of the write end is closed by now; while it stayed open, the read in
    // wait() would never see the end of the text.
    m_channel = channel[0];
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_channel >= 0)
        ::close(m_channel);
}

ChildProcess::Ending ChildProcess::wait() {
    Ending ending;
    char buffer[256];
    ssize_t n;
    // Reading comes before waitpid: a child whose text is larger than the pipe holds blocks until
    // it is read, and would never exit.
    while ((n = ::read(m_channel, buffer, sizeof buffer)) > 0)
        ending.text.append(buffer, static_cast<std::size_t>(n));
    ::close(m_channel);
    m_channel = -1;
    if (::waitpid(m_pid, &ending.status, 0) != m_pid)
        throw std::runtime_error("waitpid failed");
    // The pid is reaped and may be given to another process, so the destructor must not signal it.
    m_pid = -1;
    return ending;
}

std::string runInChild(const std::function<std::string()> &body) {
    ChildProcess child(body);
    const ChildProcess::Ending ending = child.wait();
    if (!ending.exitedWith(0))
        throw std::runtime_error("child process did not end normally, status " +
                                 std::to_string(ending.status));
    return ending.text;
}

} // namespace zentu::test
