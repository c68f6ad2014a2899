#pragma once

#include "win32/WindowsApi.h"

#include <optional>
#include <string>
#include <vector>

namespace zentu::e2e {

// Saves the screen's rectangle (the whole screen by default) as NAME.bmp in the screenshot
// folder: the environment's ZENTU_SCREENSHOTS, else "screenshots" in the current folder. Returns
// false when it could not.
bool saveScreenshot(const std::string &name, const RECT *rect = nullptr);

// How many pixels of the screen's rectangle have exactly this colour; nothing when the screen
// cannot be read.
std::optional<int> pixelsOfColour(const RECT &rect, COLORREF colour);

// For each row of the screen's rectangle, top first, how many of its pixels differ from the
// rectangle's most common colour (its background): the rows that text has ink in. Nothing when
// the screen cannot be read.
std::optional<std::vector<int>> inkPerRow(const RECT &rect);

} // namespace zentu::e2e
