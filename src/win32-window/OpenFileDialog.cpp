#include "OpenFileDialog.h"

#include "Utf8Text.h"
#include "WindowTexts.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

namespace zentu {

namespace {

constexpr UINT DialogUp = WM_APP;

// "name\0pattern\0\0", as the dialog wants its filters.
const std::wstring Filter =
    utf8::toWide(texts::FilterName) + L'\0' + utf8::toWide(texts::FilterPattern) + L'\0' + L'\0';

// The dialog's library is loaded at the first use, not at the start: under Wine it pulls in the
// shell's libraries, which would make every start slower for a dialog most runs never open.
// The UTF-16 dialog: the 8-bit one hands back a look-alike of a name the ANSI code page cannot
// spell.
using GetOpenFileNameFunction = BOOL(WINAPI *)(OPENFILENAMEW *);

GetOpenFileNameFunction getOpenFileName() {
    static const auto function = [] {
        const HMODULE library = LoadLibraryA("comdlg32.dll");
        return library ? reinterpret_cast<GetOpenFileNameFunction>(
                             reinterpret_cast<void *>(GetProcAddress(library, "GetOpenFileNameW")))
                       : nullptr;
    }();
    return function;
}

} // namespace

std::optional<std::string> OpenFileDialog::show(HWND owner, const FileDialogSeed &start) {
    m_initialName = utf8::toWide(start.fileName);
    const std::wstring folder = utf8::toWide(start.folder);
    // The file name goes into the name box once the dialog is up: handed over as the initial
    // file, a path would take its folder from the path and, when that folder does not exist,
    // neither the given folder nor the path as typed would be shown.
    wchar_t file[MAX_PATH] = {};
    const std::wstring title = utf8::toWide(texts::BrowseTitle);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = Filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.c_str();
    // With a hook and without OFN_ENABLESIZING the dialog is not resizable.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLEHOOK;
    dialog.lpfnHook = hook;
    dialog.lCustData = reinterpret_cast<LPARAM>(this);
    const GetOpenFileNameFunction open = getOpenFileName();
    if (!open || !open(&dialog))
        return std::nullopt;
    return utf8::fromWide(file);
}

UINT_PTR CALLBACK OpenFileDialog::hook(HWND child, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto *dialog = reinterpret_cast<const OPENFILENAMEW *>(lParam);
        SetWindowLongPtrA(child, GWLP_USERDATA, dialog->lCustData);
        return TRUE;
    }
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR *>(lParam)->code == CDN_INITDONE) {
        const auto *self =
            reinterpret_cast<const OpenFileDialog *>(GetWindowLongPtrA(child, GWLP_USERDATA));
        if (self && !self->m_initialName.empty()) {
            // The name box is a combo box on Windows and an edit box in older dialogs.
            const HWND dialog = GetParent(child);
            const auto name = reinterpret_cast<LPARAM>(self->m_initialName.c_str());
            SendMessageW(dialog, CDM_SETCONTROLTEXT, cmb13, name);
            SendMessageW(dialog, CDM_SETCONTROLTEXT, edt1, name);
        }
        PostMessageA(child, DialogUp, 0, 0);
    }
    if (message == DialogUp) {
        // Once the dialog has finished setting itself up. It is in front already; saying so once
        // more has its title bar drawn active where it came up before the system had moved the
        // input to it (as under Wine).
        const HWND dialog = GetParent(child);
        SetForegroundWindow(dialog);
        // The name selected, as the dialog selects an initial name of its own, so that typing
        // replaces it. An extended combo box hands out its edit box; a plain one selects itself.
        const HWND nameBox = GetDlgItem(dialog, cmb13);
        if (const auto edit =
                reinterpret_cast<HWND>(SendMessageA(nameBox, CBEM_GETEDITCONTROL, 0, 0)))
            SendMessageA(edit, EM_SETSEL, 0, -1);
        else
            SendMessageA(nameBox, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        SendDlgItemMessageA(dialog, edt1, EM_SETSEL, 0, -1);
    }
    return 0;
}

} // namespace zentu
