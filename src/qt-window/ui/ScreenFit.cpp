#include "ScreenFit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace zentu {

namespace {

QMargins frameOf(const QWidget &window) {
    const QRect inside = window.geometry();
    const QRect whole = window.frameGeometry();
    return {inside.left() - whole.left(), inside.top() - whole.top(),
            whole.right() - inside.right(), whole.bottom() - inside.bottom()};
}

// The one coordinate of the inside that keeps [start - before, start + length + after) in
// [low, high), or at low + before when it cannot.
int clampedStart(int start, int length, int before, int after, int low, int high) {
    return std::max(low + before, std::min(start, high - after - length));
}

} // namespace

ScreenFit::ScreenFit(QWidget &window, QSize wanted, const QWidget *parent)
    : m_window(window), m_wanted(wanted) {
    const QWidget &placedBy = parent ? *parent->window() : window;
    if (const QScreen *screen = placedBy.screen())
        fit(screen->availableGeometry(), parent ? frameOf(placedBy) : QMargins());
    window.installEventFilter(this);
}

QRect ScreenFit::fitted(const QRect &workArea, const QMargins &frame, const QSize &wanted,
                        const QPoint &position) {
    const int width =
        std::max(1, std::min(wanted.width(), workArea.width() - frame.left() - frame.right()));
    const int height =
        std::max(1, std::min(wanted.height(), workArea.height() - frame.top() - frame.bottom()));
    return {clampedStart(position.x(), width, frame.left(), frame.right(), workArea.left(),
                         workArea.left() + workArea.width()),
            clampedStart(position.y(), height, frame.top(), frame.bottom(), workArea.top(),
                         workArea.top() + workArea.height()),
            width, height};
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event) {
    // The window manager adds its frame only as the window comes up: once it is known, the
    // window is fitted with it, on the screen it came up on.
    if (watched == &m_window && !m_fittedWithFrame &&
        (event->type() == QEvent::Move || event->type() == QEvent::Show) && m_window.isVisible() &&
        m_window.frameGeometry().size() != m_window.size()) {
        m_fittedWithFrame = true;
        if (const QScreen *screen = m_window.screen())
            fit(screen->availableGeometry(), frameOf(m_window));
    }
    return QObject::eventFilter(watched, event);
}

void ScreenFit::fit(const QRect &workArea, const QMargins &frame) {
    const QRect inside = fitted(workArea, frame, m_wanted, m_window.geometry().topLeft());
    m_window.setFixedSize(inside.size());
    // A window is moved by its frame; one not shown yet is placed as it comes up.
    if (m_window.isVisible())
        m_window.move(inside.topLeft() - QPoint(frame.left(), frame.top()));
}

} // namespace zentu
