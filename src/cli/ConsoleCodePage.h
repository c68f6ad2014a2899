#pragma once

#include <string>

namespace zentu {

// Windows only: text in the 8-bit (ANSI) code page, in which the tool names its files, as the
// bytes of another code page, the console's (usually the OEM one: "M\xFCller.log" in code page
// 1252 comes out as "M\x81ller.log" in 850). A character the console's code page lacks becomes
// that code page's stand-in character.
std::string consoleText(const std::string &ansiText, unsigned consoleCodePage);

} // namespace zentu
