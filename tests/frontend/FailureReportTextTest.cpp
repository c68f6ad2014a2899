#include "FailureReportText.h"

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

} // namespace
} // namespace zentu
