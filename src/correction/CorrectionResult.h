#pragma once

#include <exception>

namespace zentu {

// How a conversion that did not raise EInOutError ended.
enum class CorrectionOutcome {
    AllRight,   // the corrected log is in place and durable; "All right!" was shown
    CopyFailed, // the copy failed and the log is as it was; "Error!" was shown
    Stopped,    // the process was asked to end; the log is as it was and nothing was shown
};

struct CorrectionResult {
    CorrectionOutcome outcome;
    // Why the copy failed, for CopyFailed: usually an EInOutError.
    std::exception_ptr failure;
};

} // namespace zentu
