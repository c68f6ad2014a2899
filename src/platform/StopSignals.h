#pragma once

namespace zentu {

// For as long as it lives, and until release(), turns the requests from outside that the
// process end into a stop request (StopRequest.h), so that a conversion under way stops at the
// next record and puts the log back instead of dying halfway:
//  - POSIX: SIGINT, SIGTERM and SIGHUP (Ctrl+C, kill, a closed terminal or a desktop logout);
//    a signal the process was started with ignored (nohup) stays ignored;
//  - Windows: Ctrl+C, Ctrl+Break, the console's close, logoff and shutdown. The console handler
//    runs on a thread of its own, and the process dies once it returns; for a close, logoff or
//    shutdown it therefore waits until release(), which comes after the log is back.
// Hold it only while the files are worked on, and release it before anything is shown or
// printed: a process that waits on a full pipe or a box must end at the signal as any other.
// Once released, call endProcessIfStopped() to end the process as the request would have.
class StopSignals {
public:
    // Forgets an earlier stop request and takes over the signals.
    StopSignals();
    // Releases.
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // Gives the signals back to their earlier handling; a second call does nothing. A signal
    // that arrives from then on acts as it did before, usually ending the process at once.
    void release() noexcept;

    // When a stop was requested, ends the process as that signal ends it by default, so that
    // its parent sees the usual status (a shell: 128 + the signal's number; on Windows the
    // status of a process ended by Ctrl+C). Returns only when no stop was requested.
    static void endProcessIfStopped() noexcept;

private:
    bool m_held = false;
};

} // namespace zentu
