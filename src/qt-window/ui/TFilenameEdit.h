#pragma once

#include "FileDialogState.h"
#include "WindowLayout.h"

#include <QLineEdit>

class QToolButton;

namespace zentu {

class FileDialog;

// A one-line file-name field with a browse button at its right end that opens an open-file
// dialog. Typing and pasting are free; Enter is swallowed, while a line break that arrives by
// pasting stays in the text. Alt+Down opens the dialog as the button does; Alt with a character
// key types nothing.
class TFilenameEdit : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int ButtonWidth = layout::BrowseButtonWidth;

    explicit TFilenameEdit(QWidget *parent = nullptr);

    // The dialog the field opens; the system's own unless another one is set. Not owned.
    void setFileDialog(FileDialog *dialog);

    // Seeds the dialog from the text, shows it and takes the chosen file's full path as the
    // text, exactly as chosen. Cancelling leaves the text as it was; the focus ends in the field.
    void browse();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButton();

    QToolButton *m_button;
    FileDialog *m_dialog;
    FileDialogState m_state;
};

} // namespace zentu
