#include "FailureReportText.h"

#include "EInOutError.h"

namespace zentu {

namespace {

bool needsPeriod(const std::string &message) {
    return !message.empty() && static_cast<unsigned char>(message.back()) > '.';
}

} // namespace

std::string failureReportText(const std::string &message) {
    return needsPeriod(message) ? message + '.' : message;
}

std::string failureReportText(const EInOutError &failure, const FailureReportStyle &style) {
    const auto show = [&](const std::string &path) {
        return style.showPath && !path.empty() ? style.showPath(path) : path;
    };
    const EInOutError::Words &words = failure.words();
    std::string text = words.before + show(words.path) + words.after;
    if (style.systemWords && failure.hasMessageOfCode() &&
        !EInOutError::hasOwnMessage(failure.code()) && !failure.systemDescription().empty())
        text += " (" + failure.systemDescription() + ")";
    if (!failure.logNowAt().empty())
        text += EInOutError::logNowAtText(show(failure.logNowAt()));
    // The period follows the text as a window shows it: a shown path or the system's words
    // do not change whether it has one.
    if (needsPeriod(failure.what()))
        text += '.';
    return text;
}

} // namespace zentu
