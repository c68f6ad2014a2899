#pragma once

#include "TFilenameEdit.h"
#include "win32/WindowsApi.h"

namespace zentu {

class TApplication;

// The tool's only window: a file-name field, "Convert" and "Exit". Its layout and texts are the
// form of MainUnit.rc, placed in pixels once it is created; its code is the two click handlers.
class TForm1 {
public:
    // Creates the window from its form, owned by the application window, not yet shown.
    explicit TForm1(TApplication &application);
    ~TForm1();
    TForm1(const TForm1 &) = delete;
    TForm1 &operator=(const TForm1 &) = delete;

    HWND handle() const { return m_window; }

    // Corrects the log the field names, its text taken exactly as it is. A failure of the
    // correction is caught here and shown in the application's failure report.
    void ConvertButtonClick();
    void ExitButtonClick();

private:
    static INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);

    // Sets the font and puts the controls at the layout's pixels, scaled to the screen, sizes the
    // window to them and centres it on the primary screen.
    void FormCreate();
    // The band of BorderWidth pixels in the window colour between the frame and the client area.
    LRESULT calcBorder(WPARAM wParam, LPARAM lParam);
    LRESULT paintBorder(WPARAM wParam, LPARAM lParam);

    TApplication &m_application;
    HWND m_window = nullptr;
    HFONT m_font = nullptr;
    int m_textHeight = 0;
    int m_border = 0;
    TFilenameEdit m_openEdit;
};

} // namespace zentu
