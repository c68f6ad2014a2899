#include "ChildProcess.h"

#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace zentu::test {

namespace {

bool writeAll(int fd, const std::string &text) {
    const char *at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n <= 0)
            return false;
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string runInChild(const std::function<std::string()> &body) {
    int channel[2];
    if (::pipe(channel) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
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
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("child process did not end normally, status " +
                                 std::to_string(status));
    return text;
}

} // namespace zentu::test
