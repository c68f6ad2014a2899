/*
 * Copies blanks and line breaks straight through and measures each run between them as one word. A
 * word that is too wide is cut from the front, piece by piece, until the rest fits. Each cut adds
 * a line feed and drops no byte.
 */
#include "BoxTextWrap.h"

namespace zentu {

namespace {

bool isBreak(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// The length of the word's first piece: what fits within widest, up to its last separator
// where it has one.
std::size_t firstPiece(std::string_view word, int widest, const BoxTextMeasure &measure) {
    std::size_t fits = 0;
    std::size_t afterSeparator = 0;
    while (fits < word.size()) {
        std::size_t length =
            measure.characterLength ? measure.characterLength(word.substr(fits)) : 1;
        // A length of zero would stall the loop and one past the end would overrun the word.
        if (length == 0 || fits + length > word.size())
            length = 1;
        // The first character goes in unmeasured, so a piece is never empty and the caller's loop
        // advances.
        if (fits > 0 && measure.width(word.substr(0, fits + length)) > widest)
            break;
        fits += length;
        if (isSeparator(word[fits - 1]))
            afterSeparator = fits;
    }
    // At one pixel per byte and widest 4, "ab\cdef" stops with fits 4 but is cut at 3, after the
    // separator.
    return afterSeparator > 0 && fits < word.size() ? afterSeparator : fits;
}

} // namespace

std::string wrapBoxText(std::string_view text, int widest, const BoxTextMeasure &measure) {
    std::string wrapped;
    wrapped.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (isBreak(text[at])) {
            wrapped += text[at++];
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !isBreak(text[end]))
            ++end;
        std::string_view word = text.substr(at, end - at);
        while (measure.width(word) > widest) {
            const std::size_t piece = firstPiece(word, widest, measure);
            if (piece >= word.size())
                break;
            wrapped.append(word.substr(0, piece)).push_back('\n');
            word.remove_prefix(piece);
        }
        wrapped.append(word);
        at = end;
    }
    return wrapped;
}

} // namespace zentu
