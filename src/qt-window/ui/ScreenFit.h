#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

namespace zentu {

// Keeps a window of fixed size on the work area of its screen (the screen less its panels): the
// window, frame included, is the size it asks for but never larger than the work area, and it
// lies inside it, at any scale factor and screen size. The frame is estimated until the window
// manager has put its own, then the window is fitted again with it.
class ScreenFit final : public QObject {
public:
    // Fixes window's size to wanted, cut to the work area of the screen that parent's window is
    // on (its own when it has no parent), and takes the frame of parent's window as the
    // estimate of its own. window outlives this object.
    ScreenFit(QWidget &window, QSize wanted, const QWidget *parent);

    // The inside of a window of the size wanted with the frame given, placed at position (of the
    // inside) as far as the work area allows: no larger than the work area, frame included, and
    // moved into it.
    static QRect fitted(const QRect &workArea, const QMargins &frame, const QSize &wanted,
                        const QPoint &position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit(const QRect &workArea, const QMargins &frame);

    QWidget &m_window;
    QSize m_wanted;
    bool m_fittedWithFrame = false;
};

} // namespace zentu
