/*
 * Runs CorrectLogFile once and turns either ending, a returned result or a thrown EInOutError,
 * into one record that tests can compare or print. Messages are collected as they arrive, so those
 * shown before an exception are kept.
 */
#include "RunConversion.h"

#include "EInOutError.h"
#include "FailureReportText.h"

namespace zentu::test {

std::string Conversion::toString() const {
    std::string text;
    for (const std::string &message : messages)
        text += (text.empty() ? "" : ", ") + message;
    if (errorCode)
        text += (text.empty() ? "" : ", ") + ("EInOutError " + std::to_string(*errorCode)) + ": " +
                errorMessage;
    return text.empty() ? "(nothing)" : text;
}

Conversion runConversion(const std::string &path, FileSystem &fileSystem) {
    Conversion conversion;
    try {
        const CorrectionResult result = CorrectLogFile(
            path, [&](const std::string &text) { conversion.messages.push_back(text); },
            fileSystem);
        conversion.outcome = result.outcome;
        conversion.leftBehind = result.leftBehind;
        conversion.failure = result.failure;
        if (result.failure) {
            // The code can be read only by rethrowing the stored exception. Both handlers end it
            // here, so errorCode stays empty for a returned failure, and a failure of another type
            // just leaves copyFailureCode empty.
            try {
                std::rethrow_exception(result.failure);
            } catch (const EInOutError &error) {
                conversion.copyFailureCode = error.code();
            } catch (...) {
            }
        }
    } catch (const EInOutError &error) {
        conversion.failure = std::current_exception();
        conversion.errorCode = error.code();
        conversion.errorMessage = error.what();
        // The places are added only where the error names them, in this fixed order.
        if (!error.olderBackupNowAt().empty())
            conversion.errorMessage += olderBackupNowAtText(error.olderBackupNowAt());
        if (!error.logNowAt().empty())
            conversion.errorMessage += logNowAtText(error.logNowAt());
        if (!error.leftAt().empty())
            conversion.errorMessage += leftAtText(error.leftAt());
    }
    return conversion;
}

} // namespace zentu::test
