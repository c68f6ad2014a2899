#include "DeviceName.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace zentu {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// "\\.\NAME" and "//./NAME", in any mix of separators.
bool inDeviceNamespace(std::string_view path) {
    return path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) && path[2] == '.' &&
           isSeparator(path[3]);
}

std::string upper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

} // namespace

bool namesDevice(std::string_view path) {
    if (inDeviceNamespace(path))
        return true;
    const std::size_t separator = path.find_last_of("\\/:");
    std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    // Windows drops the dots and blanks at the end of a name, then everything from the first dot,
    // and the blanks before it.
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.remove_suffix(1);
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    const std::string base = upper(name);
    static constexpr std::array<std::string_view, 6> Plain = {"CON", "PRN",    "AUX",
                                                              "NUL", "CONIN$", "CONOUT$"};
    if (std::find(Plain.begin(), Plain.end(), base) != Plain.end())
        return true;
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
           base[3] >= '1' && base[3] <= '9';
}

} // namespace zentu
