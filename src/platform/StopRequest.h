#pragma once

namespace zentu {

// The request, from outside the process (Ctrl+C, a kill, a logout), that it end. A conversion
// looks at it before every record and, when it is set, stops and puts the log back. Safe to set
// from a signal handler or another thread.

// Records the request; signal is the signal number (or the console event on Windows), never 0.
void requestStop(int signal) noexcept;
// The signal of the request, or 0 when there is none.
int stopRequest() noexcept;
// Forgets the request.
void clearStopRequest() noexcept;

} // namespace zentu
