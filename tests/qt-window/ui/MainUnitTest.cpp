/*
 * Drives the converter's window, TForm1, with simulated keys, clicks and close requests, and
 * checks the layout, the focus, the message boxes, the files and what a screen reader is told.
 * Before each test a fresh log and a fresh form are made, while the folder serves the whole run,
 * so a test that makes further files has to remove them. Where a box may come, a ModalBoxWatcher
 * is set up before the action and asked afterwards. The stop by a signal is tried in a child
 * process, as it ends the process that it hits.
 */
#include "MainUnit.h"

#include "ChildProcess.h"
#include "CorrectLogFile.h"
#include "InterruptingFileSystem.h"
#include "LogFixtures.h"
#include "ModalBoxWatcher.h"
#include "TFilenameEdit.h"
#include "WindowLayout.h"
#include "WindowTexts.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace zentu;
using zentu::test::ModalBoxWatcher;

namespace {

// Set as the application name, and expected back as the caption of the message box.
const QString Title = QStringLiteral("Convertfromzentu");

// Relative to the top-level window and not to the parent, so that the browse button inside the
// field can be compared with the field itself.
QRect rectInWindow(const QWidget *widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the test it is named after, and init and cleanup run around every row, so rows share
// neither the form nor changes to the log.
class MainUnitTest : public QObject {
    Q_OBJECT

private slots:
    // The folder is made here, not with the object: listing the functions (-functions) ends
    // the program with exit(), which would leave it behind.
    void initTestCase() {
        QCoreApplication::setApplicationName(Title);
        m_temp.emplace();
    }

    void init() {
        QVERIFY(m_temp->isValid());
        m_log = m_temp->filePath(QStringLiteral("cq 1.log"));
        // Three records, of which the first and the third need correcting, and two further bytes
        // that the corrected log expected below does not have.
        m_original = test::makeLog({test::makeRecord("20m", 14070000.0, 1),
                                    test::makeRecord("17m", 18100000.0, 2),
                                    test::makeRecord("160m", -1.0, 3)},
                                   {0xAA, 0xBB});
        test::writeFile(QFile::encodeName(m_log).toStdString(), m_original);
        // An earlier row may have converted the log and left its backup; tests that check for a
        // missing .old file rely on this removal.
        QFile::remove(m_log + ".old");

        m_form = std::make_unique<TForm1>();
        m_form->show();
        // Without an active window no widget has the focus, and press() would have nowhere to send
        // its keys.
        QApplication::setActiveWindow(m_form.get());
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    // Runs after a failed test as well, so no form is left to take the activation from the next
    // one.
    void cleanup() { m_form.reset(); }

    void showsTheLayoutWhole() {
        TForm1 &form = *m_form;
        QCOMPARE(form.windowTitle(), QString::fromLatin1(texts::Caption));
        const Qt::WindowFlags flags = form.windowFlags();
        // Fails when even one of these hints is set: the title bar is to offer no system menu and
        // no minimize, maximize or close button.
        QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint)));

        // The form is the layout that both windows share: a 10-pixel border around the 377 x 57
        // client area, the size fixed.
        const QSize size(layout::Client.width + 2 * layout::BorderWidth,
                         layout::Client.height + 2 * layout::BorderWidth);
        // 377 + 2 * 10 = 397 and 57 + 2 * 10 = 77. The literal numbers make a change to the shared
        // layout constants fail here, which a comparison with the constants alone would let pass.
        QCOMPARE(size, QSize(397, 77));
        QCOMPARE(form.size(), size);
        // With a fixed size, asking for 600 x 200 must leave 397 x 77.
        form.resize(600, 200);
        QCOMPARE(form.size(), size);
        // The layout's boxes count from the client area, so a box at left 0 is expected at x = 10
        // in the window.
        const auto inWindow = [](const layout::Box &box) {
            return QRect(box.left + layout::BorderWidth, box.top + layout::BorderWidth, box.width,
                         box.height);
        };
        QCOMPARE(rectInWindow(label()), inWindow(layout::Label1));
        QCOMPARE(label()->text(), QString::fromLatin1(texts::Label1));
        QCOMPARE(rectInWindow(field()), inWindow(layout::OpenEdit));
        QCOMPARE(rectInWindow(button("Convert")), inWindow(layout::ConvertButton));
        QCOMPARE(rectInWindow(button("Exit")), inWindow(layout::ExitButton));
        const QRect browse = rectInWindow(field()->findChild<QToolButton *>());
        QCOMPARE(browse.width(), layout::BrowseButtonWidth);
        QVERIFY(rectInWindow(field()).contains(browse));
        // QRect::right() is the last pixel inside the rectangle, for both alike, so the difference
        // is the gap at the field's right edge: 2 pixels at most.
        QVERIFY(rectInWindow(field()).right() - browse.right() <= 2);

        // Every caption shows whole: its pen advance and its ink lie inside its control.
        const QFontMetrics metrics(label()->font());
        const QRect ink = metrics.tightBoundingRect(label()->text());
        // Ink can reach beyond the pen advance, so both are checked. ink.right() is the last inked
        // pixel and must stay below the width. The fit depends on the font in use, whose family is
        // printed on a failure.
        QVERIFY2(metrics.horizontalAdvance(label()->text()) <= label()->width() &&
                     ink.left() >= 0 && ink.right() < label()->width(),
                 qPrintable(QFontInfo(label()->font()).family()));
        QVERIFY(metrics.height() <= label()->height());
        for (const char *caption : {"Convert", "Exit"}) {
            QPushButton *b = button(caption);
            // Leaves more than 8 pixels of the button's width free beside the caption.
            QVERIFY(b->fontMetrics().horizontalAdvance(b->text()) < b->width() - 8);
        }

        // The whole window, frame included, is centred on the primary screen.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect whole = form.frameGeometry();
        // If the platform gave no frame, the next check could not tell centring the whole window
        // from centring its inside, so that case fails here.
        QVERIFY(whole.size() != form.size());
        // The halves are cut to whole pixels: a 397-pixel-wide whole on an 800-pixel screen is
        // expected at 201, from 403 / 2.
        QCOMPARE(whole.topLeft(),
                 screen.topLeft() + QPoint((screen.width() - whole.width()) / 2,
                                           (screen.height() - whole.height()) / 2));
    }

