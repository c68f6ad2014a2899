#pragma once

#include "EInOutError.h"

#include <functional>

namespace zentu::test {

// The code of the EInOutError that call raises, or 0 when it raises none.
inline int ioErrorCodeOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const EInOutError &error) {
        return error.code();
    }
    return 0;
}

} // namespace zentu::test
