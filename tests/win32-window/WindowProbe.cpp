// Tells what X cannot see of the running window tool: its client area, controls, texts, styles,
// focus, owner, and which box is up. Run under the same Wine server as the tool; prints one
// "name=value" line per fact and ends with code 1 when what it was asked about is not there.
//
//   window-probe window     the main window, its owner and its controls
//   window-probe focus      the control with the keyboard focus, and the edit's selection
//   window-probe box        the message box that is up
//   window-probe dialog     the open-file dialog that is up
//   window-probe start SHOW PROGRAM   starts PROGRAM with the start command SHOW (a number, as
//                                     nCmdShow) and waits for it to end
//   window-probe clipboard TEXT       puts TEXT (UTF-8, line breaks and all) on the clipboard,
//                                     as text of the system's own
//   window-probe type TEXT            sends TEXT (UTF-8) to the control with the keyboard focus
//                                     as typed characters, one WM_CHAR each, whatever the
//                                     keyboard's layout
#include "win32/WindowsApi.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <shellapi.h>
#include <string>

namespace {

const char MainCaption[] = "Correct log file Zentu test";

std::string textOf(HWND window) {
    char text[1024] = {};
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    return text;
}

std::string classOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Printed so that a shell can read it back one line at a time.
std::string oneLine(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

void fact(const char *name, const std::string &value) {
    std::printf("%s=%s\n", name, oneLine(value).c_str());
}

void fact(const char *name, long value) {
    std::printf("%s=%ld\n", name, value);
}

std::string boxText(RECT r) {
    char text[64];
    std::snprintf(text, sizeof text, "%ld,%ld,%ldx%ld", r.left, r.top, r.right - r.left,
                  r.bottom - r.top);
    return text;
}

RECT windowRect(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

// A child's rectangle relative to its parent's client area.
RECT childRect(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

HWND mainWindow() {
    return FindWindowA("#32770", MainCaption);
}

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
    EnumThreadWindows(
        GetWindowThreadProcessId(main, nullptr),
        [](HWND window, LPARAM data) -> BOOL {
            auto &s = *reinterpret_cast<Search *>(data);
            if (window == s.main || !IsWindowVisible(window) || classOf(window) != "#32770")
                return TRUE;
            if (s.caption && textOf(window) != s.caption)
                return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int probeWindow() {
    const HWND main = mainWindow();
    if (!main) {
        fact("error", "no main window");
        return 1;
    }
    RECT client;
    GetClientRect(main, &client);
    const RECT frame = windowRect(main);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    const LONG style = GetWindowLongA(main, GWL_STYLE);
    fact("caption", textOf(main));
    fact("client", boxText(client));
    fact("frame", boxText(frame));
    fact("client_origin", std::to_string(origin.x) + "," + std::to_string(origin.y));
    fact("screen", std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                       std::to_string(GetSystemMetrics(SM_CYSCREEN)));
    fact("sysmenu", (style & WS_SYSMENU) ? 1 : 0);
    fact("minimizebox", (style & WS_MINIMIZEBOX) ? 1 : 0);
    fact("maximizebox", (style & WS_MAXIMIZEBOX) ? 1 : 0);
    fact("sizable", (style & WS_THICKFRAME) ? 1 : 0);
    fact("active", GetForegroundWindow() == main ? 1 : 0);
    fact("enabled", IsWindowEnabled(main) ? 1 : 0);
    fact("visible", IsWindowVisible(main) ? 1 : 0);
    fact("maximized", IsZoomed(main) ? 1 : 0);
    const HWND owner = GetWindow(main, GW_OWNER);
    fact("owner_class", owner ? classOf(owner) : "");
    fact("owner_text", owner ? textOf(owner) : "");
    fact("owner_minimized", owner && IsIconic(owner) ? 1 : 0);
    int index = 0;
    for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string prefix = "control" + std::to_string(index++);
        const LONG childStyle = GetWindowLongA(child, GWL_STYLE);
        fact((prefix + "_class").c_str(), classOf(child));
        fact((prefix + "_text").c_str(), textOf(child));
        fact((prefix + "_rect").c_str(), boxText(childRect(child)));
        fact((prefix + "_tabstop").c_str(), (childStyle & WS_TABSTOP) ? 1 : 0);
        fact((prefix + "_default").c_str(),
             classOf(child) == "Button" && (childStyle & 0xF) == BS_DEFPUSHBUTTON ? 1 : 0);
        if (const HWND inner = GetWindow(child, GW_CHILD)) {
            RECT innerClient;
            GetClientRect(child, &innerClient);
            fact((prefix + "_interior").c_str(), boxText(innerClient));
            fact((prefix + "_inner_class").c_str(), classOf(inner));
            fact((prefix + "_inner_rect").c_str(), boxText(childRect(inner)));
            fact((prefix + "_inner_screen").c_str(), boxText(windowRect(inner)));
        }
    }
    return 0;
}

int probeFocus() {
    const HWND main = mainWindow();
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!main || !GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info)) {
        fact("error", "no main window");
        return 1;
    }
    const HWND focus = info.hwndFocus;
    fact("focus_class", focus ? classOf(focus) : "");
    fact("focus_text", focus ? textOf(focus) : "");
    fact("active_text", info.hwndActive ? textOf(info.hwndActive) : "");
    if (focus && classOf(focus) == "Edit") {
        DWORD start = 0, end = 0;
        SendMessageA(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        fact("selection", std::to_string(start) + "," + std::to_string(end));
    }
    return 0;
}

int probeBox() {
    const HWND box = otherDialog(nullptr);
    if (!box) {
        fact("error", "no box");
        return 1;
    }
    fact("caption", textOf(box));
    fact("frame", boxText(windowRect(box)));
    const HWND owner = GetWindow(box, GW_OWNER);
    fact("owner_class", owner ? classOf(owner) : "");
    fact("main_enabled", IsWindowEnabled(mainWindow()) ? 1 : 0);
    // The message text is the static control with ID 0xFFFF; a stop box has a 32 x 32 icon.
    fact("text", textOf(GetDlgItem(box, 0xFFFF)));
    bool icon = false;
    int buttons = 0;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string name = classOf(child);
        if (name == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            RECT r;
            GetClientRect(child, &r);
            icon = icon || (r.right >= 32 && r.bottom >= 32 && IsWindowVisible(child));
        }
        if (name == "Button" && IsWindowVisible(child)) {
            ++buttons;
            fact("button", textOf(child));
        }
    }
    fact("icon", icon ? 1 : 0);
    fact("buttons", buttons);
    return 0;
}

int probeDialog() {
    const HWND dialog = otherDialog("Browse");
    if (!dialog) {
        fact("error", "no open-file dialog");
        return 1;
    }
    const LONG style = GetWindowLongA(dialog, GWL_STYLE);
    fact("caption", textOf(dialog));
    fact("frame", boxText(windowRect(dialog)));
    fact("sizable", (style & WS_THICKFRAME) ? 1 : 0);
    const HWND owner = GetWindow(dialog, GW_OWNER);
    fact("owner_text", owner ? textOf(owner) : "");
    // The name box (a combo box's edit or an edit of its own) and the read-only check box.
    HWND name = GetDlgItem(dialog, 0x47C);
    if (!name)
        name = GetDlgItem(dialog, 0x480);
    fact("name", name ? textOf(name) : "");
    const HWND readOnly = GetDlgItem(dialog, 0x410);
    fact("readonly_box", readOnly && IsWindowVisible(readOnly) ? 1 : 0);
    const HWND types = GetDlgItem(dialog, 0x470);
    fact("filter", types ? textOf(types) : "");
    return 0;
}

int start(int show, char *program) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, program, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        fact("error", "cannot start the program");
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    fact("exit_code", static_cast<long>(code));
    return 0;
}

// Argument index of the command line in UTF-16: the 8-bit arguments of main would carry a
// look-alike of a letter outside the ANSI code page.
std::wstring wideArgument(int index) {
    int count = 0;
    LPWSTR *arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring argument = arguments && index < count ? arguments[index] : L"";
    LocalFree(arguments);
    return argument;
}

std::string utf8(const std::wstring &text) {
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), length, nullptr, nullptr);
    out.resize(std::strlen(out.c_str()));
    return out;
}

