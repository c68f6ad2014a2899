#include "StopRequest.h"
#include "StopSignals.h"
#include "WindowsApi.h"

#include <csignal>

namespace zentu {

namespace {

// Set while no guard holds the console's events, so that a handler waiting for the log to be
// put back may return. Made once and never closed: a handler thread may still wait on it.
HANDLE released() {
    static const HANDLE event = ::CreateEventA(nullptr, TRUE, TRUE, nullptr);
    return event;
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        requestStop(SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
        requestStop(SIGBREAK);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The process ends when this returns: not before the log is back.
        requestStop(SIGTERM);
        ::WaitForSingleObject(released(), INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

StopSignals::StopSignals() {
    clearStopRequest();
    ::ResetEvent(released());
    m_held = ::SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
    if (!m_held)
        ::SetEvent(released());
}

StopSignals::~StopSignals() {
    release();
}

void StopSignals::release() noexcept {
    if (!m_held)
        return;
    m_held = false;
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    ::SetEvent(released());
}

void StopSignals::endProcessIfStopped() noexcept {
    if (stopRequest() == 0)
        return;
    // What the system's own handler ends a process with on Ctrl+C and the console's close.
    ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

} // namespace zentu
