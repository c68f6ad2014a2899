#include "ApplicationTitle.h"
#include "EInOutError.h"
#include "FakeFileDialog.h"
#include "IoErrorCode.h"
#include "LogFixtures.h"
#include "MainUnit.h"
#include "ModalBoxWatcher.h"
#include "NormalWindowState.h"
#include "PlatformChoice.h"
#include "ProgramTitle.h"
#include "TApplication.h"
#include "TFilenameEdit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

using namespace zentu;
using zentu::test::ModalBoxWatcher;

namespace {

// An object whose event handler fails the way the test says.
class FailingObject : public QObject {
public:
    explicit FailingObject(std::function<void()> fail) : m_fail(std::move(fail)) {}

    bool event(QEvent *event) override {
        if (event->type() == QEvent::User)
            m_fail();
        return QObject::event(event);
    }

private:
    std::function<void()> m_fail;
};

QPushButton *button(QWidget &form, const QString &caption) {
    for (QPushButton *b : form.findChildren<QPushButton *>()) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

public:
    // The folder where Qt keeps the settings of every program of the user, set aside for the test.
    explicit ApplicationTest(QString settingsFolder)
        : m_settingsFolder(std::move(settingsFolder)) {}

private slots:
    // Qt's file dialog reads and rewrites its history in those settings. From the start, before
    // any browse, neither the dialog nor anything else of Qt writes them.
    void qtSettingsStayOffDisk() {
        const QString settingsFile = m_settingsFolder + QStringLiteral("/QtProject.conf");
        const QByteArray before = "[FileDialog]\nhistory=/somewhere\n";
        {
            QFile file(settingsFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        {
            QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
            settings.setValue(QStringLiteral("FileDialog/history"), QStringList{"/elsewhere"});
        }

        TForm1 form;
        showActive(form);
        ModalBoxWatcher watcher(
            [](QWidget *dialog) { ModalBoxWatcher::pressKey(dialog, Qt::Key_Escape); });
        QTest::keyClick(form.findChild<TFilenameEdit *>(), Qt::Key_Down, Qt::AltModifier);
        QVERIFY(watcher.came());
        QCOMPARE(watcher.caption, QStringLiteral("Browse"));

        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(QDir(m_settingsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"QtProject.conf"});
    }

    // The title and the period rule themselves are the front ends' shared rules; here the report
    // shows them, and every kind of failure reaches it.
    void failureReportShowsTheMessage_data() {
        QTest::addColumn<std::function<void()>>("fail");
        QTest::addColumn<QString>("text");
        QTest::newRow("I/O failure")
            << std::function<void()>([] { throw EInOutError::ofCode(IoErrorCode::FileNotFound); })
            << "File not found.";
        QTest::newRow("code without a message of its own")
            << std::function<void()>([] { throw EInOutError::ofCode(183); }) << "I/O error 183.";
        QTest::newRow("ends in !")
            << std::function<void()>([] { throw std::runtime_error("Stopped!"); }) << "Stopped!";
        QTest::newRow("empty") << std::function<void()>([] { throw std::runtime_error(""); }) << "";
        QTest::newRow("not a std::exception")
            << std::function<void()>([] { throw 42; }) << "An unknown failure occurred.";
    }
    void failureReportShowsTheMessage() {
        QFETCH(std::function<void()>, fail);
        QFETCH(QString, text);
        FailingObject failing(fail);
        ModalBoxWatcher watcher;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&failing, &event);

        QVERIFY(watcher.came());
        QVERIFY(watcher.dismissed());
        QCOMPARE(watcher.caption, QStringLiteral("app_tests"));
        QCOMPARE(watcher.text, text);
        QCOMPARE(watcher.icon, QMessageBox::Critical);
        QCOMPARE(watcher.buttons, QStringList{"OK"});
    }

    void windowCarriesTheApplicationIcon() {
        TForm1 form;
        const QIcon icon = form.windowIcon();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.pixmap(48, 48).size(), QSize(48, 48));
        QCOMPARE(icon.cacheKey(), QApplication::windowIcon().cacheKey());
    }

    // Docks tie the running window to its launcher by the desktop file's name (the app id) and
    // by its StartupWMClass, the class of the installed program's windows: its title.
    void desktopEntryMatchesTheRunningWindow() {
        QFile entry(QStringLiteral(ZENTU_PACKAGING_DIR "/") + QGuiApplication::desktopFileName() +
                    QStringLiteral(".desktop"));
        QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text),
                 qPrintable(entry.fileName() + QStringLiteral(" does not open")));
        QStringList classes;
        while (!entry.atEnd()) {
            const QString line = QString::fromUtf8(entry.readLine()).trimmed();
            if (line.startsWith(QStringLiteral("StartupWMClass=")))
                classes << line.mid(line.indexOf(u'=') + 1);
        }
        const std::string title = applicationTitle("/usr/bin/ConvertFromZentu", AsciiCase);
        QCOMPARE(classes, QStringList{QString::fromStdString(title)});
    }

    // The title comes from the program's file name as the locale reads it (here UTF-8, which Qt
    // makes of a plain C locale), whatever its bytes: a byte that is no character of it is
    // U+FFFD, and the rule's other steps apply to the rest.
    void titleComesFromTheProgramsBytes_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << QByteArray("/usr/bin/ConvertFromZentu") << "Convertfromzentu";
        QTest::newRow("UTF-8") << QByteArray("/opt/\xc3\x84RGER.TOOL") << "\u00c4rger";
        QTest::newRow("no UTF-8") << QByteArray("/opt/\xc4RGER") << "\ufffdrger";
        QTest::newRow("no UTF-8 first, then a period")
            << QByteArray("/opt/\xc4\xd6L.X") << "\ufffd\ufffdl";
        QTest::newRow("cut off at the end") << QByteArray("/opt/Z\xc3") << "Z\ufffd";
        QTest::newRow("no UTF-8 in the folder") << QByteArray("/\xff/Tool.x") << "Tool";
    }
    void titleComesFromTheProgramsBytes() {
        QFETCH(QByteArray, path);
        QFETCH(QString, title);
        QCOMPARE(programTitle(path.toStdString()), title);
    }

    // X through Xwayland where a Wayland session has it and the user chose no platform; what the
    // user chose, or Qt's own choice, anywhere else.
    void platformIsXwaylandWhereThereIsOne_data() {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("x");
        QTest::addColumn<QByteArray>("platform");
        QTest::newRow("Wayland with Xwayland") << QByteArray() << QByteArray("wayland-0")
                                               << QByteArray(":0") << QByteArray("xcb;wayland");
        QTest::newRow("chosen empty") << QByteArray("") << QByteArray("wayland-0")
                                      << QByteArray(":0") << QByteArray("xcb;wayland");
        QTest::newRow("Wayland chosen") << QByteArray("wayland") << QByteArray("wayland-0")
                                        << QByteArray(":0") << QByteArray("wayland");
        QTest::newRow("Wayland without Xwayland")
            << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray();
        QTest::newRow("X") << QByteArray() << QByteArray() << QByteArray(":0") << QByteArray();
    }
    void platformIsXwaylandWhereThereIsOne() {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, x);
        QFETCH(QByteArray, platform);
        const QList<QByteArray> names{"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"};
        QList<std::optional<QByteArray>> before;
        for (const QByteArray &name : names)
            before << (qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                       : std::nullopt);
        const auto set = [](const char *name, const QByteArray &value) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("QT_QPA_PLATFORM", chosen);
        set("WAYLAND_DISPLAY", wayland);
        set("DISPLAY", x);
        preferXwayland();
        const QByteArray after = qgetenv("QT_QPA_PLATFORM");
        for (qsizetype i = 0; i < names.size(); ++i)
            set(names[i], before[i].value_or(QByteArray()));
        QCOMPARE(after, platform.isNull() ? chosen : platform);
    }

    // A missing log: the report with the stop icon; afterwards the window converts as before.
    void missingLogIsReportedAndTheWindowStaysUsable() {
        QTemporaryDir temp;
        const QString log = temp.filePath(QStringLiteral("cq.log"));
        TForm1 form;
        showActive(form);
        auto *field = form.findChild<TFilenameEdit *>();
        QTest::keyClicks(field, log);
        {
            ModalBoxWatcher watcher;
            QTest::mouseClick(button(form, "Convert"), Qt::LeftButton);
            QVERIFY(watcher.came());
            QCOMPARE(watcher.caption, QStringLiteral("app_tests"));
            QCOMPARE(watcher.text, QStringLiteral("File not found."));
            QCOMPARE(watcher.icon, QMessageBox::Critical);
        }
        QVERIFY(form.isVisible());
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList{});

        test::writeFile(QFile::encodeName(log).toStdString(),
                        test::makeLog({test::makeRecord("40m", 7100000.0)}));
        ModalBoxWatcher watcher;
        QTest::mouseClick(button(form, "Convert"), Qt::LeftButton);
        QVERIFY(watcher.came());
        QCOMPARE(watcher.text, QStringLiteral("All right!"));
        QCOMPARE(watcher.icon, QMessageBox::NoIcon);
    }

    // A missing log with a 200-letter name whose backup exists: the report names the backup in
    // full and fits the screen's work area, every line of its text inside the box, though the
    // name has no blank to wrap at.
    void longReportFitsTheScreen() {
        QTemporaryDir temp;
        const QString log = temp.filePath(QString(210, u'z') + QStringLiteral(".log"));
        test::writeFile(QFile::encodeName(log + ".old").toStdString(), test::Bytes{1, 2, 3});
        TForm1 form;
        showActive(form);
        QTest::keyClicks(form.findChild<TFilenameEdit *>(), log);

        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QRect box;
        QRect text;
        bool textShownWhole = false;
        ModalBoxWatcher watcher([&](QWidget *shown) {
            box = shown->frameGeometry();
            for (auto *label : shown->findChildren<QLabel *>()) {
                if (!label->isVisible() ||
                    label->text() != qobject_cast<QMessageBox *>(shown)->text())
                    continue;
                text = QRect(label->mapTo(shown, QPoint()), label->size());
                textShownWhole = shown->rect().contains(text) &&
                                 label->height() >= label->heightForWidth(label->width());
            }
            ModalBoxWatcher::pressKey(shown, Qt::Key_Return);
        });
        QTest::mouseClick(button(form, "Convert"), Qt::LeftButton);
        QVERIFY(watcher.came());
        QCOMPARE(watcher.text, QStringLiteral("File not found. Its backup is at ") + log +
                                   QStringLiteral(".old."));
        QVERIFY2(area.contains(box), qPrintable(QStringLiteral("box %1x%2 at %3,%4")
                                                    .arg(box.width())
                                                    .arg(box.height())
                                                    .arg(box.x())
                                                    .arg(box.y())));
        QVERIFY2(textShownWhole, qPrintable(QStringLiteral("text %1x%2 at %3,%4")
                                                .arg(text.width())
                                                .arg(text.height())
                                                .arg(text.x())
                                                .arg(text.y())));
    }

    // The click handler hands the failure to the report itself: nothing leaves it, so no
    // exception runs through Qt's signal delivery.
    void convertReportsTheFailureItself() {
        QTemporaryDir temp;
        TForm1 form;
        showActive(form);
        QTest::keyClicks(form.findChild<TFilenameEdit *>(), temp.filePath("missing.log"));
        ModalBoxWatcher watcher;
        try {
            form.ConvertButtonClick();
        } catch (...) {
            QFAIL("the failure left the click handler");
        }
        QVERIFY(watcher.came());
        QCOMPARE(watcher.text, QStringLiteral("File not found."));
        QCOMPARE(watcher.icon, QMessageBox::Critical);
    }

    // A picked path with blanks goes into the field as it is, so it converts.
    void pickedPathWithBlanksConverts() {
        QTemporaryDir temp;
        const QString log = QDir::toNativeSeparators(temp.filePath(QStringLiteral("my log.bin")));
        const test::Bytes original = test::makeLog({test::makeRecord("10m", 28500000.0)});
        test::writeFile(QFile::encodeName(log).toStdString(), original);
        const QString startFolder = QDir::currentPath();

        TForm1 form;
        showActive(form);
        test::FakeFileDialog dialog;
        dialog.answer = log;
        auto *field = form.findChild<TFilenameEdit *>();
        field->setFileDialog(&dialog);
        QTest::mouseClick(field->findChild<QToolButton *>(), Qt::LeftButton);
        QCOMPARE(field->text(), log);

        ModalBoxWatcher watcher;
        QTest::mouseClick(button(form, "Convert"), Qt::LeftButton);
        QDir::setCurrent(startFolder);
        QVERIFY(watcher.came());
        QCOMPARE(watcher.text, QStringLiteral("All right!"));
        QCOMPARE(test::readFile(QFile::encodeName(log + ".old").toStdString()), original);
        QCOMPARE(test::frequencyAt(test::readFile(QFile::encodeName(log).toStdString()), 0),
                 28000000.0);
    }

    // Exit or a close request ends the event loop with exit code 0 and leaves no file behind.
    void closingTheWindowEndsTheApplication_data() {
        QTest::addColumn<bool>("viaExit");
        QTest::newRow("Exit") << true;
        QTest::newRow("close request") << false;
    }
    void closingTheWindowEndsTheApplication() {
        QFETCH(bool, viaExit);
        QTemporaryDir temp;
        const QString startFolder = QDir::currentPath();
        QDir::setCurrent(temp.path());
        TForm1 form;
        form.show();
        QTimer::singleShot(0, &form, [&form, viaExit] {
            if (viaExit)
                QTest::mouseClick(button(form, "Exit"), Qt::LeftButton);
            else
                form.windowHandle()->close();
        });
        // Should the window not close, the loop ends after a while with another code.
        QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
        const int code = QCoreApplication::exec();
        QDir::setCurrent(startFolder);
        QCOMPARE(code, 0);
        QVERIFY(!form.isVisible());
        QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{});
    }

    // Fullscreen and maximised, as a window manager may make the window whatever it asks, are
    // undone at once; minimised stays, as the taskbar brings the window back.
    void windowStaysInItsNormalState_data() {
        QTest::addColumn<Qt::WindowState>("made");
        QTest::addColumn<Qt::WindowStates>("kept");
        QTest::newRow("fullscreen") << Qt::WindowFullScreen << Qt::WindowStates();
        QTest::newRow("maximised") << Qt::WindowMaximized << Qt::WindowStates();
        QTest::newRow("minimised") << Qt::WindowMinimized << Qt::WindowStates(Qt::WindowMinimized);
    }
    void windowStaysInItsNormalState() {
        QFETCH(Qt::WindowState, made);
        QFETCH(Qt::WindowStates, kept);
        TForm1 form;
        const NormalWindowState normal(form);
        showActive(form);
        const QSize size = form.size();
        form.setWindowState(made);
        QTRY_COMPARE(form.windowState(), kept);
        // Still so once every event that the change brought has been handled.
        QTest::qWait(50);
        QCOMPARE(form.windowState(), kept);
        if (!kept)
            QTRY_COMPARE(form.size(), size);
    }

private:
    static void showActive(QWidget &form) {
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    QString m_settingsFolder;
};

int main(int argc, char *argv[]) {
    // Static: listing the functions (-functions) ends the program with exit(), which destroys
    // only static objects.
    static QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsFolder.path()));
    // The real application object, so that its title, settings and failure report are the ones
    // tested.
    TApplication application(argv[0]);
    ApplicationTest test(settingsFolder.path());
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
