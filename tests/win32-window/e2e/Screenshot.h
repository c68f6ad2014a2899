#pragma once

#include "win32/WindowsApi.h"

#include <string>

namespace zentu::e2e {

// Saves the screen's rectangle (the whole screen by default) as NAME.bmp in the screenshot
// folder: the environment's ZENTU_SCREENSHOTS, else "screenshots" in the current folder. Returns
// false when it could not.
bool saveScreenshot(const std::string &name, const RECT *rect = nullptr);

} // namespace zentu::e2e
