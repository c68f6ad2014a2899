#include "StopRequest.h"

#include <atomic>

namespace zentu {

namespace {

// Lock-free, so that a signal handler may set it.
std::atomic<int> requestedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

} // namespace

void requestStop(int signal) noexcept {
    requestedSignal.store(signal, std::memory_order_relaxed);
}

int stopRequest() noexcept {
    return requestedSignal.load(std::memory_order_relaxed);
}

void clearStopRequest() noexcept {
    requestedSignal.store(0, std::memory_order_relaxed);
}

} // namespace zentu
