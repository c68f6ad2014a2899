#pragma once

#include "FileDialogSeed.h"
#include "win32/WindowsApi.h"

#include <optional>
#include <string>

namespace zentu {

// The system's standard open-file dialog as the file-name field uses it: titled "Browse", the
// single filter "All files (*.*)", the read-only box hidden, one file, which need not exist, nor
// its folder; not resizable; the current folder follows the pick.
class OpenFileDialog {
public:
    // Shows the dialog in start's folder (or where the system starts it, when empty) with start's
    // file name in its name box, and returns the chosen file's full path, or nothing when the
    // user cancelled. Paths in UTF-8 (Utf8Text.h).
    std::optional<std::string> show(HWND owner, const FileDialogSeed &start);

private:
    static UINT_PTR CALLBACK hook(HWND child, UINT message, WPARAM wParam, LPARAM lParam);

    std::wstring m_initialName;
};

} // namespace zentu
