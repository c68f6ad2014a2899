#include "QuotedName.h"

#include <cstdio>
#include <vector>

namespace zentu {

namespace {

std::string escaped(unsigned char byte) {
    switch (byte) {
    case '\a':
        return "\\a";
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\v':
        return "\\v";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    default: {
        char octal[5];
        std::snprintf(octal, sizeof octal, "\\%03o", byte);
        return octal;
    }
    }
}

#ifdef _WIN32
// The length of the character at name[at] if it is printed as it is, or 0 when its byte is to
// be escaped. Names are in the 8-bit code page, whose upper half holds letters: only the ASCII
// controls are escaped.
std::size_t printableAt(const std::string &name, std::size_t at) {
    const auto byte = static_cast<unsigned char>(name[at]);
    return byte < 0x20 || byte == 0x7F ? 0 : 1;
}
#else
// A character that a terminal acts on or that reorders the text around it, so that the name it
// shows is not the name it is: the C0 and C1 controls, DEL, and the bidirectional marks,
// embeddings, overrides and isolates.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The length of the well-formed UTF-8 sequence at name[at] if it is printed as it is, or 0 when
// its first byte is to be escaped: a control (see isControl), or a byte that starts no
// well-formed sequence (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate, beyond U+10FFFF). The other bytes of an escaped control are stray continuation
// bytes, escaped in turn.
std::size_t printableAt(const std::string &name, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[at + i]); };
    const unsigned char first = byte(0);
    std::size_t length;
    char32_t least;
    char32_t c;
    if (first < 0x80) {
        length = 1;
        least = 0;
        c = first;
    } else if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        least = 0x80;
        c = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        least = 0x800;
        c = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        least = 0x10000;
        c = first & 0x07;
    } else {
        return 0;
    }
    if (name.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || isControl(c))
        return 0;
    return length;
}
#endif

// A piece of a name: bytes shown as they are, or bytes to be escaped.
struct Piece {
    bool escape;
    std::string bytes;
};

std::vector<Piece> piecesOf(const std::string &name) {
    std::vector<Piece> pieces;
    for (std::size_t at = 0; at < name.size();) {
        std::size_t length = printableAt(name, at);
        const bool escape = length == 0;
        if (escape)
            length = 1;
        if (pieces.empty() || pieces.back().escape != escape)
            pieces.push_back({escape, {}});
        pieces.back().bytes.append(name, at, length);
        at += length;
    }
    return pieces;
}

} // namespace

std::string quotedName(const std::string &name) {
    const std::vector<Piece> pieces = piecesOf(name);
    if (pieces.size() <= 1 && (pieces.empty() || !pieces.front().escape))
        return name;
    std::string quoted;
    for (const Piece &piece : pieces) {
        quoted += piece.escape ? "$'" : "'";
        for (const char c : piece.bytes) {
            if (piece.escape)
                quoted += escaped(static_cast<unsigned char>(c));
            else if (c == '\'')
                quoted += "'\\''";
            else
                quoted += c;
        }
        quoted += '\'';
    }
    return quoted;
}

} // namespace zentu
