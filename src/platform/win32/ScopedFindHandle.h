#pragma once

namespace zentu {

// Owns a search handle from FindFirstFileA and ends the search when it goes.
class ScopedFindHandle {
public:
    explicit ScopedFindHandle(void *handle) : m_handle(handle) {}
    ScopedFindHandle(const ScopedFindHandle &) = delete;
    ScopedFindHandle &operator=(const ScopedFindHandle &) = delete;
    ~ScopedFindHandle();

    void *get() const noexcept { return m_handle; }
    // False when the search found nothing (INVALID_HANDLE_VALUE).
    bool valid() const noexcept { return m_handle != reinterpret_cast<void *>(-1); }

private:
    void *m_handle;
};

} // namespace zentu
