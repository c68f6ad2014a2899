/*
 * Checks how a window is cut and moved to fit a screen's work area. The table-driven test passes
 * plain rectangles to ScreenFit::fitted, so its results don't depend on the real screen; the other
 * builds a ScreenFit on a QDialog and reads back the size limits.
 */
#include "ScreenFit.h"

#include <QDialog>
#include <QScreen>
#include <QTest>

using zentu::ScreenFit;

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    // The frame is that of a window manager's title bar: 20 pixels above, 1 on the other sides.
    void fitsTheWholeWindowIntoTheWorkArea_data() {
        // QFETCH looks these columns up by name and type, so both must match the test function.
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QRect>("inside");
        QTest::newRow("fits: as asked") << QRect(0, 0, 1024, 768) << QSize(624, 408)
                                        << QPoint(200, 180) << QRect(200, 180, 624, 408);
        // 1024x768 at twice the scale is 512x384 to the window.
        QTest::newRow("too wide and too high")
            << QRect(0, 0, 512, 384) << QSize(624, 408) << QPoint(1, 20) << QRect(1, 20, 510, 363);
        // Only the height is cut: 360 - 20 - 1 = 339. The width still fits at x = 8, since 8 + 624
        // + 1 = 633 is within 640.
        QTest::newRow("too high above a panel")
            << QRect(0, 0, 640, 360) << QSize(624, 408) << QPoint(8, 36) << QRect(8, 20, 624, 339);
        // Moved back without being cut: x = 1024 - 1 - 200 = 823, y = 768 - 1 - 100 = 667.
        QTest::newRow("off to the right and below")
            << QRect(0, 0, 1024, 768) << QSize(200, 100) << QPoint(900, 700)
            << QRect(823, 667, 200, 100);
        QTest::newRow("above a panel at the top")
            << QRect(0, 30, 1024, 738) << QSize(200, 100) << QPoint(0, 0) << QRect(1, 50, 200, 100);
        // The left limit counts from the work area's own origin: 1024 + 1 = 1025.
        QTest::newRow("on a second screen") << QRect(1024, 0, 800, 600) << QSize(200, 100)
                                            << QPoint(10, 10) << QRect(1025, 20, 200, 100);
    }
    void fitsTheWholeWindowIntoTheWorkArea() {
        QFETCH(QRect, workArea);
        QFETCH(QSize, wanted);
        QFETCH(QPoint, position);
        QFETCH(QRect, inside);
        const QMargins frame(1, 20, 1, 1);
        const QRect fitted = ScreenFit::fitted(workArea, frame, wanted, position);
        QCOMPARE(fitted, inside);
        // The fitted rectangle excludes the frame, so the margins are added back before testing
        // containment.
        QVERIFY(workArea.contains(fitted.marginsAdded(frame)));
    }

    // The window's fixed size is the size asked for, cut to its screen's work area.
    void fixesTheSizeWithinTheScreen() {
        QDialog window;
        const QRect workArea = window.screen()->availableGeometry();
        const ScreenFit fit(window, QSize(workArea.width() + 300, 100), nullptr);
        // The full width is expected here, with no frame margins taken off.
        QCOMPARE(window.minimumSize(), QSize(workArea.width(), 100));
        QCOMPARE(window.maximumSize(), window.minimumSize());
    }
};

QTEST_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"
