#pragma once

#include "CloseFunction.h"
#include "FileSystem.h"
#include "ui_MainUnit.h"

#include <QWidget>

namespace zentu {

// The tool's only window: a file-name field, "Convert" and "Exit". Its layout and texts are the
// form MainUnit.ui; its code is the two click handlers.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Conversions go through fileSystem, the system's by default.
    explicit TForm1(QWidget *parent = nullptr, FileSystem &fileSystem = systemFileSystem());

    // Corrects the log the field names, its text taken exactly as it is. A failure that the
    // correction lets out is not handled here: it is handed to the application's failure report.
    void ConvertButtonClick();
    void ExitButtonClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void centreOnScreen();

    Ui::TForm1 ui;
    FileSystem &m_fileSystem;
    bool m_centredWithFrame = false;
    CloseFunction m_closeFunction{*this};
};

} // namespace zentu
