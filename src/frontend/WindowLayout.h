#pragma once

// The main window's layout in pixels at 96 pixels per inch, positions relative to the client
// area. Plain macros, so that the resource compiler reads them as well.
#define ZENTU_PIXELS_PER_INCH 96
#define ZENTU_TEXT_HEIGHT 13
#define ZENTU_FONT_HEIGHT (-11)
#define ZENTU_BORDER_WIDTH 10
#define ZENTU_CLIENT_WIDTH 377
#define ZENTU_CLIENT_HEIGHT 57

#define ZENTU_LABEL1_BOX 0, 4, 72, 13
#define ZENTU_OPENEDIT_BOX 80, 0, 297, 21
#define ZENTU_CONVERTBUTTON_BOX 72, 32, 75, 25
#define ZENTU_EXITBUTTON_BOX 240, 32, 75, 25
#define ZENTU_BROWSE_BUTTON_WIDTH 21

#ifndef RC_INVOKED
#include <cstdint>
#include <iterator>

namespace zentu::layout {

struct Box {
    int left;
    int top;
    int width;
    int height;

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
    constexpr bool operator==(const Box &) const = default;
};

inline constexpr int PixelsPerInch = ZENTU_PIXELS_PER_INCH;
// The height of the window font's text at PixelsPerInch; the boxes scale by the actual one.
inline constexpr int TextHeight = ZENTU_TEXT_HEIGHT;
inline constexpr int FontHeight = ZENTU_FONT_HEIGHT;
inline constexpr int BorderWidth = ZENTU_BORDER_WIDTH;
inline constexpr int BrowseButtonWidth = ZENTU_BROWSE_BUTTON_WIDTH;

inline constexpr Box Label1{ZENTU_LABEL1_BOX};
inline constexpr Box OpenEdit{ZENTU_OPENEDIT_BOX};
inline constexpr Box ConvertButton{ZENTU_CONVERTBUTTON_BOX};
inline constexpr Box ExitButton{ZENTU_EXITBUTTON_BOX};
inline constexpr Box Controls[] = {Label1, OpenEdit, ConvertButton, ExitButton};

// The client area: the bounding box of the controls, from the client's origin.
inline constexpr Box Client{0, 0, ZENTU_CLIENT_WIDTH, ZENTU_CLIENT_HEIGHT};

constexpr Box boundingBox(const Box *first, const Box *last) {
    Box bounds{0, 0, 0, 0};
    for (; first != last; ++first) {
        bounds.width = first->right() > bounds.width ? first->right() : bounds.width;
        bounds.height = first->bottom() > bounds.height ? first->bottom() : bounds.height;
    }
    return bounds;
}
static_assert(boundingBox(std::begin(Controls), std::end(Controls)) == Client,
              "the client size must be the controls' bounding box");

// value * numerator / denominator, rounded half away from zero, as the system's MulDiv does.
constexpr int mulDiv(int value, int numerator, int denominator) {
    const std::int64_t product = std::int64_t{value} * numerator;
    const std::int64_t half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

// A box for a screen whose window font has the given text height.
constexpr Box scaled(const Box &box, int textHeight) {
    return {mulDiv(box.left, textHeight, TextHeight), mulDiv(box.top, textHeight, TextHeight),
            mulDiv(box.width, textHeight, TextHeight), mulDiv(box.height, textHeight, TextHeight)};
}

// The window font's height (negative: the character height without internal leading) for a
// screen of the given resolution.
constexpr int fontHeight(int pixelsPerInch) {
    return mulDiv(FontHeight, pixelsPerInch, PixelsPerInch);
}

} // namespace zentu::layout
#endif
