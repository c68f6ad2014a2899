#include "FailureReportText.h"

namespace zentu {

std::string failureReportText(const std::string &message) {
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.')
        return message;
    return message + '.';
}

} // namespace zentu