    // Each row starts with the focus in the field. The order is field, Convert, Exit and round
    // again, for Tab as for the arrow keys, with Shift+Tab, Left and Up going backwards.
    void focusPath_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("focused");
        using K = QList<int>;
        QTest::newRow("start") << K{} << "field";
        QTest::newRow("Tab") << K{Qt::Key_Tab} << "Convert";
        QTest::newRow("Tab Tab") << K{Qt::Key_Tab, Qt::Key_Tab} << "Exit";
        QTest::newRow("Tab wraps") << K{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab} << "field";
        QTest::newRow("Shift+Tab wraps") << K{Qt::Key_Backtab} << "Exit";
        QTest::newRow("Shift+Tab twice") << K{Qt::Key_Backtab, Qt::Key_Backtab} << "Convert";
        QTest::newRow("Right") << K{Qt::Key_Tab, Qt::Key_Right} << "Exit";
        QTest::newRow("Down") << K{Qt::Key_Tab, Qt::Key_Down} << "Exit";
        QTest::newRow("Left") << K{Qt::Key_Tab, Qt::Key_Left} << "field";
        QTest::newRow("Up") << K{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Up} << "Convert";
        QTest::newRow("Right on Exit wraps") << K{Qt::Key_Backtab, Qt::Key_Right} << "field";
        // Held with Alt, an arrow key moves nothing, the keypad's included.
        const int alt = Qt::AltModifier;
        // Qt marks keypad arrows with a modifier of their own, so an Alt test that compares the
        // modifiers for equality would miss this combination.
        const int altKeypad = int(Qt::AltModifier | Qt::KeypadModifier);
        QTest::newRow("Alt+Down on Convert") << K{Qt::Key_Tab, alt | Qt::Key_Down} << "Convert";
        QTest::newRow("Alt+Up on Exit") << K{Qt::Key_Backtab, alt | Qt::Key_Up} << "Exit";
        QTest::newRow("Alt+Right on Convert") << K{Qt::Key_Tab, alt | Qt::Key_Right} << "Convert";
        QTest::newRow("Alt+Left on Exit") << K{Qt::Key_Backtab, alt | Qt::Key_Left} << "Exit";
        QTest::newRow("Alt+keypad Down on Convert")
            << K{Qt::Key_Tab, altKeypad | Qt::Key_Down} << "Convert";
        // The keypad mark alone must not stop the move: keypad Down goes from Convert to Exit just
        // as the plain key does.
        QTest::newRow("keypad Down on Convert")
            << K{Qt::Key_Tab, int(Qt::KeypadModifier) | Qt::Key_Down} << "Exit";
    }
    void focusPath() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, focused);
        for (int key : keys)
            press(key);
        // The cast gives both branches a common type; a pointer to the field and one to a button
        // have none that the conditional operator would find.
        QWidget *expected = focused == "field" ? static_cast<QWidget *>(field()) : button(focused);
        QCOMPARE(QApplication::focusWidget(), expected);
    }

    // Enter in the field and Escape anywhere do nothing: no conversion, no box, window up.
    void enterAndEscapeTriggerNothing_data() {
        // The number of Tab presses picks the control that gets the key: 0 the field, 1 Convert, 2
        // Exit.
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::newRow("Enter in the field") << 0 << int(Qt::Key_Return);
        QTest::newRow("keypad Enter in the field") << 0 << int(Qt::Key_Enter);
        QTest::newRow("Escape in the field") << 0 << int(Qt::Key_Escape);
        QTest::newRow("Escape on Convert") << 1 << int(Qt::Key_Escape);
        QTest::newRow("Escape on Exit") << 2 << int(Qt::Key_Escape);
        // No caption has an accelerator.
        QTest::newRow("Alt+C in the field") << 0 << (int(Qt::AltModifier) | Qt::Key_C);
        QTest::newRow("Alt+C on Exit") << 2 << (int(Qt::AltModifier) | Qt::Key_C);
        QTest::newRow("Alt+E on Convert") << 1 << (int(Qt::AltModifier) | Qt::Key_E);
    }
    void enterAndEscapeTriggerNothing() {
        QFETCH(int, tabs);
        QFETCH(int, key);
        // The field names a log that can be converted, so a conversion set off by the key would
        // leave the .old file that the last check looks for.
        QTest::keyClicks(field(), m_log);
        for (int i = 0; i < tabs; ++i)
            press(Qt::Key_Tab);
        ModalBoxWatcher watcher({}, 300);
        press(key);
        // Lets the event loop run, so that a box or a close that was only queued by the key has
        // time to show.
        QTest::qWait(100);
        QVERIFY(!watcher.came());
        QVERIFY(m_form->isVisible());
        QVERIFY(!QFile::exists(m_log + ".old"));
    }

    void convertCorrectsTheLogAndSaysSo_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("click on OK") << "click";
        QTest::newRow("close button") << "close";
    }
    void convertCorrectsTheLogAndSaysSo() {
        QFETCH(QString, answer);
        QTest::keyClicks(field(), m_log);
        // The rows differ only in how the box is dismissed; the box's content and the resulting
        // files must be the same for all four.
        ModalBoxWatcher watcher([answer](QWidget *box) {
            if (answer == "Enter")
                ModalBoxWatcher::pressKey(box, Qt::Key_Return);
            else if (answer == "Escape")
                ModalBoxWatcher::pressKey(box, Qt::Key_Escape);
            else if (answer == "click")
                QTest::mouseClick(box->findChild<QPushButton *>(), Qt::LeftButton);
            else
                box->windowHandle()->close();
        });
        QTest::mouseClick(button("Convert"), Qt::LeftButton);

        QVERIFY(watcher.came());
        QVERIFY(watcher.dismissed());
        QCOMPARE(watcher.caption, Title);
        QCOMPARE(watcher.text, QStringLiteral("All right!"));
        QCOMPARE(watcher.icon, QMessageBox::NoIcon);
        QCOMPARE(watcher.buttons, QStringList{"OK"});
        QCOMPARE(watcher.defaultButton, QStringLiteral("OK"));

        // The backup must hold the original byte for byte, the two further bytes included.
        QCOMPARE(test::readFile(QFile::encodeName(m_log + ".old").toStdString()), m_original);
        // In the 20m record 14070000 becomes 14000000, in the 160m record -1 becomes 1800000, and
        // the 17m record keeps its 18100000.
        const test::Bytes corrected = test::makeLog({test::makeRecord("20m", 14000000.0, 1),
                                                     test::makeRecord("17m", 18100000.0, 2),
                                                     test::makeRecord("160m", 1800000.0, 3)});
        QCOMPARE(test::readFile(QFile::encodeName(m_log).toStdString()), corrected);
        QVERIFY(m_form->isVisible());
    }

    // File names on Linux are bytes, read as UTF-8: the field keeps every character typed, those
    // that no 8-bit code page or its OEM round trip would keep included, and Convert names the
    // very file typed, not the look-alike beside it.
    void fieldKeepsEveryCharacterAndConvertNamesThatFile() {
        // The first name begins with a Greek capital omega, the second with a Latin O. Both files
        // get the same content, so only the change and the backup tell which one was converted.
        const QString typed = m_temp->filePath(QStringLiteral("\u03A9mega \u00FC\u20AC\u0436.log"));
        const QString lookAlike = m_temp->filePath(QStringLiteral("Omega \u00FC\u20AC\u0436.log"));
        for (const QString &log : {typed, lookAlike})
            test::writeFile(QFile::encodeName(log).toStdString(), m_original);
        // Typed as a keyboard of those letters would type them, one key event each.
        for (const QChar c : typed) {
            // This keyClick takes a char, which is enough for ASCII; another letter is sent as an
            // unknown key that carries the letter as its text.
            if (c.unicode() < 0x80)
                QTest::keyClick(field(), c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, field(), Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
        QCOMPARE(field()->text(), typed);

        ModalBoxWatcher watcher;
        QTest::mouseClick(button("Convert"), Qt::LeftButton);
        QVERIFY(watcher.came());
        QCOMPARE(watcher.text, QStringLiteral("All right!"));
        QCOMPARE(test::readFile(QFile::encodeName(typed + ".old").toStdString()), m_original);
        QCOMPARE(test::readFile(QFile::encodeName(lookAlike).toStdString()), m_original);
        QVERIFY(!QFile::exists(lookAlike + ".old"));
        // init() clears up only after "cq 1.log", and exitAndCloseRequestCloseTheWindow expects
        // that file alone in the folder, so these three have to go.
        QFile::remove(typed);
        QFile::remove(typed + ".old");
        QFile::remove(lookAlike);
    }

    // A logout's SIGTERM while the files are worked on ends the window. During the copy it
    // comes before any box, with the log put back; once the log is being moved into place, the
    // conversion finishes and the window first shows "All right!", so that the user learns the
    // log was converted, and ends by the signal once the box is dismissed.
    void aStopEndsTheWindowAfterTheOutcomeIsShown_data() {
        QTest::addColumn<bool>("late");
        QTest::newRow("during the copy") << false;
        QTest::newRow("during the moves") << true;
    }
    void aStopEndsTheWindowAfterTheOutcomeIsShown() {
        QFETCH(bool, late);
        const std::string log = QFile::encodeName(m_log).toStdString();
        // A trial conversion in this process records its file operations. Their number tells the
        // late row where the child is to be interrupted; the early row uses 1.
        test::InterruptingFileSystem counting(systemFileSystem(), 0);
        CorrectLogFile(
            log, [](const std::string &) {}, counting);
        const int operations = static_cast<int>(counting.operationNames().size());
        // The trial has converted the log and made a backup, so the starting state is restored
        // before the child runs.
        test::writeFile(log, m_original);
        QFile::remove(m_log + ".old");

        // Carries the text of a box from the child to the test. The child's return value cannot do
        // that, as a child ended by a signal never returns.
        int boxes[2];
        QVERIFY(::pipe(boxes) == 0);
        test::ChildProcess child([&]() -> std::string {
            ::close(boxes[0]);
            test::InterruptingFileSystem interrupting(systemFileSystem(), late ? operations : 1,
                                                      [] { std::raise(SIGTERM); });
            TForm1 form(nullptr, interrupting);
            form.show();
            QTest::keyClicks(form.findChild<TFilenameEdit *>(), m_log);
            // The lambda needs the very watcher it is handed to, which does not exist yet when the
            // lambda is made. It goes through this pointer, set before the click that can bring a
            // box.
            ModalBoxWatcher *watcher = nullptr;
            ModalBoxWatcher answering([&](QWidget *box) {
                const QByteArray text = watcher->text.toUtf8();
                // A box that cannot be told to the test ends the child otherwise than by the
                // signal, which the test sees.
                if (::write(boxes[1], text.data(), static_cast<size_t>(text.size())) != text.size())
                    std::_Exit(EXIT_FAILURE);
                ModalBoxWatcher::pressKey(box, Qt::Key_Return);
            });
            watcher = &answering;
            // The signal is expected to end the child before this call returns. The text after it
            // gets back to the test only if the child survives, and then fails the check for an
            // empty one.
            form.ConvertButtonClick();
            return "the window lived on";
        });
        ::close(boxes[1]);
        const test::ChildProcess::Ending ending = child.wait();
        char shown[64] = {};
        // The parent has closed its own writing end and the child has ended, so reading an empty
        // pipe gives 0 instead of blocking. One byte of shown is kept back as the closing zero.
        const ssize_t length = ::read(boxes[0], shown, sizeof shown - 1);
        ::close(boxes[0]);

        QCOMPARE(QString::fromStdString(ending.text), QString());
        // The child must die of the signal itself; a handler that ended it with exit() would give
        // a normal exit status and fail here.
        QVERIFY(WIFSIGNALED(ending.status));
        QCOMPARE(WTERMSIG(ending.status), SIGTERM);
        if (late) {
            // A failed read gives -1, which QByteArray would take as a request to measure the
            // string, so it is raised to 0.
            QCOMPARE(QByteArray(shown, static_cast<int>(std::max<ssize_t>(length, 0))),
                     QByteArray("All right!"));
            QCOMPARE(test::readFile(log + ".old"), m_original);
            QVERIFY(test::readFile(log) != m_original);
        } else {
            // No byte in the pipe means that no box came before the end.
            QCOMPARE(length, ssize_t{0});
            QCOMPARE(test::readFile(log), m_original);
            QVERIFY(!QFile::exists(m_log + ".old"));
        }
    }

    // One Tab leads from the field to Convert, and Enter there does what a click does, while Enter
    // in the field does nothing.
    void enterOnAFocusedButtonPressesIt() {
        QTest::keyClicks(field(), m_log);
        press(Qt::Key_Tab);
        ModalBoxWatcher watcher;
        press(Qt::Key_Return);
        QVERIFY(watcher.came());
        QCOMPARE(watcher.text, QStringLiteral("All right!"));
        QVERIFY(QFile::exists(m_log + ".old"));

        // The focus is back on "Convert" once the window is active again (the offscreen
        // platform leaves activation to the test); one more step and Enter leaves.
        QApplication::setActiveWindow(m_form.get());
        QCOMPARE(QApplication::focusWidget(), button("Convert"));
        press(Qt::Key_Right);
        press(Qt::Key_Return);
        QVERIFY(!m_form->isVisible());
    }

    void exitAndCloseRequestCloseTheWindow_data() {
        QTest::addColumn<bool>("viaExit");
        QTest::newRow("Exit") << true;
        QTest::newRow("close request") << false;
    }
    void exitAndCloseRequestCloseTheWindow() {
        QFETCH(bool, viaExit);
        if (viaExit)
            QTest::mouseClick(button("Exit"), Qt::LeftButton);
        else
            m_form->windowHandle()->close();
        QVERIFY(!m_form->isVisible());
        // Leaving must not touch the folder: a conversion on the way out would add "cq 1.log.old"
        // to the list.
        QCOMPARE(QDir(m_temp->path()).entryList(QDir::Files), QStringList{"cq 1.log"});
    }

    // What a screen reader says of each control: the window is a window named by its caption,
    // the field is named by the label before it, and the browse button, which shows only its
    // bitmap, is "Browse".
    void screenReaderNamesEveryControl_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("window") << "window" << int(QAccessible::Window)
                                << QString::fromLatin1(texts::Caption);
        QTest::newRow("field") << "field" << int(QAccessible::EditableText)
                               << QString::fromLatin1(texts::Label1);
        QTest::newRow("browse button") << "browse" << int(QAccessible::Button) << "Browse";
        QTest::newRow("Convert") << "Convert" << int(QAccessible::Button) << "Convert";
        QTest::newRow("Exit") << "Exit" << int(QAccessible::Button) << "Exit";
    }
    void screenReaderNamesEveryControl() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        // The names "Convert" and "Exit" fall through to the last branch, where they serve as
        // captions. A control that is not found is null and stops at the check below.
        QWidget *widget = control == "window"  ? static_cast<QWidget *>(m_form.get())
                          : control == "field" ? field()
                          : control == "browse"
                              ? static_cast<QWidget *>(field()->findChild<QToolButton *>())
                              : button(control);
        QVERIFY(widget);
        // Qt keeps the interface in its own cache, so it is not deleted here.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        // Nothing more on the screen: the browse button still shows no text.
        if (control == "browse")
            QCOMPARE(static_cast<QToolButton *>(widget)->text(), QString());
    }

