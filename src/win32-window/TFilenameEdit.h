#pragma once

#include "FileDialogState.h"
#include "OpenFileDialog.h"
#include "win32/WindowsApi.h"

#include <commctrl.h>
#include <string>

namespace zentu {

// The file-name field: the form's multi-line, one-line-high edit control with a browse button
// inside its right end that opens the open-file dialog. Typing and pasting are free; each typed
// character of the ANSI code page is kept as it survives the ANSI-OEM round trip; Enter is
// swallowed while a pasted line break stays; Alt+Down opens the dialog as the button does. The
// text is UTF-16, so that a typed, pasted or picked letter outside the code page stays itself
// rather than becoming a look-alike or going missing: the field shows the name that Convert is
// given, which refuses it. The browse button, a picture, is named after its dialog for a screen
// reader; the field is named by the label before it.
class TFilenameEdit {
public:
    TFilenameEdit() = default;
    ~TFilenameEdit();
    TFilenameEdit(const TFilenameEdit &) = delete;
    TFilenameEdit &operator=(const TFilenameEdit &) = delete;

    // Takes over the form's edit control and puts the browse button, buttonWidth pixels wide,
    // into it.
    void attach(HWND edit, int buttonWidth);

    HWND handle() const { return m_edit; }

    // The field's text exactly as it holds it.
    std::wstring text() const;

    // Seeds the dialog from the text, shows it and takes the chosen file's full path as the
    // text. Cancelling leaves the text as it was; the focus ends in the field.
    void browse();

private:
    static LRESULT CALLBACK editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK buttonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR data);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT callEdit(UINT message, WPARAM wParam, LPARAM lParam);

    // The button at the right end, as high as the field's interior; the text ends before it.
    void placeButton();

    HWND m_edit = nullptr;
    HWND m_button = nullptr;
    WNDPROC m_editProc = nullptr;
    HIMAGELIST m_images = nullptr;
    int m_buttonWidth = 0;
    FileDialogState m_state;
    OpenFileDialog m_dialog;
};

} // namespace zentu
