#pragma once

#include "ApplicationTitle.h"

namespace zentu {

// The system's 8-bit (ANSI) code page as the window needs it.
namespace ansi {

// Characters as the ANSI code page spells and cases them: one or two bytes, lower case by the
// system's rules for that code page.
extern const CharacterCase Case;

// A typed character as it comes back from the ANSI code page through the OEM code page.
char oemRoundTrip(char typed);

// The text converted from the OEM code page to the ANSI code page.
std::string fromOem(std::string text);

} // namespace ansi

} // namespace zentu
