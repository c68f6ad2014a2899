/*
 * Puts up a bare X window over a connection of its own: the constructor creates it, describes it
 * to the window manager through properties and then maps it, and closing the connection takes it
 * away.
 */
#include "Dock.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdexcept>

namespace zentu::e2e {

Dock::Dock(int height) : m_display(XOpenDisplay(nullptr)) {
    if (!m_display)
        throw std::runtime_error("no X server on $DISPLAY");
    const int screen = DefaultScreen(m_display);
    const int width = DisplayWidth(m_display, screen);
    // On a 640x480 screen a height of 120 gives top 360, a bottom strut of 120 and an extent from
    // 0 to 639.
    const int top = DisplayHeight(m_display, screen) - height;
    const Window dock =
        XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, top,
                            static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                            BlackPixel(m_display, screen), BlackPixel(m_display, screen));
    const Atom type = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    // Format 32 data is handed to Xlib as an array of long, even where long has 64 bits, hence the
    // types of type and strut.
    XChangeProperty(m_display, dock, XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char *>(&type), 1);
    // left, right, top, bottom, then the start and end of each: the bottom, all along.
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    XChangeProperty(m_display, dock, XInternAtom(m_display, "_NET_WM_STRUT_PARTIAL", False),
                    XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(strut), 12);
    // The older property holds just the four widths, the first four of the same array.
    XChangeProperty(m_display, dock, XInternAtom(m_display, "_NET_WM_STRUT", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char *>(strut), 4);
    // Where it is put, or the window manager places it as it places any window.
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = 0;
    hints.y = top;
    XSetWMNormalHints(m_display, dock, &hints);
    // Mapped last, so that the type, struts and position are already there when the window manager
    // takes the window on.
    XMapWindow(m_display, dock);
    // Sends the buffered requests and waits until the server has handled them; no event loop here
    // would flush them.
    XSync(m_display, False);
}

Dock::~Dock() {
    // The server destroys a client's windows when its connection closes, so the dock needs no
    // XDestroyWindow.
    XCloseDisplay(m_display);
}

} // namespace zentu::e2e
