/*
 * Turns the UTF-16 arguments into code page text, each by an exact conversion first and by a lossy
 * one for display when that yields nothing.
 */
#include "AnsiArguments.h"

#include "win32/AnsiName.h"
#include "win32/WindowsApi.h"

namespace zentu {

namespace {

// The argument as the code page shows it, without look-alikes: "?" for what it cannot spell.
std::string shownText(std::wstring_view argument) {
    const int length = static_cast<int>(argument.size());
    // WideCharToMultiByte rejects WC_NO_BEST_FIT_CHARS for UTF-8, so the flag is left out there.
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int size =
        WideCharToMultiByte(CP_ACP, flags, argument.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return "?";
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, flags, argument.data(), length, text.data(), size, nullptr,
                        nullptr);
    return text;
}

} // namespace

AnsiArguments::AnsiArguments(int argc, const wchar_t *const argv[]) {
    for (int index = 1; index < argc; ++index) {
        const std::wstring_view argument(argv[index]);
        const std::optional<std::string> exact = exactAnsiName(argument);
        m_texts.push_back(exact ? *exact : shownText(argument));
        // Both vectors grow together, so argv[3] lands at index 2 in each.
        m_inexact.push_back(!exact);
    }
}

} // namespace zentu
