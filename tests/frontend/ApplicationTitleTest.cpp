#include "ApplicationTitle.h"

#include <gtest/gtest.h>

namespace zentu {
namespace {

TEST(ApplicationTitleTest, FileNameCutAtItsFirstPeriodWithTheRestInLowerCase) {
    const struct {
        const char *path;
        const char *title;
    } cases[] = {
        {"C:\\Tools\\ConvertFromZentu.exe", "Convertfromzentu"},
        {"/usr/bin/ConvertFromZentu", "Convertfromzentu"},
        {"C:\\x\\ZENTU-fix.exe", "Zentu-fix"},
        {"C:\\x\\My.Tool.exe", "My"},
        {"C:\\v1.2\\TOOL", "Tool"},
        {"C:\\a/b\\cONVERT", "convert"},
        {"ConvertFromZentu.exe", "Convertfromzentu"},
        {"C:\\x\\.hidden", ""},
        {"C:\\x\\", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(applicationTitle(c.path, AsciiCase), c.title) << c.path;
}

// A code page whose characters may take two bytes and whose case the system knows: the first
// character stays whole and keeps its case.
TEST(ApplicationTitleTest, FirstCharacterAndCaseComeFromTheCodePage) {
    const CharacterCase twoBytes{
        [](std::string_view text) -> std::size_t { return text.size() < 2 ? text.size() : 2; },
        [](std::string_view text) {
            std::string marked(1, '<');
            marked.append(text).push_back('>');
            return marked;
        }};
    EXPECT_EQ(applicationTitle("C:\\x\\ABCD.exe", twoBytes), "AB<CD>");
    EXPECT_EQ(applicationTitle("C:\\x\\A.exe", twoBytes), "A<>");
}

} // namespace
} // namespace zentu
