#include "MainUnit.h"

#include "CorrectLogFile.h"
#include "EightBitText.h"
#include "FailureReport.h"
#include "MessageBox.h"
#include "StopSignals.h"
#include "WindowFont.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include <exception>

namespace zentu {

namespace {

// A plain widget is a mere pane to a screen reader. The form is the tool's window: a screen
// reader announces it as one, named by its caption.
QAccessibleInterface *formAccessible(const QString &, QObject *object) {
    auto *form = qobject_cast<TForm1 *>(object);
    return form ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

} // namespace

TForm1::TForm1(QWidget *parent, FileSystem &fileSystem)
    : QWidget(parent), m_fileSystem(fileSystem) {
    static const bool accessibleAsAWindow = (QAccessible::installFactory(formAccessible), true);
    static_cast<void>(accessibleAsAWindow);
    ui.setupUi(this);
    // A plain title bar: no system menu and no minimise, maximise or close buttons (a window
    // manager that then would not close the window gets its close function back, see
    // CloseFunction). Being a window and not a dialog, it has no default button and Escape does
    // nothing; the buttons are auto-default only so that Enter presses the focused one.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    const int buttonMargin = 2 * style()->pixelMetric(QStyle::PM_ButtonMargin);
    setFont(windowFont({
        {ui.Label1->text(), ui.Label1->width()},
        {ui.ConvertButton->text(), ui.ConvertButton->width() - buttonMargin},
        {ui.ExitButton->text(), ui.ExitButton->width() - buttonMargin},
    }));

    connect(ui.ConvertButton, &QPushButton::clicked, this, &TForm1::ConvertButtonClick);
    connect(ui.ExitButton, &QPushButton::clicked, this, &TForm1::ExitButtonClick);
    ui.ConvertButton->installEventFilter(this);
    ui.ExitButton->installEventFilter(this);

    centreOnScreen();
    ui.OpenEdit->setFocus();
}

void TForm1::ConvertButtonClick() {
    // A logout's SIGTERM or SIGHUP while the files are worked on stops the conversion and puts
    // the log back. The signals are given back before any box, so that one more ends the window
    // at once; once the box is dismissed, the window ends as the request would have ended it. So
    // a request that came too late to stop the conversion never hides its outcome.
    StopSignals stopSignals;
    try {
        // The outcome is what the box shows; there is nothing else to do with it here.
        static_cast<void>(CorrectLogFile(
            eightBitPath(ui.OpenEdit->text()),
            [&](const std::string &text) {
                stopSignals.release();
                showInformationBox(this, QString::fromStdString(text));
            },
            m_fileSystem));
    } catch (...) {
        stopSignals.release();
        FailureReport *report = FailureReport::ofApplication();
        // Without an application that reports, as under a bare QApplication, it goes on as ever.
        if (!report) {
            StopSignals::endProcessIfStopped();
            throw;
        }
        report->showFailureReport(std::current_exception());
        StopSignals::endProcessIfStopped();
        return;
    }
    stopSignals.release();
    StopSignals::endProcessIfStopped();
}

void TForm1::ExitButtonClick() {
    close();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    // On a button a plain arrow key moves the focus; held with Alt it is no navigation key and
    // does nothing.
    if (event->type() == QEvent::KeyPress &&
        (watched == ui.ConvertButton || watched == ui.ExitButton)) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                           key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        if (arrow && key->modifiers().testFlag(Qt::AltModifier))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    // The window manager adds its frame only as the window comes up, and the frame's title bar
    // makes it taller than the client area: once the frame is known, the whole window is
    // centred again, frame included.
    if (!m_centredWithFrame && frameGeometry().size() != size()) {
        m_centredWithFrame = true;
        centreOnScreen();
    }
}

void TForm1::centreOnScreen() {
    // Centred on the whole primary screen, as far as the window's frame is known.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize whole = frameGeometry().size();
    move(area.x() + (area.width() - whole.width()) / 2,
         area.y() + (area.height() - whole.height()) / 2);
}

} // namespace zentu
