/*
 * Re-encodes ANSI text for the console by way of UTF-16, asking for each size before filling the
 * buffer; a size of zero or less returns the input unchanged.
 */
#include "ConsoleCodePage.h"

#include "win32/WindowsApi.h"

#include <vector>

namespace zentu {

std::string consoleText(const std::string &ansiText, unsigned consoleCodePage) {
    // Equal code pages need no round trip, and a zero length would make MultiByteToWideChar fail.
    if (ansiText.empty() || consoleCodePage == ::GetACP())
        return ansiText;
    const int inputLength = static_cast<int>(ansiText.size());
    const int wideLength =
        ::MultiByteToWideChar(CP_ACP, 0, ansiText.data(), inputLength, nullptr, 0);
    if (wideLength <= 0)
        return ansiText;
    std::vector<wchar_t> wide(static_cast<std::size_t>(wideLength));
    ::MultiByteToWideChar(CP_ACP, 0, ansiText.data(), inputLength, wide.data(), wideLength);
    // The explicit length means no terminating null is counted or written.
    const int outputLength = ::WideCharToMultiByte(consoleCodePage, 0, wide.data(), wideLength,
                                                   nullptr, 0, nullptr, nullptr);
    if (outputLength <= 0)
        return ansiText;
    std::string output(static_cast<std::size_t>(outputLength), '\0');
    ::WideCharToMultiByte(consoleCodePage, 0, wide.data(), wideLength, output.data(), outputLength,
                          nullptr, nullptr);
    return output;
}

} // namespace zentu
