/*
 * Watches X property changes on one window and turns on its close hint when the window manager's
 * list of allowed actions lacks closing. The constructor installs the event filter only if there
 * is an X connection and both atoms are found; otherwise the object stays idle. Each new value of
 * the list makes the filter read it back from the server, and the first list without the close
 * action sets the hint and ends the watching. m_filtering tells whether the filter is installed,
 * so that it is removed only once.
 */
#include "CloseFunction.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace zentu {

namespace {

xcb_connection_t *xcbConnection() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    // Waits for the server's answer; xcb allocates the reply and the caller has to free it.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

} // namespace

CloseFunction::CloseFunction(QWidget &window) : m_window(window) {
    xcb_connection_t *connection = xcbConnection();
    if (!connection)
        return;
    m_connection = connection;
    m_allowedActions = atom(connection, "_NET_WM_ALLOWED_ACTIONS");
    m_closeAction = atom(connection, "_NET_WM_ACTION_CLOSE");
    if (m_allowedActions == XCB_ATOM_NONE || m_closeAction == XCB_ATOM_NONE)
        return;
    qGuiApp->installNativeEventFilter(this);
    m_filtering = true;
}

CloseFunction::~CloseFunction() {
    if (m_filtering)
        qGuiApp->removeNativeEventFilter(this);
}

bool CloseFunction::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (!m_filtering || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks an event sent by another client, so it is masked off to leave the
    // event type.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
    const QWindow *handle = m_window.windowHandle();
    if (!handle || change->atom != m_allowedActions ||
        change->window != static_cast<xcb_window_t>(handle->winId()) ||
        change->state != XCB_PROPERTY_NEW_VALUE)
        return false;
    if (!closeAllowed())
        giveCloseFunction();
    // False lets Qt process the event as well.
    return false;
}

bool CloseFunction::closeAllowed() const {
    auto *connection = static_cast<xcb_connection_t *>(m_connection);
    const auto window = static_cast<xcb_window_t>(m_window.windowHandle()->winId());
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, m_allowedActions, XCB_ATOM_ATOM, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    // No reply counts as allowed, so a failed request changes nothing and the filter keeps
    // watching.
    if (!reply)
        return true;
    bool allowed = false;
    if (reply->format == 32) {
        const auto *actions = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        // The length is in bytes and an atom takes four: 12 bytes are 3 atoms. An empty list
        // leaves closing not allowed.
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i)
            allowed = allowed || actions[i] == m_closeAction;
    }
    std::free(reply);
    return allowed;
}

void CloseFunction::giveCloseFunction() {
    // Given once and for good; the window stays mapped where it is, only its hints change.
    qGuiApp->removeNativeEventFilter(this);
    m_filtering = false;
    const Qt::WindowFlags flags = m_window.windowFlags() | Qt::WindowCloseButtonHint;
    // Records the flags in the widget without telling the window system, where setWindowFlags
    // would hide the window; the native window is then told directly.
    m_window.overrideWindowFlags(flags);
    m_window.windowHandle()->setFlags(flags);
}

} // namespace zentu
