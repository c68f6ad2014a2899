#include "StandardDescriptors.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zentu {

void ensureStandardDescriptors() noexcept {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is fd, since those below it are open by now.
        const int opened = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY));
        if (opened == fd)
            continue;
        if (opened < 0 || ::dup2(opened, fd) != fd)
            ::_exit(1);
        ::close(opened);
    }
}

void ignoreBrokenPipes() noexcept {
    std::signal(SIGPIPE, SIG_IGN);
}

void ignoreFileSizeLimitSignal() noexcept {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace zentu
