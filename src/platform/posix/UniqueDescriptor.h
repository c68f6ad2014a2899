#pragma once

#include <unistd.h>
#include <utility>

namespace zentu {

// Owns a file descriptor and closes it when it goes, without reporting: for descriptors that are
// only read, locked or asked about, whose close cannot lose data. Interrupted, a close has closed
// the descriptor all the same on Linux, so it is never called twice.
class UniqueDescriptor {
public:
    UniqueDescriptor() = default;
    explicit UniqueDescriptor(int fd) noexcept : m_fd(fd) {}
    ~UniqueDescriptor() { reset(); }
    UniqueDescriptor(UniqueDescriptor &&other) noexcept : m_fd(other.release()) {}
    UniqueDescriptor &operator=(UniqueDescriptor &&other) noexcept {
        if (this != &other) {
            reset();
            m_fd = other.release();
        }
        return *this;
    }
    UniqueDescriptor(const UniqueDescriptor &) = delete;
    UniqueDescriptor &operator=(const UniqueDescriptor &) = delete;

    // The descriptor, or -1 for none.
    int get() const noexcept { return m_fd; }
    bool isOpen() const noexcept { return m_fd >= 0; }
    // Gives the descriptor up to the caller, who closes it from now on.
    int release() noexcept { return std::exchange(m_fd, -1); }
    void reset() noexcept {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

} // namespace zentu
