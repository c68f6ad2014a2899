#include "MainUnit.h"

#include "CorrectLogFile.h"
#include "EInOutError.h"
#include "IoErrorCode.h"
#include "MainUnitResources.h"
#include "TApplication.h"
#include "WindowLayout.h"
#include "WindowTexts.h"
#include "win32/AnsiName.h"

namespace zentu {

namespace {

constexpr UINT ShowActiveTitleBar = WM_APP;

// The form being created, for the messages that come before WM_INITDIALOG hands the object
// over: Windows measures the frame, band included, while it creates the window.
TForm1 *creating = nullptr;

int screenPixelsPerInch() {
    const HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return pixelsPerInch;
}

int textHeight(HFONT font) {
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return metrics.tmHeight > 0 ? metrics.tmHeight : layout::TextHeight;
}

} // namespace

TForm1::TForm1(TApplication &application) : m_application(application) {
    const std::string face(texts::FontFace);
    m_font = CreateFontA(layout::fontHeight(screenPixelsPerInch()), 0, 0, 0, FW_NORMAL, FALSE,
                         FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    m_textHeight = textHeight(m_font);
    m_border = layout::mulDiv(layout::BorderWidth, m_textHeight, layout::TextHeight);

    creating = this;
    CreateDialogParamA(application.instance(), MAKEINTRESOURCEA(IDD_FORM1), application.handle(),
                       dialogProc, reinterpret_cast<LPARAM>(this));
    creating = nullptr;
}

TForm1::~TForm1() {
    if (m_window)
        DestroyWindow(m_window);
    if (m_font)
        DeleteObject(m_font);
}

void TForm1::ConvertButtonClick() {
    try {
        // The 8-bit file calls would take a look-alike for a letter the ANSI code page cannot
        // spell, and so another file: such a name is refused before anything is touched.
        const std::optional<std::string> path = exactAnsiName(m_openEdit.text());
        if (!path)
            throw EInOutError::ofCode(IoErrorCode::InvalidName);
        // The outcome is what the box shows; there is nothing else to do with it here. A window
        // gets no console's stop events, so no conversion of it ends as stopped.
        static_cast<void>(CorrectLogFile(
            *path, [this](const std::string &text) { m_application.showInformationBox(text); }));
    } catch (...) {
        m_application.reportCurrentFailure();
    }
}

void TForm1::ExitButtonClick() {
    SendMessageA(m_window, WM_CLOSE, 0, 0);
}

void TForm1::FormCreate() {
    const struct {
        int id;
        layout::Box box;
    } controls[] = {
        {IDC_LABEL1, layout::Label1},
        {IDC_OPENEDIT, layout::OpenEdit},
        {IDC_CONVERTBUTTON, layout::ConvertButton},
        {IDC_EXITBUTTON, layout::ExitButton},
    };
    for (const auto &control : controls) {
        const HWND child = GetDlgItem(m_window, control.id);
        const layout::Box box = layout::scaled(control.box, m_textHeight);
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        MoveWindow(child, box.left, box.top, box.width, box.height, FALSE);
    }
    m_openEdit.attach(GetDlgItem(m_window, IDC_OPENEDIT),
                      layout::mulDiv(layout::BrowseButtonWidth, m_textHeight, layout::TextHeight));

    // Where the dialog's procedure came in only after the frame was measured (as under Wine),
    // measure it again, with the band. The client area is the layout's; frame and band are what
    // is added to it.
    SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    const layout::Box client = layout::scaled(layout::Client, m_textHeight);
    RECT frame, inside;
    GetWindowRect(m_window, &frame);
    GetClientRect(m_window, &inside);
    const int width = client.width + (frame.right - frame.left) - inside.right;
    const int height = client.height + (frame.bottom - frame.top) - inside.bottom;
    // Centred on the primary screen, frame included.
    SetWindowPos(m_window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetFocus(m_openEdit.handle());
}

LRESULT TForm1::calcBorder(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProcA(m_window, WM_NCCALCSIZE, wParam, lParam);
    RECT &client = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS *>(lParam)->rgrc[0]
                          : *reinterpret_cast<RECT *>(lParam);
    InflateRect(&client, -m_border, -m_border);
    if (client.right < client.left)
        client.right = client.left;
    if (client.bottom < client.top)
        client.bottom = client.top;
    return result;
}

LRESULT TForm1::paintBorder(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProcA(m_window, WM_NCPAINT, wParam, lParam);
    RECT window, client;
    GetWindowRect(m_window, &window);
    GetClientRect(m_window, &client);
    POINT origin{0, 0};
    ClientToScreen(m_window, &origin);
    OffsetRect(&client, origin.x - window.left, origin.y - window.top);
    RECT band = client;
    InflateRect(&band, m_border, m_border);
    const HDC dc = GetWindowDC(m_window);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
    ReleaseDC(m_window, dc);
    return result;
}

INT_PTR CALLBACK TForm1::dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        SetWindowLongPtrA(window, DWLP_USER, lParam);
    auto *form = reinterpret_cast<TForm1 *>(GetWindowLongPtrA(window, DWLP_USER));
    if (!form)
        form = creating;
    if (!form)
        return FALSE;
    form->m_window = window;
    // The last resort: a failure must not unwind through the system's code.
    try {
        return form->handle(message, wParam, lParam);
    } catch (...) {
        form->m_application.reportCurrentFailure();
        return TRUE;
    }
}

INT_PTR TForm1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        FormCreate();
        return FALSE; // the focus is set
    case WM_NCCALCSIZE:
        SetWindowLongPtrA(m_window, DWLP_MSGRESULT, calcBorder(wParam, lParam));
        return TRUE;
    case WM_NCPAINT:
        SetWindowLongPtrA(m_window, DWLP_MSGRESULT, paintBorder(wParam, lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_CONVERTBUTTON:
            if (HIWORD(wParam) == BN_CLICKED)
                ConvertButtonClick();
            return TRUE;
        case IDC_EXITBUTTON:
            if (HIWORD(wParam) == BN_CLICKED)
                ExitButtonClick();
            return TRUE;
        case IDOK:
        case IDCANCEL:
            // Enter and Escape outside a button: neither button is a default or cancel button.
            return TRUE;
        default:
            return FALSE;
        }
    case WM_ACTIVATEAPP:
        // The window may have been activated before the application came to the foreground
        // (Wine does so at the start), and its title bar then still shows it inactive: look
        // again once the activation is over.
        if (wParam)
            PostMessageA(m_window, ShowActiveTitleBar, 0, 0);
        return FALSE;
    case ShowActiveTitleBar:
        if (GetForegroundWindow() == m_window)
            DefWindowProcA(m_window, WM_NCACTIVATE, TRUE, 0);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(m_window);
        return TRUE;
    case WM_DESTROY:
        PostQuitMessage(0);
        return TRUE;
    case WM_NCDESTROY:
        m_window = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace zentu
