#include "FailureReportText.h"

#include "EInOutError.h"

#include <gtest/gtest.h>

namespace zentu {
namespace {

TEST(FailureReportTextTest, AppendsPeriodOnlyAfterCharactersAbovePeriod) {
    const struct {
        std::string message;
        std::string shown;
    } cases[] = {
        {"File not found", "File not found."},
        {"I/O error 183", "I/O error 183."},
        {"Done.", "Done."},
        {"Error!", "Error!"},
        {"(code 5)", "(code 5)"},
        {"dash-", "dash-"},
        {"blank ", "blank "},
        {"line\n", "line\n"},
        {"slash/", "slash/."},
        {"", ""},
        {"\xE9", "\xE9."}, // an 8-bit character counts by its unsigned code
    };
    for (const auto &c : cases)
        EXPECT_EQ(failureReportText(c.message), c.shown) << '"' << c.message << '"';
}

// A failure's report is made from its parts: the companion adds the system's words after a bare
// code and shows paths its own way; a window shows its text as it is. Either way the period
// follows the window's text.
TEST(FailureReportTextTest, FormatsAFailureFromItsParts) {
    const EInOutError full(112, "No space left on device");
    const EInOutError loop =
        EInOutError(1921, "Too many levels of symbolic links").withLogNowAt("a.log.old");
    const EInOutError same(
        5, EInOutError::Words{"The log and its backup ", "a.log.old", " are one file"}, {});
    const struct {
        const char *name;
        EInOutError failure;
        std::string window;
        std::string companion;
    } cases[] = {
        {"bare code", full, "I/O error 112.", "I/O error 112 (No space left on device)."},
        {"code with a message", EInOutError(2, "No such file or directory"), "File not found.",
         "File not found."},
        {"no words of the system's", EInOutError(32), "I/O error 32.", "I/O error 32."},
        {"own words", EInOutError(1921, "Held elsewhere!", "Too many levels of symbolic links"),
         "Held elsewhere!", "Held elsewhere!"},
        {"log not put back", loop,
         "I/O error 1921. The log could not be put back and is now at a.log.old.",
         "I/O error 1921 (Too many levels of symbolic links). The log could not be put back and "
         "is now at 'a.log.old'."},
        {"words that name a path", same, "The log and its backup a.log.old are one file.",
         "The log and its backup 'a.log.old' are one file."},
    };
    // A shown path that ends in a character not above "." keeps the period all the same.
    const FailureReportStyle companion{
        .systemWords = true, .showPath = [](const std::string &path) { return "'" + path + "'"; }};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureReportText(c.failure), c.window);
        EXPECT_EQ(failureReportText(c.failure), failureReportText(c.failure.what()));
        EXPECT_EQ(failureReportText(c.failure, companion), c.companion);
    }
}

} // namespace
} // namespace zentu
