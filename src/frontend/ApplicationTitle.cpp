/*
 * Makes a title from an executable's path: the file name up to its first dot, with its first
 * character kept as it is and the rest lower-cased by the given CharacterCase.
 */
#include "ApplicationTitle.h"

#include <algorithm>

namespace zentu {

namespace {

std::size_t singleByte(std::string_view text) {
    return text.empty() ? 0 : 1;
}

std::string asciiLowerCase(std::string_view text) {
    std::string lower(text);
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

} // namespace

const CharacterCase AsciiCase{singleByte, asciiLowerCase};

std::string applicationTitle(std::string_view executablePath, const CharacterCase &characterCase) {
    std::string_view name = executablePath;
    if (const std::size_t separator = name.find_last_of("\\/"); separator != name.npos)
        name.remove_prefix(separator + 1);
    // With AsciiCase, "bin/MYAPP.v2.exe" is cut to "MYAPP" here and becomes "Myapp".
    name = name.substr(0, name.find('.'));
    // The limit keeps substr from throwing if the callback reports more than the name holds.
    const std::size_t first = std::min(characterCase.firstCharacterLength(name), name.size());
    return std::string(name.substr(0, first)) + characterCase.lowerCase(name.substr(first));
}

} // namespace zentu
