/*
 * Helpers that run shell commands and find the paths the window tests work with. A command is
 * built as one string, with file names passed through quoted() first, and success means exit
 * status 0.
 */
#include "Shell.h"

#include <cstdio>
#include <cstdlib>

namespace zentu::e2e {

std::string toolPath() {
    if (const char *path = std::getenv("ZENTU_WINDOW_TOOL"); path && *path)
        return path;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ConvertFromZentu")
        .string();
}

std::string quoted(const std::string &text) {
    std::string out = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool x(const std::string &command) {
    return std::system(command.c_str()) == 0;
}

std::optional<std::string> output(const std::string &command) {
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, read);
    // Text already read is dropped when the command fails.
    if (pclose(pipe) != 0)
        return std::nullopt;
    return text;
}

std::filesystem::path screenshots() {
    std::filesystem::create_directories("screenshots");
    return "screenshots";
}

} // namespace zentu::e2e