private:
    // A key, with any modifiers or'ed into it.
    void press(int keyWithModifiers) {
        // Splits the combined number again: Alt or'ed with Key_Down gives Key_Down and
        // AltModifier.
        const int key = keyWithModifiers & ~Qt::KeyboardModifierMask;
        auto modifiers = Qt::KeyboardModifiers(keyWithModifiers & Qt::KeyboardModifierMask);
        // Backtab is the key that Shift+Tab produces, so its event carries Shift as well.
        if (key == Qt::Key_Backtab)
            modifiers |= Qt::ShiftModifier;
        // The focused widget is looked up for each key, so a series of presses follows the focus
        // as it moves.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    QLabel *label() const { return m_form->findChild<QLabel *>(); }
    TFilenameEdit *field() const { return m_form->findChild<TFilenameEdit *>(); }
    // Finds a button by its exact caption; null when none has it.
    QPushButton *button(const QString &caption) const {
        for (QPushButton *b : m_form->findChildren<QPushButton *>()) {
            if (b->text() == caption)
                return b;
        }
        return nullptr;
    }

    std::optional<QTemporaryDir> m_temp;
    QString m_log;
    // The bytes that init() wrote, kept for comparison with the backup and with a log that must be
    // unchanged.
    test::Bytes m_original;
    std::unique_ptr<TForm1> m_form;
};

QTEST_MAIN(MainUnitTest)
#include "MainUnitTest.moc"
