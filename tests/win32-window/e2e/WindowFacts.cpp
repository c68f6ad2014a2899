/*
 * Finds the tool's main dialog by class and caption afresh for each read, then copies what Win32
 * reports into plain structs. Small helpers turn one handle into a text, class name or rectangle,
 * and the read functions combine them. Pop-up dialogs are searched for on the main window's
 * thread, so without a main window they count as absent too. Nothing is kept between calls, and a
 * read is a series of separate queries, so the window can change partway through.
 */
#include "WindowFacts.h"

namespace zentu::e2e {

std::string textOf(HWND window) {
    // Zeroed first, so a window that does not answer within 2 seconds reads as empty text. The
    // message is sent directly because GetWindowText does not fetch a control's text from another
    // process.
    char text[1024] = {};
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    return text;
}

std::wstring wideTextOf(HWND window) {
    wchar_t text[1024] = {};
    // The size counts characters, not bytes: 2048 / 2 = 1024, terminator included.
    SendMessageTimeoutW(window, WM_GETTEXT, sizeof text / sizeof text[0],
                        reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    return text;
}

std::string classOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

RECT windowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

RECT childRect(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    // A null source means screen coordinates, and the RECT passes as two points. With the parent's
    // client origin at (100, 200), a corner at (110, 220) becomes (10, 20).
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

HWND mainWindow() {
    return FindWindowA("#32770", MainCaption);
}

namespace {

// The visible top-level dialog of the tool's thread other than the main window, by its caption
// when one is given.
HWND otherDialog(const char *caption) {
    const HWND main = mainWindow();
    if (!main)
        return nullptr;
    struct Search {
        HWND main;
        const char *caption;
        HWND found;
    } search{main, caption, nullptr};
    // The callback cannot capture, so its state travels through the LPARAM. The call returns only
    // when the enumeration is over, so the local struct outlives its use.
    EnumThreadWindows(
        GetWindowThreadProcessId(main, nullptr),
        [](HWND window, LPARAM data) -> BOOL {
            auto &s = *reinterpret_cast<Search *>(data);
            if (window == s.main || !IsWindowVisible(window) || classOf(window) != "#32770")
                return TRUE;
            // Tested last, since reading a caption can wait on the other process.
            if (s.caption && textOf(window) != s.caption)
                return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

std::optional<MainWindowFacts> readMainWindow() {
    const HWND main = mainWindow();
    if (!main)
        return std::nullopt;
    MainWindowFacts facts;
    facts.window = main;
    GetClientRect(main, &facts.client);
    facts.frame = windowRect(main);
    // Maps the zero-initialised point, the client area's own corner, to the screen.
    ClientToScreen(main, &facts.clientOrigin);
    facts.screen = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const LONG style = GetWindowLongA(main, GWL_STYLE);
    facts.caption = textOf(main);
    facts.systemMenu = style & WS_SYSMENU;
    facts.minimizeBox = style & WS_MINIMIZEBOX;
    facts.maximizeBox = style & WS_MAXIMIZEBOX;
    facts.sizable = style & WS_THICKFRAME;
    facts.enabled = IsWindowEnabled(main);
    facts.visible = IsWindowVisible(main);
    facts.maximized = IsZoomed(main);
    facts.owner = GetWindow(main, GW_OWNER);
    if (facts.owner) {
        facts.ownerClass = classOf(facts.owner);
        facts.ownerText = textOf(facts.owner);
        facts.ownerMinimized = IsIconic(facts.owner);
    }
    // Visits direct children only, in Z order; a control's own child is read below.
    for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        ControlFacts control;
        const LONG childStyle = GetWindowLongA(child, GWL_STYLE);
        control.className = classOf(child);
        control.text = textOf(child);
        control.rect = childRect(child);
        control.tabStop = childStyle & WS_TABSTOP;
        // The low four style bits hold the button type, but only for buttons: a Static with
        // SS_CENTER has the value 1 there too.
        control.defaultButton =
            control.className == "Button" && (childStyle & 0xF) == BS_DEFPUSHBUTTON;
        if (const HWND inner = GetWindow(child, GW_CHILD)) {
            RECT interior{};
            GetClientRect(child, &interior);
            control.interior = interior;
            control.innerClass = classOf(inner);
            control.innerRect = childRect(inner);
            control.innerScreenRect = windowRect(inner);
        }
        facts.controls.push_back(control);
    }
    return facts;
}

std::optional<FocusFacts> readFocus() {
    const HWND main = mainWindow();
    GUITHREADINFO info{};
    // GetGUIThreadInfo fails unless the size is set.
    info.cbSize = sizeof info;
    if (!main || !GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info))
        return std::nullopt;
    FocusFacts facts;
    // When no window of the thread has the focus, the result is present but its texts are empty.
    if (info.hwndFocus) {
        facts.className = classOf(info.hwndFocus);
        facts.text = textOf(info.hwndFocus);
        facts.wideText = wideTextOf(info.hwndFocus);
    }
    return facts;
}

std::optional<BoxFacts> readBox() {
    const HWND box = otherDialog(nullptr);
    if (!box)
        return std::nullopt;
    BoxFacts facts;
    facts.window = box;
    facts.caption = textOf(box);
    facts.frame = windowRect(box);
    if (const HWND owner = GetWindow(box, GW_OWNER))
        facts.ownerClass = classOf(owner);
    facts.mainEnabled = IsWindowEnabled(mainWindow());
    // The message text is the static control with ID 0xFFFF; a stop box has a 32 x 32 icon.
    const HWND text = GetDlgItem(box, 0xFFFF);
    facts.text = textOf(text);
    facts.textRect = childRect(text);
    facts.textScreenRect = windowRect(text);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string name = classOf(child);
        // The mask drops other flags: 0x103 & 0x1F = 3, SS_ICON. The class is tested first because
        // 3 means an automatic check box in a Button.
        if (name == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            RECT r{};
            GetClientRect(child, &r);
            facts.stopIcon =
                facts.stopIcon || (r.right >= 32 && r.bottom >= 32 && IsWindowVisible(child));
        }
        if (name == "Button" && IsWindowVisible(child)) {
            // Must run before the push below, so that the rectangle is the first visible button's.
            if (facts.buttons.empty())
                facts.buttonRect = childRect(child);
            facts.buttons.push_back(textOf(child));
        }
    }
    return facts;
}

std::optional<DialogFacts> readDialog() {
    const HWND dialog = otherDialog(ZENTU_TEXT_BROWSE_TITLE);
    if (!dialog)
        return std::nullopt;
    DialogFacts facts;
    facts.caption = textOf(dialog);
    facts.frame = windowRect(dialog);
    facts.sizable = GetWindowLongA(dialog, GWL_STYLE) & WS_THICKFRAME;
    if (const HWND owner = GetWindow(dialog, GW_OWNER))
        facts.ownerText = textOf(owner);
    // The name box (a combo box's edit or an edit of its own) and the read-only check box.
    HWND name = GetDlgItem(dialog, 0x47C);
    // GetDlgItem sees direct children only, so an edit inside a combo box is not found by this
    // second lookup.
    if (!name)
        name = GetDlgItem(dialog, 0x480);
    facts.name = name ? textOf(name) : "";
    facts.wideName = name ? wideTextOf(name) : L"";
    const HWND readOnly = GetDlgItem(dialog, 0x410);
    // The check box can exist but be hidden, which counts as not there.
    facts.readOnlyBox = readOnly && IsWindowVisible(readOnly);
    if (const HWND types = GetDlgItem(dialog, 0x470))
        facts.filter = textOf(types);
    return facts;
}

} // namespace zentu::e2e
