#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

class QWidget;

namespace zentu {

// The window manager's close function for a window whose title bar is to have no buttons. On X
// a window either lets the window manager close it or not, and some window managers (mutter,
// metacity) show a close button exactly when it does, and ignore Alt+F4 when it does not.
// The window starts without the function, so that window managers that close it all the same
// (openbox, xfwm4) show no close button; once the window manager lists what it allows the
// window (_NET_WM_ALLOWED_ACTIONS) and closing is not among it, the window gives the function
// back, so that Alt+F4 closes it, close button and all. Nothing happens on other platforms.
class CloseFunction final : public QAbstractNativeEventFilter {
public:
    // window is a top-level window without Qt::WindowCloseButtonHint; it outlives this object.
    explicit CloseFunction(QWidget &window);
    ~CloseFunction() override;
    CloseFunction(const CloseFunction &) = delete;
    CloseFunction &operator=(const CloseFunction &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    // Whether the window manager allows the window to be closed, from what it lists.
    bool closeAllowed() const;
    void giveCloseFunction();

    QWidget &m_window;
    void *m_connection = nullptr;
    std::uint32_t m_allowedActions = 0;
    std::uint32_t m_closeAction = 0;
    bool m_filtering = false;
};

} // namespace zentu
