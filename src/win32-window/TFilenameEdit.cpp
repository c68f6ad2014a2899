#include "TFilenameEdit.h"

#include "AnsiCodePage.h"
#include "MainUnitResources.h"
#include "NamedAccessible.h"
#include "Utf8Text.h"
#include "WindowTexts.h"
#include "win32/AnsiName.h"

#include <windowsx.h>

namespace zentu {

TFilenameEdit::~TFilenameEdit() {
    if (m_images)
        ImageList_Destroy(m_images);
}

void TFilenameEdit::attach(HWND edit, int buttonWidth) {
    m_edit = edit;
    m_buttonWidth = buttonWidth;
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(edit, GWLP_HINSTANCE));

    // No tooltip, no focus of its own: a click moves the focus into the field first.
    m_button = CreateWindowExA(0, WC_BUTTONA, "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0,
                               edit, reinterpret_cast<HMENU>(IDC_BROWSEBUTTON), instance, nullptr);
    m_images = ImageList_Create(FEDITBMP_WIDTH, FEDITBMP_HEIGHT, ILC_COLOR24 | ILC_MASK, 1, 0);
    if (const auto bitmap = static_cast<HBITMAP>(
            LoadImageA(instance, "FEDITBMP", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))) {
        ImageList_AddMasked(m_images, bitmap, FEDITBMP_TRANSPARENT_COLOR);
        DeleteObject(bitmap);
    }
    BUTTON_IMAGELIST images{m_images, {0, 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_CENTER};
    SendMessageA(m_button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
    SendMessageA(m_button, WM_SETFONT, SendMessageA(edit, WM_GETFONT, 0, 0), FALSE);
    SetWindowSubclass(m_button, buttonProc, 0, 0);

    // The field's messages in UTF-16, so that a pasted or picked name stays the name it is.
    SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc)));
    placeButton();
}

std::wstring TFilenameEdit::text() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(m_edit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(m_edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TFilenameEdit::browse() {
    const FileDialogSeed start = m_state.start(utf8::fromWide(text()), utf8::systemPathTests());
    if (const auto chosen = m_dialog.show(GetAncestor(m_edit, GA_ROOT), start))
        SetWindowTextW(m_edit, utf8::toWide(m_state.pick(*chosen)).c_str());
    SetFocus(m_edit);
}

void TFilenameEdit::placeButton() {
    RECT client;
    GetClientRect(m_edit, &client);
    const int width = m_buttonWidth < client.right ? m_buttonWidth : client.right;
    MoveWindow(m_button, client.right - width, 0, width, client.bottom, TRUE);
    RECT text = client;
    text.right -= width;
    SendMessageA(m_edit, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&text));
}

LRESULT TFilenameEdit::callEdit(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(m_editProc, m_edit, message, wParam, lParam);
}

LRESULT CALLBACK TFilenameEdit::editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *field = reinterpret_cast<TFilenameEdit *>(GetWindowLongPtrW(edit, GWLP_USERDATA));
    return field->handle(message, wParam, lParam);
}

LRESULT CALLBACK TFilenameEdit::buttonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR) {
    switch (message) {
    case WM_GETOBJECT:
        if (const LRESULT named = NamedAccessible::answer(
                button, wParam, lParam,
                std::wstring(texts::BrowseTitle.begin(), texts::BrowseTitle.end())))
            return named;
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(button, buttonProc, id);
        break;
    default:
        break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

LRESULT TFilenameEdit::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        // Not all keys, as a multi-line edit would want: Tab and Shift+Tab move on, and Enter and
        // Escape go to the window, which does nothing with them. Entering the field from the
        // keyboard selects all its text.
        return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_CHAR: {
        const auto typed = static_cast<wchar_t>(wParam);
        if (typed == L'\r' || typed == L'\n')
            return 0;
        if (typed >= L' ') {
            // A letter the ANSI code page cannot spell stays as it is typed, as it does when
            // pasted or picked: Convert refuses the name it is in, where leaving it out would
            // name another file.
            const std::optional<std::string> ansi = exactAnsiName(std::wstring_view(&typed, 1));
            if (ansi && ansi->size() == 1) {
                const std::wstring kept =
                    wideFromAnsi(std::string(1, ansi::oemRoundTrip(ansi->front())));
                if (kept.size() == 1)
                    wParam = kept.front();
            }
        }
        break;
    }
    case WM_SYSKEYDOWN:
        // Alt+Down, the keypad's Down (NumLock off) included.
        if (wParam == VK_DOWN && (lParam & (1 << 29))) {
            browse();
            return 0;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_BROWSEBUTTON && HIWORD(wParam) == BN_CLICKED) {
            SetFocus(m_edit);
            browse();
            return 0;
        }
        break;
    case WM_PRINTCLIENT: {
        // The themed button asks the field to paint its background; the edit leaves the clip at
        // its text area, which would hide the button.
        const auto dc = reinterpret_cast<HDC>(wParam);
        const int saved = SaveDC(dc);
        const LRESULT result = callEdit(message, wParam, lParam);
        RestoreDC(dc, saved);
        return result;
    }
    case WM_NCPAINT:
    case WM_PAINT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: {
        // The themed field draws its frame again at every change of the focus, and Wine's frame
        // painting covers the button inside it: the button is drawn again over it, at once.
        const LRESULT result = callEdit(message, wParam, lParam);
        if (m_button)
            RedrawWindow(m_button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return result;
    }
    case WM_SIZE:
    case WM_SETFONT: {
        const LRESULT result = callEdit(message, wParam, lParam);
        placeButton();
        return result;
    }
    case WM_NCDESTROY: {
        const HWND edit = m_edit;
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_editProc));
        m_edit = nullptr;
        return CallWindowProcW(m_editProc, edit, message, wParam, lParam);
    }
    default:
        break;
    }
    return callEdit(message, wParam, lParam);
}

} // namespace zentu
