#include "AnsiName.h"

#include "win32/WindowsApi.h"

namespace zentu {

std::optional<std::string> exactAnsiName(std::wstring_view name) {
    if (name.empty())
        return std::string();
    const int length = static_cast<int>(name.size());
    // Code page 65001 (UTF-8) has a spelling for every character and takes neither the flag nor
    // the default-character report; a lone surrogate then fails the conversion.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL *const reportDefault = utf8 ? nullptr : &usedDefault;
    const int size =
        WideCharToMultiByte(CP_ACP, flags, name.data(), length, nullptr, 0, nullptr, reportDefault);
    if (size <= 0 || usedDefault)
        return std::nullopt;
    std::string ansi(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_ACP, flags, name.data(), length, ansi.data(), size, nullptr,
                            reportDefault) != size ||
        usedDefault)
        return std::nullopt;
    // A character written as one the code page reads back differently is no spelling of it.
    if (wideFromAnsi(ansi) != name)
        return std::nullopt;
    return ansi;
}

std::wstring wideFrom(std::string_view text, unsigned codePage) {
    if (text.empty())
        return std::wstring();
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), size);
    return wide;
}

std::wstring wideFromAnsi(std::string_view text) {
    return wideFrom(text, CP_ACP);
}

} // namespace zentu
