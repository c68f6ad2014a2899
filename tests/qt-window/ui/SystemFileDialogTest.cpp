#include "SystemFileDialog.h"

#include "ModalBoxWatcher.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using zentu::SystemFileDialog;
using zentu::test::ModalBoxWatcher;

class SystemFileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void listsEveryFileAndTakesANewName() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        for (const char *name : {"noext", "with.ext"}) {
            QFile file(temp.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QString title;
        QStringList filters;
        QStringList listed;
        ModalBoxWatcher watcher([&](QWidget *dialog) {
            title = dialog->windowTitle();
            // Gathers the text of each visible combo box that cannot be typed in. Others than the
            // filter choice may be among them, so the check below only asks that the filter is
            // contained.
            for (QComboBox *combo : dialog->findChildren<QComboBox *>()) {
                if (combo->isVisible() && combo->isEditable() == false)
                    filters << combo->currentText();
            }
            // The folder's list (not the side bar of places), read in the background: wait for
            // its entries.
            QAbstractItemView *view = nullptr;
            // There is no break, so the last visible view with a valid root wins; with none, both
            // loops below are skipped and the comparison of the listed names fails.
            for (auto *candidate : dialog->findChildren<QAbstractItemView *>()) {
                if (candidate->isVisible() && candidate->rootIndex().isValid())
                    view = candidate;
            }
            // Both files must show before the rows are read: up to 100 waits of 20 ms, about two
            // seconds, then the test goes on with whatever is listed.
            for (int i = 0; view && i < 100 && view->model()->rowCount(view->rootIndex()) < 2; ++i)
                QTest::qWait(20);
            for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row)
                listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
            // The file name field has the focus; a new name and Enter confirm.
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            QTest::keyClicks(focused, QStringLiteral("new log"));
            ModalBoxWatcher::pressKey(dialog, Qt::Key_Return);
        });
        const std::optional<QString> chosen = SystemFileDialog::instance().getOpenFileName(
            nullptr, {QStringLiteral("Browse"), QStringLiteral("All files (*.*)"),
                      QDir::toNativeSeparators(temp.path()), QString()});

        QVERIFY(watcher.came());
        QCOMPARE(title, QStringLiteral("Browse"));
        QVERIFY2(filters.contains(QStringLiteral("All files (*.*)")),
                 qPrintable(filters.join('|')));
        listed.sort();
        QCOMPARE(listed, (QStringList{"noext", "with.ext"}));
        QVERIFY(chosen.has_value());
        // No such file was created, yet the name comes back, blank and all, joined to the folder
        // the dialog was shown in.
        QCOMPARE(*chosen, QDir::toNativeSeparators(temp.filePath(QStringLiteral("new log"))));
    }

    // The dialog keeps the size it comes up with: no size grip, and its smallest and largest size
    // are that size, so that the window manager offers no resizing either.
    void isNotResizable() {
        // Starts at the value that fails, so a callback that never ran cannot pass.
        bool grip = true;
        QSize size, smallest, largest;
        ModalBoxWatcher watcher([&](QWidget *dialog) {
            grip = static_cast<QDialog *>(dialog)->isSizeGripEnabled();
            size = dialog->size();
            smallest = dialog->minimumSize();
            largest = dialog->maximumSize();
            ModalBoxWatcher::pressKey(dialog, Qt::Key_Escape);
        });
        const std::optional<QString> chosen = SystemFileDialog::instance().getOpenFileName(
            nullptr,
            {QStringLiteral("Browse"), QStringLiteral("All files (*.*)"), QString(), QString()});
        QVERIFY(watcher.came());
        QVERIFY(!chosen.has_value());
        QVERIFY(!grip);
        // Three untouched QSize values would equal one another; this rules out that the callback
        // left them unset.
        QVERIFY(size.isValid());
        QCOMPARE(smallest, size);
        QCOMPARE(largest, size);
    }

    // A full path as the file name comes back as it is when the user just confirms, whatever
    // folder the dialog was shown in, and whether or not the path's folder exists.
    void fullNameComesBackAsTyped_data() {
        QTest::addColumn<QString>("name");
        // Each name is taken below a fresh, empty temporary folder: the file is missing in all
        // three rows, and only in the last does its folder exist.
        QTest::newRow("missing folder") << "missing/x.bin";
        QTest::newRow("missing folders") << "missing/deeper/x.bin";
        QTest::newRow("existing folder") << "x.bin";
    }
    void fullNameComesBackAsTyped() {
        QFETCH(QString, name);
        QTemporaryDir temp;
        // A folder other than the typed path's, so a result put together from the folder shown
        // would differ from typed.
        QTemporaryDir previous;
        QVERIFY(temp.isValid() && previous.isValid());
        const QString typed = QDir::toNativeSeparators(temp.filePath(name));
        ModalBoxWatcher watcher(
            [](QWidget *dialog) { ModalBoxWatcher::pressKey(dialog, Qt::Key_Return); });
        const std::optional<QString> chosen = SystemFileDialog::instance().getOpenFileName(
            nullptr, {QStringLiteral("Browse"), QStringLiteral("All files (*.*)"),
                      QDir::toNativeSeparators(previous.path()), typed});
        QVERIFY(watcher.came());
        QVERIFY(chosen.has_value());
        QCOMPARE(*chosen, typed);
    }

    // Asked for no folder in a current folder whose name is no UTF-8 ("caf\xe9"), the dialog
    // shows the folder above it: Qt would read the name as "caf\uFFFD", whose bytes name another
    // folder beside it, and a file picked there would be that folder's.
    void neverShowsAFolderByAnotherName() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const std::filesystem::path base(QFile::encodeName(temp.path()).toStdString());
        std::filesystem::create_directory(base / "caf\xe9");
        std::filesystem::create_directory(base / "caf\xef\xbf\xbd");
        // Qt lists no name that is no UTF-8, so the temporary folder could not remove it.
        struct RemovedAtEnd {
            std::filesystem::path folder;
            ~RemovedAtEnd() {
                std::error_code ignored;
                std::filesystem::remove(folder, ignored);
            }
        } removed{base / "caf\xe9"};
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(base / "caf\xe9");
        ModalBoxWatcher watcher([](QWidget *dialog) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cq.log"));
            ModalBoxWatcher::pressKey(dialog, Qt::Key_Return);
        });
        const std::optional<QString> chosen = SystemFileDialog::instance().getOpenFileName(
            nullptr, {QStringLiteral("Browse"), QStringLiteral("All files (*.*)"), {}, {}});
        std::filesystem::current_path(before);
        QVERIFY(watcher.came());
        QVERIFY(chosen.has_value());
        QCOMPARE(*chosen, QDir::toNativeSeparators(temp.filePath(QStringLiteral("cq.log"))));
    }

    void cancelChoosesNothing() {
        ModalBoxWatcher watcher(
            [](QWidget *dialog) { ModalBoxWatcher::pressKey(dialog, Qt::Key_Escape); });
        const std::optional<QString> chosen = SystemFileDialog::instance().getOpenFileName(
            nullptr, {QStringLiteral("Browse"), QStringLiteral("All files (*.*)"), {}, {}});
        QVERIFY(watcher.came());
        QVERIFY(watcher.dismissed());
        // Cancelling gives no value at all, not an empty path.
        QVERIFY(!chosen.has_value());
    }
};

QTEST_MAIN(SystemFileDialogTest)
#include "SystemFileDialogTest.moc"
