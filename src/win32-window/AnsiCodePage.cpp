/*
 * Converts and measures 8-bit text through the Win32 code page calls.
 */
#include "AnsiCodePage.h"

#include "win32/WindowsApi.h"

namespace zentu::ansi {

namespace {

std::size_t firstCharacterLength(std::string_view text) {
    if (text.empty())
        return 0;
    // A lead byte that ends the text counts as one byte, so the length never exceeds the text.
    return text.size() > 1 && IsDBCSLeadByte(static_cast<BYTE>(text.front())) ? 2 : 1;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    if (!lower.empty())
        CharLowerBuffA(lower.data(), static_cast<DWORD>(lower.size()));
    return lower;
}

} // namespace

const CharacterCase Case{firstCharacterLength, lowerCase};

char oemRoundTrip(char typed) {
    char buffer[2] = {typed, '\0'};
    // The ANSI forms of both calls may convert in place.
    CharToOemBuffA(buffer, buffer, 1);
    OemToCharBuffA(buffer, buffer, 1);
    return buffer[0];
}

std::string fromOem(std::string text) {
    if (!text.empty())
        OemToCharBuffA(text.data(), text.data(), static_cast<DWORD>(text.size()));
    return text;
}

} // namespace zentu::ansi
