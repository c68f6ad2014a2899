#pragma once

#include <utility>

namespace zentu {

// Owns a Win32 handle from CreateFileA and friends and closes it when it goes. Kept as void *,
// so that users of this header need not include <windows.h>; INVALID_HANDLE_VALUE means none.
class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(void *handle) : m_handle(handle) {}
    ScopedHandle(ScopedHandle &&other) noexcept : m_handle(other.release()) {}
    ScopedHandle &operator=(ScopedHandle &&other) noexcept {
        reset(other.release());
        return *this;
    }
    ScopedHandle(const ScopedHandle &) = delete;
    ScopedHandle &operator=(const ScopedHandle &) = delete;
    ~ScopedHandle() { reset(); }

    void *get() const noexcept { return m_handle; }
    bool valid() const noexcept { return m_handle != invalid(); }
    explicit operator bool() const noexcept { return valid(); }

    // Closes the handle held, if any, without telling whether that failed, and holds handle.
    void reset(void *handle = invalid()) noexcept;
    // Gives up the handle without closing it.
    void *release() noexcept { return std::exchange(m_handle, invalid()); }
    // Closes the handle held, if any; false when the system reported a failure.
    bool close() noexcept;

    // INVALID_HANDLE_VALUE.
    static void *invalid() noexcept { return reinterpret_cast<void *>(-1); }

private:
    void *m_handle = invalid();
};

} // namespace zentu
