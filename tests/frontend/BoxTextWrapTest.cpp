#include "BoxTextWrap.h"

#include <gtest/gtest.h>

#include <string>

namespace zentu {
namespace {

// A byte of 0x80 or above leads a two-byte character, as in a double-byte code page.
std::size_t twoByteLead(std::string_view text) {
    return !text.empty() && static_cast<unsigned char>(text.front()) >= 0x80 ? 2 : 1;
}

// Every character 10 pixels wide.
int tenPerCharacter(std::string_view text) {
    int width = 0;
    for (std::size_t at = 0; at < text.size(); at += twoByteLead(text.substr(at)))
        width += 10;
    return width;
}

const BoxTextMeasure Measure{tenPerCharacter, twoByteLead};

TEST(BoxTextWrapTest, BreaksOnlyWordsWiderThanTheBox) {
    const struct {
        const char *name;
        std::string text;
        int widest;
        std::string wrapped;
    } cases[] = {
        {"short text", "File not found.", 150, "File not found."},
        {"blanks are the box's own", "aaaa bbbb\ncccc  dd", 40, "aaaa bbbb\ncccc  dd"},
        {"after the last separator that fits", "C:\\ab\\cdefgh\\ij.log", 80,
         "C:\\ab\\\ncdefgh\\\nij.log"},
        {"forward slashes too", "/home/abcdefgh", 70, "/home/\nabcdefg\nh"},
        {"no separator: after the last character that fits", "abcdefghij", 40, "abcd\nefgh\nij"},
        {"a character wider than the box stays whole", "abc", 5, "a\nb\nc"},
        {"never inside a character", "a\x81\x40\x82\x40", 25, "a\x81\x40\n\x82\x40"},
        {"the words around a long one stay", "at C:\\abcdef.log.old.", 60,
         "at C:\\\nabcdef\n.log.o\nld."},
        {"empty", "", 10, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wrapBoxText(c.text, c.widest, Measure), c.wrapped) << c.name;
}

// A failure report with a long path: no word of it is wider than the box any more, and taking
// out the breaks put in gives the text back.
TEST(BoxTextWrapTest, LongPathFitsAndLosesNothing) {
    const std::string path = "C:\\qa\\long\\" + std::string(200, 'z') + ".log.old";
    const std::string text = "File not found. Its backup is at " + path + ".";
    const std::string wrapped = wrapBoxText(text, 300, Measure);

    std::string word, rejoined;
    std::size_t breaks = 0;
    for (std::size_t at = 0; at <= wrapped.size(); ++at) {
        const char c = at < wrapped.size() ? wrapped[at] : ' ';
        if (c == ' ' || c == '\n') {
            EXPECT_LE(tenPerCharacter(word), 300) << word;
            word.clear();
        } else {
            word += c;
        }
        if (c == '\n')
            ++breaks;
        else if (at < wrapped.size())
            rejoined += c;
    }
    EXPECT_EQ(rejoined, text);
    EXPECT_EQ(breaks, 7u) << wrapped;
}

} // namespace
} // namespace zentu
