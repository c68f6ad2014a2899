#pragma once

#include "CorrectLogFile.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace zentu::test {

// How one call of CorrectLogFile ended: the messages it showed, in order, the outcome it
// returned, and the EInOutError that left it, if one did.
struct Conversion {
    std::vector<std::string> messages;
    std::optional<int> errorCode;
    std::string errorMessage;
    // Nothing when an EInOutError left the call.
    std::optional<CorrectionOutcome> outcome;
    // The code of the EInOutError behind a CopyFailed outcome.
    std::optional<int> copyFailureCode;
    // For AllRight: the temporary names the conversion could not remove, as it told them.
    std::vector<std::string> leftBehind;
    // The EInOutError that left the call, or the failure behind a CopyFailed outcome, for a test
    // that shows it as a front end does (failureReportText).
    std::exception_ptr failure;

    // One line for test output and for reporting from a child process, such as
    // "All right!" or "EInOutError 5: File access denied".
    std::string toString() const;
};

// Runs CorrectLogFile on path and records how it ended. Any exception other than EInOutError
// passes through.
Conversion runConversion(const std::string &path, FileSystem &fileSystem = systemFileSystem());

} // namespace zentu::test
