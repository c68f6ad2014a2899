#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentu {

// Names as the system hands them over (UTF-16) and as the tool's 8-bit (ANSI) file calls take
// them. Windows' own conversion replaces a letter the ANSI code page lacks by a look-alike
// ("Ωmega.log" becomes "Omega.log"), which names another file; these conversions never do.

// The name in the ANSI code page, when every character of it has its own spelling there and
// the spelling reads back as the same name; nothing otherwise.
std::optional<std::string> exactAnsiName(std::wstring_view name);

// The text of that code page in UTF-16; text the code page cannot read gives "".
std::wstring wideFrom(std::string_view text, unsigned codePage);

// The ANSI text in UTF-16.
std::wstring wideFromAnsi(std::string_view text);

} // namespace zentu
