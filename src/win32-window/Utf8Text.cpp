/*
 * Converts text between UTF-16 and UTF-8, and tests UTF-8 paths by widening them for the system's
 * attribute query.
 */
#include "Utf8Text.h"

#include "win32/AnsiName.h"
#include "win32/WindowsApi.h"

namespace zentu::utf8 {

namespace {

DWORD attributes(const std::string &path) {
    return GetFileAttributesW(toWide(path).c_str());
}

} // namespace

std::string fromWide(std::wstring_view text) {
    // WideCharToMultiByte fails on a length of zero.
    if (text.empty())
        return std::string();
    const int length = static_cast<int>(text.size());
    // Without a buffer the call only measures; the explicit length adds no terminator, so a lone
    // U+00FC gives 2.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

std::wstring toWide(std::string_view text) {
    return wideFrom(text, CP_UTF8);
}

PathTests systemPathTests() {
    return {
        [](const std::string &path) {
            const DWORD found = attributes(path);
            return found != INVALID_FILE_ATTRIBUTES && !(found & FILE_ATTRIBUTE_DIRECTORY);
        },
        [](const std::string &path) {
            const DWORD found = attributes(path);
            // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without
            // the first test a missing path would count as a folder.
            return found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_DIRECTORY);
        },
    };
}

} // namespace zentu::utf8
