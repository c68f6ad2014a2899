/*
 * Changes one inode flag through the file system's ioctls, opening the path anew each time.
 */
#include "ImmutableFlag.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace zentu::test {

bool ImmutableFlag::set(bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    const int flag = appendOnly ? FS_APPEND_FL : FS_IMMUTABLE_FL;
    int flags = 0;
    // Reads the present flags first, so that the others survive; the comma expression runs only if
    // that worked.
    const bool done =
        fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
        ((flags = on ? flags | flag : flags & ~flag), ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0)
        ::close(fd);
    return done;
}

ImmutableFlag::~ImmutableFlag() {
    set(false);
}

} // namespace zentu::test
