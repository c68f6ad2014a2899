#pragma once

#include <QObject>

class QWidget;

namespace zentu {

// Keeps a window of a fixed size in its normal state. Some window managers offer fullscreen
// whatever a window asks (openbox and xfwm4, in their window menus), and one may maximise a
// window that cannot be resized; either leaves the window's controls in the corner of a screen-
// sized frame, without the title bar. The window asks to be normal again at once, and the window
// manager puts it back where it was. Minimising is left alone: the window comes back from the
// taskbar as it was.
class NormalWindowState final : public QObject {
public:
    // window outlives this object.
    explicit NormalWindowState(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
};

} // namespace zentu
