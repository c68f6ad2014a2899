#pragma once

#include <exception>

namespace zentu {

// The application's default failure report, as the window reaches it. Qt leaves an exception
// that escapes a slot undefined, so a handler catches what it does not handle itself and hands
// it on here.
class FailureReport {
public:
    // Shows the failure to the user; returns once the report has been dismissed.
    virtual void showFailureReport(std::exception_ptr failure) = 0;

    // The report of the running application object, or nullptr when it has none.
    static FailureReport *ofApplication();

protected:
    FailureReport() = default;
    ~FailureReport() = default;
    FailureReport(const FailureReport &) = delete;
    FailureReport &operator=(const FailureReport &) = delete;
};

} // namespace zentu