int putOnClipboard(const std::wstring &text) {
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (!memory || !OpenClipboard(nullptr)) {
        fact("error", "no clipboard");
        return 1;
    }
    auto *wide = static_cast<wchar_t *>(GlobalLock(memory));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, wide);
    GlobalUnlock(memory);
    EmptyClipboard();
    const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    fact("clipboard", put ? utf8(text) : "");
    return put ? 0 : 1;
}

int typeCharacters(const std::wstring &text) {
    const HWND main = mainWindow();
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!main || !GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) ||
        !info.hwndFocus) {
        fact("error", "no control with the focus");
        return 1;
    }
    for (const wchar_t c : text)
        SendMessageTimeoutW(info.hwndFocus, WM_CHAR, c, 1, SMTO_ABORTIFHUNG, 2000, nullptr);
    fact("typed", utf8(text));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const char *what = argc > 1 ? argv[1] : "";
    if (!std::strcmp(what, "window"))
        return probeWindow();
    if (!std::strcmp(what, "focus"))
        return probeFocus();
    if (!std::strcmp(what, "box"))
        return probeBox();
    if (!std::strcmp(what, "dialog"))
        return probeDialog();
    if (!std::strcmp(what, "start") && argc > 3)
        return start(std::atoi(argv[2]), argv[3]);
    if (!std::strcmp(what, "clipboard") && argc > 2)
        return putOnClipboard(wideArgument(2));
    if (!std::strcmp(what, "type") && argc > 2)
        return typeCharacters(wideArgument(2));
    std::fprintf(stderr, "usage: window-probe window|focus|box|dialog|start|clipboard|type\n");
    return 2;
}
