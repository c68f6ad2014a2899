#include "FailureReportText.h"

#include "EInOutError.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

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
    const EInOutError full = EInOutError::ofCode(112, "No space left on device");
    const EInOutError loop =
        EInOutError::ofCode(1921, "Too many levels of symbolic links").withLogNowAt("a.log.old");
    const EInOutError same = EInOutError::inOwnWords(
        5, EInOutError::Words{"The log and its backup ", "a.log.old", " are one file"});
    const struct {
        const char *name;
        EInOutError failure;
        std::string window;
        std::string companion;
    } cases[] = {
        {"bare code", full, "I/O error 112.", "I/O error 112 (No space left on device)."},
        {"code with a message", EInOutError::ofCode(2, "No such file or directory"),
         "File not found.", "File not found."},
        {"no words of the system's", EInOutError::ofCode(1117), "I/O error 1117.",
         "I/O error 1117."},
        {"own words",
         EInOutError::inOwnWords(1921, "Held elsewhere!", "Too many levels of symbolic links"),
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
        if (c.failure.logNowAt().empty()) {
            EXPECT_EQ(failureReportText(c.failure), failureReportText(c.failure.what()));
        }
        EXPECT_EQ(failureReportText(c.failure, companion), c.companion);
    }
}

// The causes that a code alone hides. Code 32 has words of its own in the companion, the same on
// every system whatever the system says (on Linux errno 32 is "Broken pipe"); a read-only file
// system and an immutable or append-only file carry the system's words after "File access
// denied", which a plain refusal by the permission bits does not. A window shows the code's
// message alone.
TEST(FailureReportTextTest, NamesTheCauseACodeHides) {
    const EInOutError readOnly =
        EInOutError::ofCode(5, "Read-only file system").withSystemWordsNamingCause();
    const struct {
        const char *name;
        EInOutError failure;
        std::string window;
        std::string companion;
    } cases[] = {
        {"sharing violation", EInOutError::ofCode(32), "I/O error 32.",
         "I/O error 32 (another program has the log open or wrote to it)."},
        {"sharing violation in the system's words",
         EInOutError::ofCode(
             32, "The process cannot access the file because it is being used by another "
                 "process."),
         "I/O error 32.", "I/O error 32 (another program has the log open or wrote to it)."},
        {"sharing violation with words of its own",
         EInOutError::inOwnWords(32, "The corrected log was moved"), "The corrected log was moved.",
         "The corrected log was moved."},
        {"read-only file system", readOnly, "File access denied.",
         "File access denied (Read-only file system)."},
        {"refused by the permission bits", EInOutError::ofCode(5, "Permission denied"),
         "File access denied.", "File access denied."},
        {"log not put back", readOnly.withLogNowAt("a.log.old"),
         "File access denied. The log could not be put back and is now at a.log.old.",
         "File access denied (Read-only file system). The log could not be put back and is now "
         "at 'a.log.old'."},
    };
    const FailureReportStyle companion{
        .systemWords = true, .showPath = [](const std::string &path) { return "'" + path + "'"; }};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureReportText(c.failure), c.window);
        EXPECT_EQ(failureReportText(c.failure, companion), c.companion);
    }
}

// Every front end classifies a failure of any kind the same way; only the words for an unknown
// one differ.
TEST(FailureReportTextTest, ClassifiesEveryKindOfFailure) {
    const struct {
        const char *name;
        std::exception_ptr failure;
        std::string window;
        std::string companion;
    } cases[] = {
        {"I/O failure",
         std::make_exception_ptr(EInOutError::ofCode(112, "No space left on device")),
         "I/O error 112.", "I/O error 112 (No space left on device)."},
        {"another exception", std::make_exception_ptr(std::runtime_error("Out of luck")),
         "Out of luck.", "Out of luck."},
        {"an exception that ends in !", std::make_exception_ptr(std::runtime_error("Stopped!")),
         "Stopped!", "Stopped!"},
        {"not a std::exception", std::make_exception_ptr(42), "An unknown failure occurred.",
         "Unknown failure."},
        {"no failure", nullptr, "An unknown failure occurred.", "Unknown failure."},
    };
    const FailureReportStyle companion{
        .systemWords = true, .showPath = {}, .unknownFailure = "Unknown failure"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureReportText(c.failure), c.window);
        EXPECT_EQ(failureReportText(c.failure, companion), c.companion);
    }
}

} // namespace
} // namespace zentu
