#pragma once

#include "XScreen.h"

#include <gtest/gtest.h>

namespace zentu::e2e {

// Whether the window, frame included, comes to sit centred on the screen to the pixel within
// 2 s: the window manager frames it as it comes up.
testing::AssertionResult centredOnTheScreen(XScreen &screen, unsigned long window);

} // namespace zentu::e2e
