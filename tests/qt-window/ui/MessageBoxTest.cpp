#include "MessageBox.h"

#include "ModalBoxWatcher.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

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
};

int main(int argc, char *argv[]) {
    // The offscreen platform, with one screen as wide as the test needs.
    QTemporaryDir temp;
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
