#pragma once

#include "PathTests.h"

#include <string>
#include <string_view>

namespace zentu {

// The field's text and the browse dialog's paths as the window carries them between the two:
// in UTF-8, so that a name the ANSI code page cannot spell stays that name, and is refused only
// when "Convert" hands it to the 8-bit file calls.
namespace utf8 {

std::string fromWide(std::wstring_view text);
std::wstring toWide(std::string_view text);

// Existence tests of UTF-8 paths, through the system's UTF-16 calls.
PathTests systemPathTests();

} // namespace utf8

} // namespace zentu
