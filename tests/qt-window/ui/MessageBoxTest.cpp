#include "MessageBox.h"

#include "ModalBoxWatcher.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cstdlib>

using zentu::test::ModalBoxWatcher;

namespace {

// Wider than 1000 pixels, so that half of it is well beyond the 500 pixels at which Qt's own
// message box wraps.
constexpr int ScreenWidth = 1600;

// The words repeated until the text is at least width pixels wide on one line.
QString textOfWidth(const QFontMetrics &metrics, int width) {
    QString text = QStringLiteral("The");
    while (metrics.horizontalAdvance(text) < width)
        text += QStringLiteral(" words run on");
    return text;
}

// Records the frame's place every time the widget moves, and every size it is told it has.
class MoveRecorder : public QObject {
public:
    MoveRecorder(QWidget *widget, QList<QRect> &places, QList<QSize> &sizes)
        : m_widget(widget), m_places(places), m_sizes(sizes) {
        widget->installEventFilter(this);
    }
    ~MoveRecorder() override { m_widget->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_widget && event->type() == QEvent::Move)
            m_places.append(m_widget->frameGeometry());
        if (watched == m_widget && event->type() == QEvent::Resize)
            m_sizes.append(static_cast<QResizeEvent *>(event)->size());
        return false;
    }

private:
    QWidget *m_widget;
    QList<QRect> &m_places;
    QList<QSize> &m_sizes;
};

} // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().width(), ScreenWidth);
    }

    // The text wraps at half the primary screen's width: a line shorter than that stays whole,
    // a longer text fills its lines up to it.
    void informationBoxWrapsAtHalfTheScreen_data() {
        QTest::addColumn<int>("textWidth");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short") << 0 << false;
        QTest::newRow("one line wider than 500 pixels") << ScreenWidth / 2 - 100 << false;
        QTest::newRow("three half screens") << 3 * ScreenWidth / 2 << true;
    }
    void informationBoxWrapsAtHalfTheScreen() {
        QFETCH(int, textWidth);
        QFETCH(bool, wraps);
        const int half = ScreenWidth / 2;
        QWidget parent;
        parent.show();
        const QFontMetrics metrics(QApplication::font("QMessageBox"));
        const QString text =
            textWidth == 0 ? QStringLiteral("All right!") : textOfWidth(metrics, textWidth);

        int linesShown = 0;
        int lineWidth = 0;
        int lineSpacing = 0;
        bool wholeTextShown = false;
        ModalBoxWatcher watcher([&](QWidget *box) {
            QLabel *label = nullptr;
            for (auto *candidate : box->findChildren<QLabel *>()) {
                if (candidate->text() == text)
                    label = candidate;
            }
            QVERIFY(label);
            lineSpacing = label->fontMetrics().lineSpacing();
            lineWidth = label->contentsRect().width() - 2 * label->margin();
            linesShown = label->heightForWidth(label->width()) / lineSpacing;
            wholeTextShown =
                label->height() >= label->heightForWidth(label->width()) &&
                box->rect().contains(QRect(label->mapTo(box, QPoint()), label->size()));
            ModalBoxWatcher::pressKey(box, Qt::Key_Return);
        });
        zentu::showInformationBox(&parent, text);

        QVERIFY(watcher.came());
        QVERIFY(watcher.dismissed());
        QVERIFY(wholeTextShown);
        QVERIFY2(lineWidth <= half, qPrintable(QString::number(lineWidth)));
        if (wraps) {
            QVERIFY2(linesShown >= 3, qPrintable(QString::number(linesShown)));
            // Filled up to the wrap width, but for less than a word.
            QVERIFY2(lineWidth > half - metrics.horizontalAdvance(QStringLiteral(" words")),
                     qPrintable(QString::number(lineWidth)));
        } else {
            QCOMPARE(linesShown, 1);
            QVERIFY(lineWidth >= metrics.horizontalAdvance(text));
        }
    }

    // Both boxes are centred on the primary screen, wherever the window they come from was moved
    // to, and never wider than the screen, even for a caption far wider than it. The failure
    // report wraps its text as the information box does.
    void boxesAreCentredOnTheScreenAndFitIt_data() {
        QTest::addColumn<bool>("information");
        QTest::addColumn<QPoint>("parentAt");
        QTest::addColumn<int>("captionWidth");
        QTest::addColumn<int>("textWidth");
        QTest::newRow("information, window at the top left") << true << QPoint(0, 0) << 0 << 0;
        QTest::newRow("report, window at the bottom right")
            << false << QPoint(1300, 700) << 0 << 3 * ScreenWidth / 2;
        QTest::newRow("information, caption wider than the screen")
            << true << QPoint(0, 0) << 2 * ScreenWidth << 0;
        QTest::newRow("report, caption wider than the screen")
            << false << QPoint(900, 100) << 2 * ScreenWidth << 3 * ScreenWidth / 2;
    }
    void boxesAreCentredOnTheScreenAndFitIt() {
        QFETCH(bool, information);
        QFETCH(QPoint, parentAt);
        QFETCH(int, captionWidth);
        QFETCH(int, textWidth);
        QWidget parent;
        parent.resize(397, 77);
        parent.move(parentAt);
        parent.show();
        const QFontMetrics metrics(QApplication::font("QMessageBox"));
        const QString caption = captionWidth == 0 ? QStringLiteral("Convertfromzentu")
                                                  : textOfWidth(metrics, captionWidth);
        const QString text =
            textWidth == 0 ? QStringLiteral("All right!") : textOfWidth(metrics, textWidth);

        QRect frame;
        int lineWidth = 0;
        ModalBoxWatcher watcher([&](QWidget *box) {
            frame = box->frameGeometry();
            for (auto *label : box->findChildren<QLabel *>()) {
                if (label->text() == text)
                    lineWidth = label->contentsRect().width() - 2 * label->margin();
            }
            ModalBoxWatcher::pressKey(box, Qt::Key_Return);
        });
        zentu::setApplicationTitle(caption);
        if (information)
            zentu::showInformationBox(&parent, text);
        else
            zentu::showMessageBox(&parent, QMessageBox::Critical, caption, text);
        zentu::setApplicationTitle(QStringLiteral("Convertfromzentu"));

        QVERIFY(watcher.came());
        QCOMPARE(watcher.caption, caption);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(frame.width() <= area.width(), qPrintable(QString::number(frame.width())));
        const QPoint offset = 2 * (frame.center() - area.center());
        QVERIFY2(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2,
                 qPrintable(QStringLiteral("box at %1,%2 %3x%4")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())));
        QVERIFY(lineWidth > 0);
        QVERIFY2(lineWidth <= ScreenWidth / 2, qPrintable(QString::number(lineWidth)));
    }

    // The window system may report a size the box does not have once it is up: a window
    // manager's late answer to a request from before the box was mapped. The box keeps the size
    // it is held to and is placed for that size alone: had it been placed for the size reported,
    // and that move been the last one the window manager heeded, it would stay off centre.
    // A box the user moves stays where the user put it.
    void lateSizeReportLeavesTheBoxCentredForItsOwnSize() {
        QWidget parent;
        parent.resize(397, 77);
        parent.move(900, 100);
        parent.show();
        QSize held;
        QSize after;
        QRect frame;
        const QSize reportedGrowth(194, 72);
        QList<QRect> placed;
        QList<QSize> told;
        const QPoint userPlace(40, 30);
        QPoint left;
        ModalBoxWatcher watcher([&](QWidget *box) {
            held = box->size();
            {
                MoveRecorder recorder(box, placed, told);
                box->windowHandle()->resize(held + reportedGrowth);
                QTest::qWait(100);
            }
            after = box->size();
            frame = box->frameGeometry();
            box->windowHandle()->setFramePosition(userPlace);
            QTest::qWait(100);
            left = box->frameGeometry().topLeft();
            ModalBoxWatcher::pressKey(box, Qt::Key_Return);
        });
        zentu::showMessageBox(&parent, QMessageBox::Critical, QStringLiteral("Convertfromzentu"),
                              QStringLiteral("File not found."));

        QVERIFY(watcher.came());
        QVERIFY(held.isValid());
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const auto offCentre = [&](const QRect &at) {
            const QPoint offset = 2 * (at.center() - area.center());
            return std::abs(offset.x()) > 2 || std::abs(offset.y()) > 2;
        };
        const auto describe = [](const QRect &at) {
            return QStringLiteral("%1,%2 %3x%4")
                .arg(at.x())
                .arg(at.y())
                .arg(at.width())
                .arg(at.height());
        };
        // The offscreen platform, in the sanitizer build at least, may hand the box its held size
        // in place of the one reported: no late report can be staged there.
        if (!told.contains(held + reportedGrowth))
            QSKIP("the platform did not deliver the size reported to the box");
        QCOMPARE(after, held);
        QVERIFY2(!offCentre(frame), qPrintable(describe(frame)));
        for (const QRect &at : placed) {
            // Each place it was moved to, with the frame of the size it is held to.
            const QRect whole(at.topLeft(), frame.size());
            QVERIFY2(!offCentre(whole), qPrintable(QStringLiteral("moved to ") + describe(whole)));
        }
        QCOMPARE(left, userPlace);
    }

    // A screen reader tells the boxes apart by the description, and finds in each only what it
    // shows, in reading order: no label that Qt's box keeps hidden or empty, the stop icon named.
    void screenReaderReadsWhatTheBoxShows_data() {
        QTest::addColumn<bool>("information");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("children");
        QTest::newRow("information box")
            << true << "Information" << QStringList{"StaticText All right!", "Grouping "};
        QTest::newRow("failure report")
            << false << "Error"
            << QStringList{"Graphic Error", "StaticText File not found.", "Grouping "};
    }
    void screenReaderReadsWhatTheBoxShows() {
        QFETCH(bool, information);
        QFETCH(QString, description);
        QFETCH(QStringList, children);
        QWidget parent;
        parent.show();
        QAccessible::Role role = QAccessible::NoRole;
        QString name, readDescription;
        QStringList found;
        ModalBoxWatcher watcher([&](QWidget *box) {
            QAccessibleInterface *boxRead = QAccessible::queryAccessibleInterface(box);
            role = boxRead->role();
            name = boxRead->text(QAccessible::Name);
            readDescription = boxRead->text(QAccessible::Description);
            for (int i = 0; i < boxRead->childCount(); ++i) {
                QAccessibleInterface *child = boxRead->child(i);
                QCOMPARE(boxRead->indexOfChild(child), i);
                QCOMPARE(child->parent()->object(), box);
                found << QString::fromLatin1(
                             QMetaEnum::fromType<QAccessible::Role>().valueToKey(child->role())) +
                             QLatin1Char(' ') + child->text(QAccessible::Name);
            }
            ModalBoxWatcher::pressKey(box, Qt::Key_Return);
        });
        const QString text =
            information ? QStringLiteral("All right!") : QStringLiteral("File not found.");
        if (information)
            zentu::showInformationBox(&parent, text);
        else
            zentu::showMessageBox(&parent, QMessageBox::Critical,
                                  QStringLiteral("Convertfromzentu"), text);
        QVERIFY(watcher.came());
        QCOMPARE(role, QAccessible::AlertMessage);
        QCOMPARE(name, QStringLiteral("Convertfromzentu"));
        QCOMPARE(readDescription, description);
        QCOMPARE(found, children);
    }

    // An empty application title stays empty in both boxes: Qt would put the application name,
    // or the program's name, in its place. A zero-width space is all the title bar may hold.
    void emptyTitleStaysEmptyInBothBoxes() {
        QWidget parent;
        parent.show();
        for (const bool information : {true, false}) {
            ModalBoxWatcher watcher;
            zentu::setApplicationTitle(QString());
            if (information)
                zentu::showInformationBox(&parent, QStringLiteral("All right!"));
            else
                zentu::showMessageBox(&parent, QMessageBox::Critical, QString(),
                                      QStringLiteral("File not found."));
            zentu::setApplicationTitle(QStringLiteral("Convertfromzentu"));
            QVERIFY(watcher.came());
            QString shown = watcher.caption;
            QCOMPARE(shown.remove(QChar(0x200B)), QString());
        }
    }
};

int main(int argc, char *argv[]) {
    // The offscreen platform, with one screen as wide as the test needs. The folder is static:
    // listing the functions (-functions) ends the program with exit(), which destroys only
    // static objects.
    static QTemporaryDir temp;
    const QString config = temp.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!temp.isValid() || !file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": %1,
                                               "height": 900, "logicalDpi": 96}]})")
                   .arg(ScreenWidth)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));

    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Convertfromzentu"));
    MessageBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MessageBoxTest.moc"
