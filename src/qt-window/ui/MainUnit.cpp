#include "MainUnit.h"

#include "CorrectLogFile.h"
#include "EightBitText.h"
#include "MessageBox.h"
#include "StopSignals.h"
#include "WindowFont.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace zentu {

TForm1::TForm1(QWidget *parent) : QWidget(parent) {
    ui.setupUi(this);
    // A plain title bar: no system menu and no minimise, maximise or close buttons. Being a
    // window and not a dialog, it has no default button and Escape does nothing; the buttons
    // are auto-default only so that Enter presses the focused one.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    const int buttonMargin = 2 * style()->pixelMetric(QStyle::PM_ButtonMargin);
    setFont(windowFont({
        {ui.Label1->text(), ui.Label1->width()},
        {ui.ConvertButton->text(), ui.ConvertButton->width() - buttonMargin},
        {ui.ExitButton->text(), ui.ExitButton->width() - buttonMargin},
    }));

    connect(ui.ConvertButton, &QPushButton::clicked, this, &TForm1::ConvertButtonClick);
    connect(ui.ExitButton, &QPushButton::clicked, this, &TForm1::ExitButtonClick);

    // Centred on the primary screen at the first show.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ui.OpenEdit->setFocus();
}

void TForm1::ConvertButtonClick() {
    // A logout's SIGTERM or SIGHUP during the conversion stops it and puts the log back; then
    // the window ends as the signal would have ended it, before any box.
    StopSignals stopSignals;
    const auto endIfStopped = [&] {
        stopSignals.release();
        StopSignals::endProcessIfStopped();
    };
    CorrectLogFile(eightBitPath(ui.OpenEdit->text()), [&](const std::string &text) {
        endIfStopped();
        showInformationBox(this, QString::fromStdString(text));
    });
    endIfStopped();
}

void TForm1::ExitButtonClick() {
    close();
}

} // namespace zentu
