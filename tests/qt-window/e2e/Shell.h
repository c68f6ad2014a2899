#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zentu::e2e {

// The window tool: the environment's ZENTU_WINDOW_TOOL, else ConvertFromZentu beside the test
// program.
std::string toolPath();

// text as one word of a shell command.
std::string quoted(const std::string &text);

// Runs a shell command (xdotool, setxkbmap, import, a script of the tests); true when it
// succeeded.
bool x(const std::string &command);

// Runs a shell command; what it printed on standard output, or nothing when it failed.
std::optional<std::string> output(const std::string &command);

// The folder of the screenshots, made when it is not there.
std::filesystem::path screenshots();

} // namespace zentu::e2e
