#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zentu {

// How a box measures its text: the width of a piece of text in pixels, in the box's font, and
// the length in bytes of a text's first character (one byte per character when empty).
struct BoxTextMeasure {
    std::function<int(std::string_view text)> width;
    std::function<std::size_t(std::string_view text)> characterLength;
};

// The box's text with line breaks put into every word (a run without blanks or line breaks)
// that is wider than widest pixels, so that no line of the box need be wider: a word is broken
// after its last "\" or "/" that keeps the piece within widest, else after its last character
// that does, and never inside a character; a piece keeps at least one character. Blanks, line
// breaks and words that fit are left to the box's own wrapping, as they are.
std::string wrapBoxText(std::string_view text, int widest, const BoxTextMeasure &measure);

} // namespace zentu
