#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zentu {

// How the system's 8-bit code page cases a text: the length in bytes of a text's first character,
// and the text in lower case.
struct CharacterCase {
    std::size_t (*firstCharacterLength)(std::string_view text);
    std::string (*lowerCase)(std::string_view text);
};

// ASCII letters only, one byte per character: what every 8-bit code page agrees on.
extern const CharacterCase AsciiCase;

// The application title for an executable's path: its file name (everything after the last "\"
// or "/"), cut at its first period, every character after the first in lower case.
// "C:\Tools\ConvertFromZentu.exe" gives "Convertfromzentu".
std::string applicationTitle(std::string_view executablePath, const CharacterCase &characterCase);

} // namespace zentu
