#pragma once

#include <stdexcept>
#include <string>

namespace zentu {

// The failure of a file operation: a code (see IoErrorCode.h) and the message the code stands
// for. The message has no final period of its own.
class EInOutError : public std::runtime_error {
public:
    explicit EInOutError(int code);

    int code() const noexcept { return m_code; }

    static std::string messageForCode(int code);

private:
    int m_code;
};

} // namespace zentu
