/*
 * Drives a file name field in a real window and checks what its dialog is asked for, what text
 * ends up in the field and where the focus goes. Each test builds its own Host, feeds the field
 * text, keys or clicks, then checks the field, the focus or the requests the fake dialog recorded.
 * The tests share one temporary folder, made in initTestCase, and the current folder of the
 * process, which a pick changes and cleanup puts back.
 */
#include "TFilenameEdit.h"

#include "FakeFileDialog.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using zentu::TFilenameEdit;
using zentu::test::FakeFileDialog;

namespace {

// The field with a second control to move the focus to, in a shown and active window.
struct Host {
    // The field is created before the button, so Tab goes from the field to the button and
    // Shift+Tab back. The focus is set last because QApplication::focusWidget() reports the field
    // only once its window is shown and active. The window owns both widgets, so the pointers are
    // not deleted here.
    Host() {
        auto *layout = new QVBoxLayout(&window);
        field = new TFilenameEdit(&window);
        other = new QPushButton(QStringLiteral("Other"), &window);
        layout->addWidget(field);
        layout->addWidget(other);
        field->setFileDialog(&dialog);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }

    // Sends the key to whatever has the focus, not to the field, so after a Tab the next key lands
    // where the focus went. Some widget must have the focus.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

    QDialog window;
    TFilenameEdit *field;
    QPushButton *other;
    FakeFileDialog dialog;
};

} // namespace

