#pragma once

#include <string>

namespace zentu {

// The text a failure report shows for a failure's message: the message with a period appended,
// unless it is empty or its last character's code is not above that of "." (so a message that
// ends in ".", "!", ")", "-", a blank or a line break is shown as it is).
std::string failureReportText(const std::string &message);

} // namespace zentu
