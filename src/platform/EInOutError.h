#pragma once

#include <stdexcept>
#include <string>

namespace zentu {

// The failure of a file operation: a code (see IoErrorCode.h) and the message the code stands
// for. The message has no final period of its own.
class EInOutError : public std::runtime_error {
public:
    // systemDescription is the system's own words for the failure, where it has any; the code's
    // message stays the one a user of the window sees.
    explicit EInOutError(int code, std::string systemDescription = {});
    // A failure the code table has no words for, told in words of its own.
    EInOutError(int code, const std::string &message, std::string systemDescription);

    int code() const noexcept { return m_code; }
    const std::string &systemDescription() const noexcept { return m_systemDescription; }

    static std::string messageForCode(int code);
    // True when the table has a message of its own for the code, not the bare "I/O error %d".
    static bool hasOwnMessage(int code);

private:
    int m_code;
    std::string m_systemDescription;
};

} // namespace zentu
