/*
 * Closes the owned handle, reporting failure only from close().
 */
#include "ScopedHandle.h"

#include "WindowsApi.h"

namespace zentu {

void ScopedHandle::reset(void *handle) noexcept {
    if (valid())
        ::CloseHandle(m_handle);
    m_handle = handle;
}

bool ScopedHandle::close() noexcept {
    if (!valid())
        return true;
    // Released first, so the destructor cannot close it again.
    return ::CloseHandle(release()) != 0;
}

} // namespace zentu
