#pragma once

#include <cerrno>

namespace zentu {

// Calls call() again for as long as it fails with EINTR, and returns its last result. A signal
// that the process handles (a stop request) interrupts slow system calls, and some file
// systems (network ones, FUSE) interrupt others too; none of them failed.
template <typename Call>
auto retryOnInterrupt(Call call) {
    for (;;) {
        const auto result = call();
        if (!(result == -1 && errno == EINTR))
            return result;
    }
}

} // namespace zentu
