#include "FailureReportText.h"

#include "EInOutError.h"
#include "IoErrorCode.h"

namespace zentu {

namespace {

bool needsPeriod(const std::string &message) {
    return !message.empty() && static_cast<unsigned char>(message.back()) > '.';
}

// The words shown after the message where the style shows the system's: the tool's own for a
// code whose system words differ from system to system, else the system's.
std::string systemWordsOf(const EInOutError &failure) {
    if (failure.code() == IoErrorCode::SharingViolation)
        return SharingViolationWords;
    return failure.systemDescription();
}

} // namespace

std::string failureReportText(const std::string &message) {
    return needsPeriod(message) ? message + '.' : message;
}

std::string logNowAtText(const std::string &shownPath) {
    return ". The log could not be put back and is now at " + shownPath;
}

std::string olderBackupNowAtText(const std::string &shownPath) {
    return ". The older backup could not be put back and is now at " + shownPath;
}

std::string leftAtText(const std::vector<std::string> &shownPaths) {
    std::string text = shownPaths.size() == 1 ? ". A temporary file is left at "
                                              : ". Temporary files are left at ";
    for (std::size_t i = 0; i < shownPaths.size(); ++i)
        text += (i == 0 ? "" : i + 1 == shownPaths.size() ? " and " : ", ") + shownPaths[i];
    return text;
}

std::string failureReportText(const EInOutError &failure, const FailureReportStyle &style) {
    const auto show = [&](const std::string &path) {
        return style.showPath && !path.empty() ? style.showPath(path) : path;
    };
    const EInOutError::Words &words = failure.words();
    std::string text = words.before + show(words.path) + words.after;
    std::string windowText = failure.message();
    if (!failure.concerns().empty()) {
        text += " for " + show(failure.concerns());
        windowText += " for " + failure.concerns();
    }
    const std::string systemWords = systemWordsOf(failure);
    if (style.systemWords && failure.hasMessageOfCode() &&
        (!EInOutError::hasOwnMessage(failure.code()) || failure.systemWordsNameCause()) &&
        !systemWords.empty())
        text += " (" + systemWords + ")";
    if (!failure.olderBackupNowAt().empty()) {
        text += olderBackupNowAtText(show(failure.olderBackupNowAt()));
        windowText += olderBackupNowAtText(failure.olderBackupNowAt());
    }
    if (!failure.logNowAt().empty()) {
        text += logNowAtText(show(failure.logNowAt()));
        windowText += logNowAtText(failure.logNowAt());
    }
    if (!failure.leftAt().empty()) {
        std::vector<std::string> shown;
        for (const std::string &path : failure.leftAt())
            shown.push_back(show(path));
        text += leftAtText(shown);
        windowText += leftAtText(failure.leftAt());
    }
    // The period follows the text as a window shows it: a shown path or the system's words
    // do not change whether it has one.
    if (needsPeriod(windowText))
        text += '.';
    return text;
}

std::string failureReportText(const std::exception_ptr &failure, const FailureReportStyle &style) {
    if (!failure)
        return failureReportText(style.unknownFailure);
    try {
        std::rethrow_exception(failure);
    } catch (const EInOutError &error) {
        return failureReportText(error, style);
    } catch (const std::exception &error) {
        return failureReportText(error.what());
    } catch (...) {
        return failureReportText(style.unknownFailure);
    }
}

} // namespace zentu
