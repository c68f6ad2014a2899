// The yardstick for the window tool's start: a bare Win32 window with the same four controls (a
// label, an edit, two buttons), made in code, with no resources, no font and nothing else.
// Closing it ends it.
#include "win32/WindowsApi.h"

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "BareWindow";
    RegisterClassA(&windowClass);

    const HWND window =
        CreateWindowExA(0, "BareWindow", "Bare window", WS_OVERLAPPED | WS_CAPTION, CW_USEDEFAULT,
                        CW_USEDEFAULT, 403, 102, nullptr, nullptr, instance, nullptr);
    CreateWindowExA(0, "STATIC", "Log to correct :", WS_CHILD | WS_VISIBLE, 10, 14, 72, 13, window,
                    nullptr, instance, nullptr);
    CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 90, 10, 297,
                    21, window, nullptr, instance, nullptr);
    CreateWindowExA(0, "BUTTON", "Convert", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 82, 42, 75, 25,
                    window, nullptr, instance, nullptr);
    CreateWindowExA(0, "BUTTON", "Exit", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 250, 42, 75, 25,
                    window, nullptr, instance, nullptr);
    ShowWindow(window, showCommand);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
