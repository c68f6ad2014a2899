#include "TApplication.h"

#include "AnsiCodePage.h"
#include "ApplicationTitle.h"
#include "BoxTextWrap.h"
#include "FailureReportText.h"
#include "ProgramPath.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <objbase.h>
#include <vector>

namespace zentu {

namespace {

constexpr char WindowClass[] = "TApplication";
constexpr UINT ActivateMainWindow = WM_APP;

void centreOn(HMONITOR monitor, HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT &area = info.rcMonitor;
        SetWindowPos(window, nullptr, (area.left + area.right) / 2, (area.top + area.bottom) / 2, 0,
                     0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Widens a message box that is too narrow for its caption, as Wine's boxes are, keeping it
// centred and its buttons centred in it; never wider than the work area of its screen (a long
// caption is then cut in the title bar), and inside it.
void fitCaption(HWND box) {
    char caption[256] = {};
    GetWindowTextA(box, caption, sizeof caption);
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return;
    const HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    const HDC dc = GetDC(box);
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE text{};
    GetTextExtentPoint32A(dc, caption, lstrlenA(caption), &text);
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    DeleteObject(font);

    RECT frame, client;
    GetWindowRect(box, &frame);
    GetClientRect(box, &client);
    const int frameWidth = (frame.right - frame.left) - client.right;
    // Room for the caption's margins and the close button.
    const int wanted =
        text.cx + 2 * metrics.iCaptionWidth + 3 * GetSystemMetrics(SM_CXEDGE) + frameWidth + 16;
    const int width = frame.right - frame.left;
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    if (!GetMonitorInfoA(MonitorFromWindow(box, MONITOR_DEFAULTTOPRIMARY), &screen))
        return;
    const RECT &work = screen.rcWork;
    const int widest = work.right - work.left;
    const int fitted = std::min(wanted, widest);
    if (fitted <= width)
        return;
    const int grow = fitted - width;
    const int left = std::clamp(static_cast<int>(frame.left) - grow / 2,
                                static_cast<int>(work.left), static_cast<int>(work.right) - fitted);
    SetWindowPos(box, nullptr, left, frame.top, fitted, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = {};
        GetClassNameA(child, name, sizeof name);
        if (lstrcmpiA(name, "Button") != 0)
            continue;
        RECT place;
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT *>(&place), 2);
        SetWindowPos(child, nullptr, place.left + grow / 2, place.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// A child's rectangle in its parent's client area.
RECT placeOf(HWND child) {
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT *>(&place), 2);
    return place;
}

void moveTo(HWND window, int left, int top) {
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Makes a box's text as tall as its lines at the width the box gave it, and the box shorter by
// what that frees, keeping it centred. A box measures its text at a width of its own and widens
// it for a word wider than that (a long path), as DrawText's DT_CALCRECT does; the height stays
// that of the narrower lines, and the wider text needs fewer: an empty band above the buttons.
void fitTextHeight(HWND box) {
    const HWND text = GetDlgItem(box, 0xFFFF);
    if (!text)
        return;
    std::wstring content(static_cast<std::size_t>(GetWindowTextLengthW(text)) + 1, L'\0');
    content.resize(static_cast<std::size_t>(
        GetWindowTextW(text, content.data(), static_cast<int>(content.size()))));
    const RECT place = placeOf(text);
    // As the text control draws it.
    UINT format = DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
    if (GetWindowLongW(text, GWL_STYLE) & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    RECT needed{0, 0, place.right - place.left, 0};
    const HDC dc = GetDC(text);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0)));
    DrawTextW(dc, content.c_str(), static_cast<int>(content.size()), &needed, format);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(text, dc);
    // Only whole empty lines go: a box whose text has a margin of its own keeps it.
    if (needed.bottom <= 0 || place.bottom - place.top - needed.bottom < metrics.tmHeight)
        return;

    // The icon, when the box shows one, stays centred on the text where it was; the text and
    // the icon keep the top of the two.
    HWND icon = nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child) &&
            SendMessageW(child, STM_GETICON, 0, 0))
            icon = child;
    }
    const RECT iconPlace =
        icon ? placeOf(icon) : RECT{place.left, place.top, place.left, place.top};
    const int top = std::min<int>(place.top, iconPlace.top);
    const int bottom = std::max<int>(place.bottom, iconPlace.bottom);
    const int iconHeight = iconPlace.bottom - iconPlace.top;
    const bool iconCentred =
        icon && std::abs((iconPlace.top + iconPlace.bottom) - (place.top + place.bottom)) <= 1;
    int textTop = place.top;
    int iconTop = iconCentred ? textTop + (needed.bottom - iconHeight) / 2 : iconPlace.top;
    const int lowered = top - std::min<int>(textTop, iconTop);
    if (lowered > 0) {
        textTop += lowered;
        iconTop += iconCentred ? lowered : 0;
    }
    const int freed = bottom - std::max<int>(textTop + needed.bottom, iconTop + iconHeight);
    if (freed <= 0)
        return;

    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT childPlace = placeOf(child);
        if (childPlace.top >= bottom)
            moveTo(child, childPlace.left, childPlace.top - freed);
    }
    SetWindowPos(text, nullptr, place.left, textTop, place.right - place.left, needed.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (icon)
        moveTo(icon, iconPlace.left, iconTop);
    RECT frame{};
    GetWindowRect(box, &frame);
    SetWindowPos(box, nullptr, frame.left, frame.top + freed / 2, frame.right - frame.left,
                 frame.bottom - frame.top - freed, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The text with every word wider than half the work area of the box's screen broken into lines
// in the box's font, so that no box is wider than the work area; the box wraps the rest itself.
std::string fitWords(const std::string &text, HWND owner) {
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &screen) ||
        !SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return text;
    const HFONT font = CreateFontIndirectA(&metrics.lfMessageFont);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    const BoxTextMeasure measure{[dc](std::string_view piece) {
                                     SIZE size{};
                                     GetTextExtentPoint32A(dc, piece.data(),
                                                           static_cast<int>(piece.size()), &size);
                                     return static_cast<int>(size.cx);
                                 },
                                 ansi::Case.firstCharacterLength};
    const std::string fitted =
        wrapBoxText(text, (screen.rcWork.right - screen.rcWork.left) / 2, measure);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return fitted;
}

HHOOK boxHook = nullptr;

// Fits the box once it has laid itself out, when its WM_INITDIALOG has returned.
LRESULT CALLBACK watchBox(int code, WPARAM wParam, LPARAM lParam) {
    const auto *call = reinterpret_cast<const CWPRETSTRUCT *>(lParam);
    if (code == HC_ACTION && call->message == WM_INITDIALOG) {
        char name[16] = {};
        GetClassNameA(call->hwnd, name, sizeof name);
        if (lstrcmpA(name, "#32770") == 0) {
            fitTextHeight(call->hwnd);
            fitCaption(call->hwnd);
            UnhookWindowsHookEx(boxHook);
            boxHook = nullptr;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

TApplication::TApplication(HINSTANCE instance)
    : m_instance(instance),
      m_title(applicationTitle(ansi::fromOem(ProgramPath::ofProgram()), ansi::Case)) {
    m_comInitialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, "MAINICON");
    windowClass.hIconSm = static_cast<HICON>(LoadImageA(instance, "MAINICON", IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = WindowClass;
    RegisterClassExA(&windowClass);

    // Hidden by having no size, not by being invisible: an invisible window gets no taskbar
    // button. It sits in the middle of the primary screen, where the boxes it owns come up.
    m_window =
        CreateWindowExA(0, WindowClass, m_title.c_str(),
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS,
                        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                        nullptr, nullptr, instance, this);
    // Its window menu, on the taskbar button, offers Restore, Minimize and Close.
    if (const HMENU menu = GetSystemMenu(m_window, FALSE)) {
        for (const UINT command : {SC_MOVE, SC_SIZE, SC_MAXIMIZE})
            DeleteMenu(menu, command, MF_BYCOMMAND);
    }
    SendMessageA(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(windowClass.hIcon));
    SendMessageA(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(windowClass.hIconSm));
}

TApplication::~TApplication() {
    if (m_window)
        DestroyWindow(m_window);
    if (m_comInitialised)
        CoUninitialize();
}

void TApplication::run(HWND mainWindow, int showCommand) {
    m_mainWindow = mainWindow;
    if (showCommand == SW_SHOWMINNOACTIVE) {
        ShowWindow(mainWindow, SW_SHOWNA);
        ShowWindow(m_window, SW_SHOWMINNOACTIVE);
    } else {
        ShowWindow(mainWindow, showCommand == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        ShowWindow(m_window, SW_SHOWNA);
    }
    MSG message;
    // In UTF-16: the 8-bit queue would hand a typed letter outside the ANSI code page over as a
    // look-alike.
    while (IsWindow(mainWindow) && GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Alt with a character asks for a caption's accelerator, and no caption has one: it does
        // nothing, not even the beep of a missing menu. AltGr types as a plain character.
        if (message.message == WM_SYSCHAR &&
            (message.hwnd == mainWindow || IsChild(mainWindow, message.hwnd)))
            continue;
        if (!IsDialogMessageW(mainWindow, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    m_mainWindow = nullptr;
}

void TApplication::showInformationBox(const std::string &text) {
    showBox(text, MB_OK);
}

void TApplication::showFailureReport(const std::string &message) {
    showBox(failureReportText(message), MB_OK | MB_ICONSTOP);
}

void TApplication::reportCurrentFailure() {
    showBox(failureReportText(std::current_exception()), MB_OK | MB_ICONSTOP);
}

void TApplication::showBox(const std::string &text, UINT style) {
    const HWND active = GetActiveWindow();
    const HWND focus = GetFocus();

    std::vector<HWND> disabled;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            if (IsWindowVisible(window) && IsWindowEnabled(window)) {
                EnableWindow(window, FALSE);
                reinterpret_cast<std::vector<HWND> *>(list)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&disabled));

    // The box comes up where its owner is: on the monitor of the active window.
    RECT home{};
    GetWindowRect(m_window, &home);
    const HMONITOR activeMonitor =
        active ? MonitorFromWindow(active, MONITOR_DEFAULTTOPRIMARY) : nullptr;
    const bool moved =
        activeMonitor && activeMonitor != MonitorFromWindow(m_window, MONITOR_DEFAULTTOPRIMARY);
    if (moved)
        centreOn(activeMonitor, m_window);

    boxHook = SetWindowsHookExA(WH_CALLWNDPROCRET, watchBox, nullptr, GetCurrentThreadId());
    MessageBoxA(m_window, fitWords(text, m_window).c_str(), m_title.c_str(), style);
    if (boxHook) {
        UnhookWindowsHookEx(boxHook);
        boxHook = nullptr;
    }

    if (moved)
        SetWindowPos(m_window, nullptr, home.left, home.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND window : disabled)
        EnableWindow(window, TRUE);
    if (active && IsWindow(active))
        SetActiveWindow(active);
    if (focus && IsWindow(focus))
        SetFocus(focus);
}

LRESULT CALLBACK TApplication::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto *creation = reinterpret_cast<const CREATESTRUCTA *>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto *application = reinterpret_cast<TApplication *>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (application && application->m_mainWindow) {
        switch (message) {
        case WM_CLOSE:
            // Close on the taskbar button's menu: the main window closes as "Exit" closes it.
            PostMessageA(application->m_mainWindow, WM_CLOSE, 0, 0);
            return 0;
        case WM_ACTIVATE:
            // Activating the taskbar button activates the main window, once the activation is
            // over: within it, the main window would not become the foreground window.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
                PostMessageA(window, ActivateMainWindow, 0, 0);
            return 0;
        case WM_SIZE:
            // Minimised from the taskbar button or at the start, the application hides the
            // windows it owns, and shows them again when it is restored.
            if (wParam == SIZE_MINIMIZED)
                ShowOwnedPopups(window, FALSE);
            else if (wParam == SIZE_RESTORED)
                ShowOwnedPopups(window, TRUE);
            return 0;
        case ActivateMainWindow:
            if (IsWindowEnabled(application->m_mainWindow))
                SetForegroundWindow(application->m_mainWindow);
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace zentu
