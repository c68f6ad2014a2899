#include "Shell.h"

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
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool x(const std::string &command) {
    return std::system(command.c_str()) == 0;
}

std::filesystem::path screenshots() {
    std::filesystem::create_directories("screenshots");
    return "screenshots";
}

} // namespace zentu::e2e
