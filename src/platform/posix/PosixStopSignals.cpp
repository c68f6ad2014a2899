#include "StopRequest.h"
#include "StopSignals.h"

#include <array>
#include <csignal>
#include <unistd.h>

namespace zentu {

namespace {

constexpr std::array<int, 3> StopSignalNumbers = {SIGINT, SIGTERM, SIGHUP};

// The handling each signal had before; one guard at a time.
std::array<struct sigaction, StopSignalNumbers.size()> earlierActions;
std::array<bool, StopSignalNumbers.size()> caught{};

extern "C" void onStopSignal(int signal) {
    requestStop(signal);
}

} // namespace

StopSignals::StopSignals() {
    clearStopRequest();
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : StopSignalNumbers)
        sigaddset(&action.sa_mask, signal);
    // Not restarting: a call that a signal interrupts returns. The file layer calls again
    // (retryOnInterrupt), and the copy looks at the request before every record; anything else
    // the process waits on is left to end by the signal once the guard is released.
    action.sa_flags = 0;
    for (std::size_t i = 0; i < StopSignalNumbers.size(); ++i) {
        caught[i] = false;
        if (::sigaction(StopSignalNumbers[i], nullptr, &earlierActions[i]) != 0 ||
            earlierActions[i].sa_handler == SIG_IGN)
            continue;
        caught[i] = ::sigaction(StopSignalNumbers[i], &action, nullptr) == 0;
    }
    m_held = true;
}

StopSignals::~StopSignals() {
    release();
}

void StopSignals::release() noexcept {
    if (!m_held)
        return;
    m_held = false;
    for (std::size_t i = 0; i < StopSignalNumbers.size(); ++i) {
        if (caught[i])
            ::sigaction(StopSignalNumbers[i], &earlierActions[i], nullptr);
        caught[i] = false;
    }
}

void StopSignals::endProcessIfStopped() noexcept {
    const int signal = stopRequest();
    if (signal == 0)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Not reached: the signal's default action ends the process.
    ::_exit(128 + signal);
}

} // namespace zentu
