#pragma once

#include "win32/WindowsApi.h"

#include <string_view>

namespace zentu::e2e {

// Input as a user gives it, through SendInput: it goes to the foreground window, as a real
// keyboard's and mouse's does.

// Presses the keys named in keys one after another, separated by blanks: "Tab", "shift+Tab",
// "alt+Down", "ctrl+Return", "Escape", "F4", a letter or digit. Throws std::invalid_argument for
// a name it does not know.
void pressKeys(std::string_view keys);
// Types text as on a US keyboard.
void typeText(std::string_view text);
// Types text of any letters, as an input method does, each character as itself.
void typeCharacters(std::wstring_view text);
// Puts text on the clipboard, as another program's copy does; false when it could not.
bool copyToClipboard(std::wstring_view text);
// A left click at the screen point.
void clickAt(POINT point);
// Moves the mouse pointer to the screen's corner, off every control.
void moveMouseAway();

} // namespace zentu::e2e
