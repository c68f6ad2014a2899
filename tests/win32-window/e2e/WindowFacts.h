#pragma once

#include "WindowTexts.h"
#include "win32/WindowsApi.h"

#include <optional>
#include <string>
#include <vector>

namespace zentu::e2e {

// What the running window tool shows, read through the Win32 API as X cannot see it: client
// area, controls, texts, styles, focus, owner, and which box or dialog is up. The tool runs in
// another process of the same desktop (under Wine: of the same Wine server).

inline constexpr char MainCaption[] = ZENTU_TEXT_CAPTION;
// The application title of ConvertFromZentu.exe: the caption of its boxes and of its taskbar
// button.
inline constexpr char ApplicationTitle[] = "Convertfromzentu";

std::string textOf(HWND window);
// The text in UTF-16, letters outside the ANSI code page and all.
std::wstring wideTextOf(HWND window);
std::string classOf(HWND window);
RECT windowRect(HWND window);
// A child's rectangle relative to its parent's client area.
RECT childRect(HWND child);

struct ControlFacts {
    std::string className;
    std::string text;
    RECT rect{};
    bool tabStop = false;
    bool defaultButton = false;
    // For a control with a child of its own (the field's browse button): the control's client
    // area, and that child's class and rectangle in it.
    std::optional<RECT> interior;
    std::string innerClass;
    RECT innerRect{};
    RECT innerScreenRect{};
};

struct MainWindowFacts {
    HWND window = nullptr;
    std::string caption;
    RECT client{};
    RECT frame{};
    POINT clientOrigin{};
    SIZE screen{};
    bool systemMenu = false;
    bool minimizeBox = false;
    bool maximizeBox = false;
    bool sizable = false;
    bool enabled = false;
    bool visible = false;
    bool maximized = false;
    HWND owner = nullptr;
    std::string ownerClass;
    std::string ownerText;
    bool ownerMinimized = false;
    std::vector<ControlFacts> controls;
};

struct FocusFacts {
    std::string className;
    std::string text;
    std::wstring wideText;
};

struct BoxFacts {
    HWND window = nullptr;
    std::string caption;
    RECT frame{};
    std::string ownerClass;
    bool mainEnabled = false;
    std::string text;
    bool stopIcon = false;
    std::vector<std::string> buttons;
    // The text control's rectangle in the box's client area and on the screen, and the first
    // button's in the client area.
    RECT textRect{};
    RECT textScreenRect{};
    RECT buttonRect{};
};

struct DialogFacts {
    std::string caption;
    RECT frame{};
    bool sizable = false;
    std::string ownerText;
    std::string name;
    std::wstring wideName;
    bool readOnlyBox = false;
    std::string filter;
};

HWND mainWindow();
// Each is empty when what it reads is not there.
std::optional<MainWindowFacts> readMainWindow();
std::optional<FocusFacts> readFocus();
// The message box that is up over the main window.
std::optional<BoxFacts> readBox();
// The open-file dialog that is up.
std::optional<DialogFacts> readDialog();

} // namespace zentu::e2e
