/*
 * Copies a rectangle of the screen into memory through GDI, then either writes it to a BMP file or
 * measures its colours. The public functions each take a fresh capture, so two calls can see
 * different screen contents. A failed capture comes back as false or an empty optional, which
 * keeps it distinct from a count of zero.
 */
#include "Screenshot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

namespace zentu::e2e {

namespace {

// An unset or empty variable falls back to a folder relative to the working directory.
std::filesystem::path folder() {
    const char *named = std::getenv("ZENTU_SCREENSHOTS");
    return named && *named ? std::filesystem::path(named) : std::filesystem::path("screenshots");
}

// The screen's rectangle as a bottom-up 24-bit image, its rows padded to 4 bytes.
struct Capture {
    BITMAPINFOHEADER header{};
    std::vector<char> pixels;
};

// Takes screen coordinates, with right and bottom exclusive. An empty or inverted rectangle gives
// no capture.
std::optional<Capture> capture(const RECT &area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return std::nullopt;
    Capture image;
    BITMAPINFOHEADER &header = image.header;
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height; // bottom-up, as a BMP file stores its rows
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Rounds each row up to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16, so 2
    // rows take 32.
    header.biSizeImage = static_cast<DWORD>(((width * 3 + 3) & ~3) * height);

    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    // Will point at memory that belongs to the bitmap, so the pixels must be copied out before
    // DeleteObject.
    void *bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&header),
                                            DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (bitmap) {
        const HGDIOBJ previous = SelectObject(memory, bitmap);
        copied = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
        // GDI may batch drawing calls; the blit must be finished before the bits are read
        // directly.
        GdiFlush();
        // A bitmap still selected into a device context can't be deleted, so the old one goes back
        // first.
        SelectObject(memory, previous);
    }
    if (copied)
        image.pixels.assign(static_cast<char *>(bits),
                            static_cast<char *>(bits) + header.biSizeImage);
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!copied)
        return std::nullopt;
    return image;
}

// The colour of a pixel of a capture, counted from its top-left corner.
COLORREF colourAt(const Capture &image, int column, int row) {
    // Must match the row size used in capture. In an image 10 rows high, row 0 is stored row 9.
    const int stride = (image.header.biWidth * 3 + 3) & ~3;
    // A DIB stores its rows bottom-up, each pixel as blue, green, red.
    const auto *pixel = reinterpret_cast<const unsigned char *>(image.pixels.data()) +
                        static_cast<std::size_t>(image.header.biHeight - 1 - row) * stride +
                        static_cast<std::size_t>(column) * 3;
    return RGB(pixel[2], pixel[1], pixel[0]);
}

} // namespace

bool saveScreenshot(const std::string &name, const RECT *rect) {
    // Without a rectangle, the whole primary monitor is captured.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (rect)
        area = *rect;
    const auto image = capture(area);
    if (!image)
        return false;
    // An error here needs no handling: if the folder is unusable, the file fails to open and the
    // result is false.
    std::error_code ignored;
    std::filesystem::create_directories(folder(), ignored);
    std::ofstream out(folder() / (name + ".bmp"), std::ios::binary);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    // The pixels follow both headers directly: 14 + 40 = 54 bytes.
    file.bfOffBits = sizeof file + sizeof image->header;
    file.bfSize = file.bfOffBits + image->header.biSizeImage;
    out.write(reinterpret_cast<const char *>(&file), sizeof file);
    out.write(reinterpret_cast<const char *>(&image->header), sizeof image->header);
    out.write(image->pixels.data(), static_cast<std::streamsize>(image->pixels.size()));
    return static_cast<bool>(out);
}

// Counts exact matches only; a shade one step off is not counted.
std::optional<int> pixelsOfColour(const RECT &rect, COLORREF colour) {
    const auto image = capture(rect);
    if (!image)
        return std::nullopt;
    const int width = image->header.biWidth;
    const int stride = (width * 3 + 3) & ~3;
    int count = 0;
    for (int row = 0; row < image->header.biHeight; ++row) {
        // Starting each row from the stride skips the padding bytes. Stored order is fine here, as
        // the total doesn't depend on it.
        const auto *pixel = reinterpret_cast<const unsigned char *>(image->pixels.data()) +
                            static_cast<std::size_t>(row) * stride;
        for (int column = 0; column < width; ++column, pixel += 3) {
            // A DIB stores blue, green, red.
            if (RGB(pixel[2], pixel[1], pixel[0]) == colour)
                ++count;
        }
    }
    return count;
}

// Takes the most frequent colour as background, then counts the other pixels in each row, with
// index 0 at the top.
std::optional<std::vector<int>> inkPerRow(const RECT &rect) {
    const auto image = capture(rect);
    if (!image)
        return std::nullopt;
    const int width = image->header.biWidth;
    const int height = image->header.biHeight;
    std::map<COLORREF, int> counts;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            ++counts[colourAt(*image, column, row)];
    }
    COLORREF background = 0;
    int most = 0;
    for (const auto &[colour, count] : counts) {
        // The map is ordered by colour value, so on a tie the lowest value wins.
        if (count > most) {
            background = colour;
            most = count;
        }
    }
    std::vector<int> ink(static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            ink[static_cast<std::size_t>(row)] += colourAt(*image, column, row) != background;
    }
    return ink;
}

} // namespace zentu::e2e
