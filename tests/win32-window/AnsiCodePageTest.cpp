#include "AnsiCodePage.h"

#include "win32/WindowsApi.h"

#include <gtest/gtest.h>

namespace zentu {
namespace {

// The title of a renamed executable whose name holds letters outside ASCII, in code page 1252.
TEST(AnsiCodePageTest, TitleCasesLettersOfTheCodePage) {
    if (GetACP() != 1252)
        GTEST_SKIP() << "the cases are written for the ANSI code page 1252, not " << GetACP();
    EXPECT_EQ(applicationTitle("C:\\x\\\xC9T\xC9.exe", ansi::Case), "\xC9t\xE9");
    EXPECT_EQ(applicationTitle("C:\\x\\\xE9T\xC9.exe", ansi::Case), "\xE9t\xE9");
    EXPECT_EQ(applicationTitle("C:\\Tools\\ConvertFromZentu.exe", ansi::Case), "Convertfromzentu");
}

TEST(AnsiCodePageTest, TypedCharacterKeepsOnlyWhatSurvivesTheOemCodePage) {
    if (GetACP() != 1252 || GetOEMCP() != 437)
        GTEST_SKIP() << "the cases are written for the code pages 1252 and 437";
    EXPECT_EQ(ansi::oemRoundTrip('a'), 'a');
    EXPECT_EQ(ansi::oemRoundTrip('\\'), '\\');
    EXPECT_EQ(ansi::oemRoundTrip('\xE9'), '\xE9'); // "é" is in the OEM code page too
    EXPECT_NE(ansi::oemRoundTrip('\xA4'), '\xA4'); // the currency sign is not in code page 437
}

} // namespace
} // namespace zentu
