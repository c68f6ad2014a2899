#pragma once

#include <functional>
#include <string>

namespace zentu {

class EInOutError;

// The text a failure report shows for a failure's message: the message with a period appended,
// unless it is empty or its last character's code is not above that of "." (so a message that
// ends in ".", "!", ")", "-", a blank or a line break is shown as it is).
std::string failureReportText(const std::string &message);

// How a front end shows the parts of a failure.
struct FailureReportStyle {
    // The system's own words, in parentheses after a code the table has no message for
    // ("I/O error 112 (No space left on device)"); a window shows the code alone.
    bool systemWords = false;
    // How a path the failure names is shown; as it is when empty.
    std::function<std::string(const std::string &path)> showPath;
};

// The text a failure report shows for failure, made from its parts: its message, the system's
// words where the style has them, and where the log is now when it could not be put back; the
// period rule is that of the window's text, whatever the style adds.
std::string failureReportText(const EInOutError &failure, const FailureReportStyle &style = {});

} // namespace zentu
