#include "win32/AnsiName.h"

#include "win32/WindowsApi.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace zentu {
namespace {

// Each name either has its own spelling in code page 1252, or none: never a look-alike.
TEST(AnsiNameTest, OnlyNamesSpelledExactlyConvert) {
    if (GetACP() != 1252)
        GTEST_SKIP() << "the cases are written for the ANSI code page 1252, not " << GetACP();
    const struct {
        std::wstring_view name;
        std::optional<std::string> ansi;
    } cases[] = {
        {L"", std::string()},
        {L"C:\\logs\\cq log.bin", std::string("C:\\logs\\cq log.bin")},
        {L"M\u00FCller \u20AC.log", std::string("M\xFCller \x80.log")},
        {L"?.log", std::string("?.log")},
        // Best fit would make these "Omega.log", "a.log" and "?a.log".
        {L"\u03A9mega.log", std::nullopt},
        {L"\u0101.log", std::nullopt},
        {L"\u0436a.log", std::nullopt},
        // Half a surrogate pair is no character at all.
        {L"\xD800.log", std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(exactAnsiName(c.name), c.ansi);
    }
    EXPECT_EQ(wideFromAnsi("M\xFCller \x80.log"), L"M\u00FCller \u20AC.log");
}

} // namespace
} // namespace zentu
