#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace zentu {

class EInOutError;

// The text a failure report shows for a failure's message: the message with a period appended,
// unless it is empty or its last character's code is not above that of "." (so a message that
// ends in ".", "!", ")", "-", a blank or a line break is shown as it is).
std::string failureReportText(const std::string &message);

// How a front end shows the parts of a failure.
struct FailureReportStyle {
    // The system's own words, in parentheses after a code the table has no message for
    // ("I/O error 112 (No space left on device)") or after a message that hides the cause the
    // words name ("File access denied (Read-only file system)"); a window shows the code alone.
    // Code 32 has words of the tool's own, the same on every system.
    bool systemWords = false;
    // How a path the failure names is shown; as it is when empty.
    std::function<std::string(const std::string &path)> showPath;
    // The message for a failure that is neither an EInOutError nor another std::exception.
    std::string unknownFailure = "An unknown failure occurred";
};

// The words shown for code 32 in place of the system's, which say nothing of a log ("Broken
// pipe" is errno 32 on Linux).
inline constexpr const char *SharingViolationWords =
    "another program has the log open or wrote to it";

// What follows the message of a failure that left the log away from its path, at shownPath (shown
// as the front end shows paths).
std::string logNowAtText(const std::string &shownPath);

// What follows the message of a failure that left the older backup away from the backup path.
std::string olderBackupNowAtText(const std::string &shownPath);

// What follows the message of a failure that left temporary names it could not remove, at
// shownPaths.
std::string leftAtText(const std::vector<std::string> &shownPaths);

// The text a failure report shows for failure, made from its parts: its message, the file it
// concerns when that is not the log ("File access denied for cq.log.old"), the system's words
// where the style has them, and where the older backup and the log are now when they could not
// be put back; the
// period rule is that of the window's text, whatever the style adds.
std::string failureReportText(const EInOutError &failure, const FailureReportStyle &style = {});

// The text a failure report shows for a failure of any kind, as every front end classifies it: an
// EInOutError by its parts, another std::exception by its what(), and anything else (no failure
// at all among them) by the style's unknownFailure; each with the period rule.
std::string failureReportText(const std::exception_ptr &failure,
                              const FailureReportStyle &style = {});

} // namespace zentu
