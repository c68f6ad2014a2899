#pragma once

// The main window's texts. Plain macros, so that the resource compiler reads them as well.
#define ZENTU_TEXT_CAPTION "Correct log file Zentu test"
#define ZENTU_TEXT_LABEL1 "Log to correct :"
#define ZENTU_TEXT_CONVERT "Convert"
#define ZENTU_TEXT_EXIT "Exit"
#define ZENTU_TEXT_BROWSE_TITLE "Browse"
#define ZENTU_TEXT_FILTER_NAME "All files (*.*)"
#define ZENTU_TEXT_FILTER_PATTERN "*.*"
#define ZENTU_TEXT_FONT_FACE "MS Sans Serif"

#ifndef RC_INVOKED
#include <string_view>

namespace zentu::texts {

inline constexpr std::string_view Caption = ZENTU_TEXT_CAPTION;
inline constexpr std::string_view Label1 = ZENTU_TEXT_LABEL1;
inline constexpr std::string_view ConvertButton = ZENTU_TEXT_CONVERT;
inline constexpr std::string_view ExitButton = ZENTU_TEXT_EXIT;
// The browse dialog: its title and its single filter, shown as its name, matching its pattern.
inline constexpr std::string_view BrowseTitle = ZENTU_TEXT_BROWSE_TITLE;
inline constexpr std::string_view FilterName = ZENTU_TEXT_FILTER_NAME;
inline constexpr std::string_view FilterPattern = ZENTU_TEXT_FILTER_PATTERN;
inline constexpr std::string_view FontFace = ZENTU_TEXT_FONT_FACE;

} // namespace zentu::texts
#endif
