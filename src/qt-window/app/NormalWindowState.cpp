#include "NormalWindowState.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zentu {

namespace {

constexpr Qt::WindowStates Enlarged = Qt::WindowFullScreen | Qt::WindowMaximized;

} // namespace

NormalWindowState::NormalWindowState(QWidget &window) : m_window(window) {
    window.installEventFilter(this);
}

bool NormalWindowState::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &m_window && event->type() == QEvent::WindowStateChange &&
        (m_window.windowState() & Enlarged)) {
        // Asked once the change has been delivered: Qt is still taking the new state in.
        QTimer::singleShot(0, this, [this] {
            if (m_window.windowState() & Enlarged)
                m_window.setWindowState(m_window.windowState() & ~Enlarged);
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zentu
