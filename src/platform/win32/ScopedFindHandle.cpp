/*
 * Ends the owned search on destruction, unless its handle is INVALID_HANDLE_VALUE.
 */
#include "ScopedFindHandle.h"

#include "WindowsApi.h"

namespace zentu {

ScopedFindHandle::~ScopedFindHandle() {
    if (valid())
        ::FindClose(m_handle);
}

} // namespace zentu