class TFilenameEditTest : public QObject {
    Q_OBJECT

private slots:
    // The folder is made here, not with the object: listing the functions (-functions) ends
    // the program with exit(), which would leave it behind.
    void initTestCase() {
        m_temp.emplace();
        QVERIFY(m_temp->isValid());
        // Ends with a separator, so that a file name can be appended as it is.
        m_folder = QDir::toNativeSeparators(m_temp->path()) + QDir::separator();
        // The first data row of seedsTheDialogFromTheText needs this file: a text with a blank is
        // taken whole only because a file of that name exists.
        QFile file(m_folder + "a b.log");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QDir(m_temp->path()).mkdir("sub"));
        m_startFolder = QDir::currentPath();
    }
    // Runs after each test and after each data row. Without it the folder set by a pick would
    // stay, and cancelKeepsTextAndFocus, which compares with the start folder, would fail.
    void cleanup() { QDir::setCurrent(m_startFolder); }

    void seedsTheDialogFromTheText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("fileName");
        // %T stands for the test folder, with its final separator.
        QTest::newRow("existing file with a blank") << "%Ta b.log"
                                                    << "%T"
                                                    << "a b.log";
        // No file "new log" exists, so the text ends at its first blank and "new" is proposed.
        QTest::newRow("missing file with a blank: first word") << "%Tnew log"
                                                               << "%T"
                                                               << "new";
        // The blank between the quotes belongs to the name; the "x" after the closing quote is a
        // second word and is dropped.
        QTest::newRow("quotes group and go") << "\"%Tnew log\" x"
                                             << "%T"
                                             << "new log";
        QTest::newRow("leading blanks skipped") << "   %Tx.bin"
                                                << "%T"
                                                << "x.bin";
        // With nothing after the last slash the whole text is the folder, handed over with the
        // slash as typed, and the file name is empty.
        QTest::newRow("folder only") << "%Tsub/"
                                     << "%Tsub/"
                                     << "";
        // The folder does not exist, so none is proposed and the whole path is handed over as the
        // file name.
        QTest::newRow("missing folder keeps the folder") << "/no/such/dir/x.bin"
                                                         << ""
                                                         << "/no/such/dir/x.bin";
        // A pipe or a bracket in the name makes the field propose nothing, not even the folder in
        // front of it, which does exist.
        QTest::newRow("pipe") << "%Tx|y.bin"
                              << ""
                              << "";
        QTest::newRow("angle bracket") << "%T<x>.bin"
                                       << ""
                                       << "";
        QTest::newRow("square bracket") << "%T[x].bin"
                                        << ""
                                        << "";
        QTest::newRow("quote inside the word goes") << "%Ta\"b"
                                                    << "%T"
                                                    << "ab";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("blanks only") << "   "
                                     << ""
                                     << "";
    }
    void seedsTheDialogFromTheText() {
        QFETCH(QString, text);
        QFETCH(QString, folder);
        QFETCH(QString, fileName);
        Host host;
        // replace() changes the fetched copy in place; a row without %T passes through unchanged.
        host.field->setText(text.replace("%T", m_folder));
        host.key(Qt::Key_Down, Qt::AltModifier);

        // The count is checked first because QCOMPARE leaves the test when it fails, so first() is
        // not reached on an empty list.
        QCOMPARE(host.dialog.requests.size(), 1);
        const zentu::FileDialogRequest &request = host.dialog.requests.first();
        QCOMPARE(request.title, QStringLiteral("Browse"));
        QCOMPARE(request.filter, QStringLiteral("All files (*.*)"));
        QCOMPARE(request.folder, folder.replace("%T", m_folder));
        QCOMPARE(request.fileName, fileName);
    }

    void pickedPathGoesInUnquotedAndIsRemembered() {
        Host host;
        const QString picked = m_folder + "a b.log";
        host.dialog.answer = picked;
        host.field->setText(QStringLiteral("old text"));
        // The focus starts away from the field, so the checks below prove that the click brought
        // it there before the dialog opened and that it was still there afterwards.
        host.other->setFocus();
        QTest::mouseClick(host.field->findChild<QToolButton *>(), Qt::LeftButton);

        QCOMPARE(host.dialog.focusWhenOpened, host.field);
        // The path holds a blank, yet it goes in without quotes.
        QCOMPARE(host.field->text(), picked);
        QCOMPARE(QApplication::focusWidget(), host.field);
        // Qt gives the current folder with forward slashes and no final separator, so it is
        // brought to the form of m_folder before the comparison.
        QCOMPARE(QDir::toNativeSeparators(QDir::currentPath()) + QDir::separator(), m_folder);

        // A text that proposes nothing: the dialog comes up where it was left.
        host.dialog.answer.reset();
        // The angle brackets make the text propose nothing, so the folder and name in the second
        // request can only come from the earlier pick. The dialog has no answer now, which counts
        // as a cancel and leaves the text alone.
        host.field->setText(QStringLiteral("<nothing>"));
        host.key(Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(host.dialog.requests.size(), 2);
        QCOMPARE(host.dialog.requests.last().folder, m_folder);
        QCOMPARE(host.dialog.requests.last().fileName, QStringLiteral("a b.log"));
        QCOMPARE(host.field->text(), QStringLiteral("<nothing>"));
    }

    void cancelKeepsTextAndFocus() {
        Host host;
        // The quotes are part of the text, so a cancel that put back an unquoted path would show
        // as a difference.
        host.field->setText(QStringLiteral("\"%1a b.log\"").arg(m_folder));
        const QString before = host.field->text();
        QTest::mouseClick(host.field->findChild<QToolButton *>(), Qt::LeftButton);
        QCOMPARE(host.dialog.requests.size(), 1);
        QCOMPARE(host.field->text(), before);
        QCOMPARE(QApplication::focusWidget(), host.field);
        QCOMPARE(QDir::currentPath(), m_startFolder);
    }

    void enterIsSwallowed() {
        // In a dialog, Enter that reached the window would press its default button.
        Host host;
        // As the default button it would be clicked by any Enter that the field let through to the
        // dialog, and presses would no longer be 0.
        host.other->setDefault(true);
        int presses = 0;
        connect(host.other, &QPushButton::clicked, [&presses] { ++presses; });
        host.field->setText(QStringLiteral("log"));
        host.key(Qt::Key_Return);
        host.key(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(presses, 0);
        QVERIFY(host.window.isVisible());
        QCOMPARE(host.field->text(), QStringLiteral("log"));
    }

    void pastedLineBreakStays() {
        Host host;
        QApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
        host.field->setText(QStringLiteral("x"));
        // Moves the cursor behind the "x" without selecting it, so the paste is added to the text
        // and does not replace it.
        host.field->end(false);
        host.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(host.field->text(), QStringLiteral("xone\ntwo"));
    }

    void altDownBrowses_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Alt+Down") << int(Qt::AltModifier) << true;
        // The keypad's arrow keys carry an extra modifier flag, which must not keep Alt+Down from
        // browsing.
        QTest::newRow("Alt+keypad Down") << int(Qt::AltModifier | Qt::KeypadModifier) << true;
        QTest::newRow("Down") << int(Qt::NoModifier) << false;
        QTest::newRow("keypad Down") << int(Qt::KeypadModifier) << false;
        // Ctrl together with Alt is a different combination and must not open the dialog.
        QTest::newRow("Ctrl+Alt+Down") << int(Qt::ControlModifier | Qt::AltModifier) << false;
    }
    void altDownBrowses() {
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        Host host;
        host.key(Qt::Key_Down, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(host.dialog.requests.size(), opens ? 1 : 0);
        QCOMPARE(QApplication::focusWidget(), host.field);
    }

    // No caption has an accelerator: Alt with a character key types nothing, not even over a
    // selection; AltGr, reported as a group switch or as Ctrl+Alt, types as ever.
    void altWithACharacterTypesNothing_data() {
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("text");
        const int alt = Qt::AltModifier;
        const int altShift = int(Qt::AltModifier | Qt::ShiftModifier);
        const int groupSwitch = Qt::GroupSwitchModifier;
        const int ctrlAlt = int(Qt::ControlModifier | Qt::AltModifier);
        // The text column is what the field must hold after "log" was typed and the key sent:
        // still "log" where the key is ignored, "log@" where it types.
        QTest::newRow("Alt+letter") << false << int(Qt::Key_X) << alt << "x"
                                    << "log";
        QTest::newRow("Alt+Shift+letter") << false << int(Qt::Key_X) << altShift << "X"
                                          << "log";
        QTest::newRow("Alt+digit") << false << int(Qt::Key_7) << alt << "7"
                                   << "log";
        QTest::newRow("Alt+letter after Tab selected all") << true << int(Qt::Key_X) << alt << "x"
                                                           << "log";
        QTest::newRow("AltGr as group switch") << false << int(Qt::Key_At) << groupSwitch << "@"
                                               << "log@";
        QTest::newRow("AltGr as Ctrl+Alt") << false << int(Qt::Key_At) << ctrlAlt << "@"
                                           << "log@";
        // Here the whole of "log" is selected, so the typed character replaces it and "@" alone
        // remains.
        QTest::newRow("AltGr after Tab selected all")
            << true << int(Qt::Key_At) << groupSwitch << "@"
            << "@";
    }
    void altWithACharacterTypesNothing() {
        QFETCH(bool, selectAll);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, character);
        QFETCH(QString, text);
        Host host;
        QTest::keyClicks(host.field, QStringLiteral("log"));
        if (selectAll) {
            // Leaving with Tab and coming back with Shift+Tab makes the field select its whole
            // text, which is checked before the key under test is sent.
            host.key(Qt::Key_Tab);
            host.key(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(host.field->selectedText(), QStringLiteral("log"));
        }
        // The character is passed along with the key, since the field has to see an event that
        // carries text together with Alt; the key code alone would not show whether that text is
        // refused.
        QTest::sendKeyEvent(QTest::Click, host.field, Qt::Key(key), character,
                            Qt::KeyboardModifiers(modifiers));
        QCOMPARE(host.field->text(), text);
        QCOMPARE(host.dialog.requests.size(), 0);
    }

    void keyboardEntrySelectsAll() {
        Host host;
        host.key(Qt::Key_A);
        host.key(Qt::Key_B);
        host.key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), host.other);
        host.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), host.field);
        // The field holds "ab", all of it selected by the return with Shift+Tab, so "c" replaces
        // it. Without the selection the text would keep its "ab".
        host.key(Qt::Key_C);
        QCOMPARE(host.field->text(), QStringLiteral("c"));
    }

private:
    // Removes the folder with what is in it when the test object is destroyed.
    std::optional<QTemporaryDir> m_temp;
    // The test folder with native separators and a final one; it takes the place of %T in the data
    // rows.
    QString m_folder;
    // The current folder before the first test.
    QString m_startFolder;
};

// Makes the QApplication that the widgets need and runs the private slots. The .moc is included
// below because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TFilenameEditTest)
#include "TFilenameEditTest.moc"
