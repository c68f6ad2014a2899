#pragma once

#include <exception>
#include <string>
#include <vector>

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
    // True when the conversion could not make sure that no other program held the log open for
    // writing (no lease could be had and the system did not show every program's open files),
    // so that a logger that keeps the log open may have been missed.
    bool otherHoldersUnknown = false;
    // The path of the file converted, for AllRight, when it is not the path given: the file a
    // symbolic link there leads to.
    std::string convertedPath = {};
    // For AllRight: temporary names that the tidy-up after the moves could not remove (a second
    // name of the log, the older backup's spare), which the next conversion of the log removes.
    std::vector<std::string> leftBehind = {};
};

} // namespace zentu
