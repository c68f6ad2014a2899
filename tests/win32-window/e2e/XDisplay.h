#pragma once

#include <optional>
#include <string>

namespace zentu::e2e {

// Steps that go through the X server under Wine: what a window manager does (a close request,
// an activation from the taskbar) and what only X sees (the X window's size, its icon property).
// On Windows there is no X server, and these are not available.

// True when the test runs under Wine.
bool underWine();

// Runs the POSIX shell script on the X display (with xdotool, wmctrl, xwininfo, xprop) and
// returns what it printed, or nothing when it could not run or did not finish within 10 s.
// Under Wine only.
std::optional<std::string> runOnX(const std::string &script);

} // namespace zentu::e2e
