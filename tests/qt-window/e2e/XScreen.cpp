/*
 * Queries an X server through Xlib and asks its window manager for changes. Window properties are
 * read by property(), which hands back raw bytes; callers that want longs check the format and the
 * item count before they view them so. The waits repeat such queries until one gives the wanted
 * answer or 10 s have passed. Requests go out as client messages to the root window, so their
 * result says that the message was sent, not that the window manager obeyed.
 */
#include "XScreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zentu::e2e {

namespace {

// A property of the window, as a list of 32-bit items (longs, as Xlib hands them out) or bytes.
std::vector<unsigned char> property(Display *display, Window window, const char *name, Atom type,
                                    int &format, unsigned long &items) {
    Atom actualType = None;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    items = 0;
    format = 0;
    // The length limit counts 32-bit units, so 1 << 16 reads up to 256 KiB. A property of another
    // type than asked for comes back with its own format but zero items, so callers must look at
    // items too.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 16, False,
                           type, &actualType, &format, &items, &after, &data) != Success ||
        !data)
        return {};
    // Format 32 means C longs in memory: where a long has 8 bytes, 4 items fill 32 bytes, not 16.
    const std::size_t size = format == 32 ? items * sizeof(long) : items * (format / 8);
    std::vector<unsigned char> bytes(data, data + size);
    XFree(data);
    return bytes;
}

// Tests the condition before looking at the clock, so one that already holds returns at once;
// otherwise it is tried again every 50 ms.
template <typename Condition>
bool waitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace

XScreen::XScreen() : m_display(XOpenDisplay(nullptr)) {
    if (!m_display)
        throw std::runtime_error("no X server on $DISPLAY");
    // A window that went away in between answers with an error, which Xlib's own handler would
    // end the program for: the call's result says so instead.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
}

XScreen::~XScreen() {
    XCloseDisplay(m_display);
}

int XScreen::width() const {
    return DisplayWidth(m_display, DefaultScreen(m_display));
}

int XScreen::height() const {
    return DisplayHeight(m_display, DefaultScreen(m_display));
}

XScreen::Geometry XScreen::workArea() {
    int format = 0;
    unsigned long items = 0;
    const auto bytes = property(m_display, DefaultRootWindow(m_display), "_NET_WORKAREA",
                                XA_CARDINAL, format, items);
    // A missing property leaves items at 0 and so gives the whole screen. Further desktops add
    // four values each, which are ignored.
    if (format != 32 || items < 4)
        return {0, 0, width(), height()};
    const auto *values = reinterpret_cast<const long *>(bytes.data());
    return {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
            static_cast<int>(values[3])};
}

// Only the size is compared: on a 640 x 480 screen, a work area of 640 x 450 ends the wait.
bool XScreen::waitForPanel() {
    return waitUntil([&] {
        const Geometry area = workArea();
        return area.width != width() || area.height != height();
    });
}

// Empty when the window has no _NET_WM_NAME of type UTF8_STRING; the older WM_NAME is not
// consulted.
std::string XScreen::title(unsigned long window) {
    int format = 0;
    unsigned long items = 0;
    const auto bytes = property(m_display, window, "_NET_WM_NAME",
                                XInternAtom(m_display, "UTF8_STRING", False), format, items);
    return std::string(bytes.begin(), bytes.end());
}

// For a destroyed window the attribute call fails, which counts as not viewable, so waitUntilGone
// needs no case of its own for it.
bool XScreen::viewable(unsigned long window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

unsigned long XScreen::findWindow(const std::string &title) {
    int format = 0;
    unsigned long items = 0;
    const auto list = property(m_display, DefaultRootWindow(m_display), "_NET_CLIENT_LIST",
                               XA_WINDOW, format, items);
    const auto *windows = reinterpret_cast<const long *>(list.data());
    // The format is checked before windows is read, since only format 32 holds longs. A listed
    // window may vanish before its title is read; it is then not viewable and is passed over.
    for (unsigned long i = 0; format == 32 && i < items; ++i) {
        const auto window = static_cast<unsigned long>(windows[i]);
        if (this->title(window) == title && viewable(window))
            return window;
    }
    return 0;
}

unsigned long XScreen::waitForWindow(const std::string &title) {
    unsigned long window = 0;
    // The lambda keeps its latest result in window, so a timeout leaves 0 there and the wait's own
    // result is not needed.
    waitUntil([&] { return (window = findWindow(title)) != 0; });
    return window;
}

bool XScreen::waitUntilGone(unsigned long window) {
    return waitUntil([&] { return !viewable(window); });
}

std::optional<XScreen::Geometry> XScreen::geometry(unsigned long window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be the window manager's
    // frame. Translating the window's own (0, 0) gives the place of its inside on the root window.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return Geometry{x, y, attributes.width, attributes.height};
}

std::optional<XScreen::FrameExtents> XScreen::frameExtents(unsigned long window) {
    int format = 0;
    unsigned long items = 0;
    const auto bytes =
        property(m_display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, format, items);
    if (format != 32 || items != 4)
        return std::nullopt;
    const auto *values = reinterpret_cast<const long *>(bytes.data());
    return FrameExtents{values[0], values[1], values[2], values[3]};
}

std::optional<std::pair<XScreen::Geometry, XScreen::Geometry>>
XScreen::sizeLimits(unsigned long window) {
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(m_display, window, &hints, &supplied) || !(hints.flags & PMinSize) ||
        !(hints.flags & PMaxSize))
        return std::nullopt;
    // Only the sizes carry meaning here; x and y are filled with 0.
    return std::pair{Geometry{0, 0, hints.min_width, hints.min_height},
                     Geometry{0, 0, hints.max_width, hints.max_height}};
}

std::optional<std::pair<std::string, std::string>> XScreen::windowClass(unsigned long window) {
    XClassHint hint{};
    if (!XGetClassHint(m_display, window, &hint))
        return std::nullopt;
    // The names are copied before Xlib's strings are freed, and a null one becomes an empty
    // string.
    std::pair<std::string, std::string> names{hint.res_name ? hint.res_name : "",
                                              hint.res_class ? hint.res_class : ""};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

std::vector<std::string> XScreen::allowedActions(unsigned long window) {
    return atomNames(window, "_NET_WM_ALLOWED_ACTIONS");
}

std::vector<std::string> XScreen::states(unsigned long window) {
    return atomNames(window, "_NET_WM_STATE");
}

// The message data are the action, the first state, a second state (0 for none) and the source
// indication.
bool XScreen::requestState(unsigned long window, const std::string &state) {
    constexpr long Add = 1;
    return askWindowManager(
        window, "_NET_WM_STATE",
        {Add, static_cast<long>(XInternAtom(m_display, state.c_str(), False)), 0, FromAPager});
}

bool XScreen::requestClose(unsigned long window) {
    return askWindowManager(window, "_NET_CLOSE_WINDOW", {CurrentTime, FromAPager});
}

// Copies data into the five longs of a format 32 client message, so the list may hold at most
// five; those not given stay 0 from the initialization of request.
bool XScreen::askWindowManager(unsigned long window, const char *message,
                               std::initializer_list<long> data) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(m_display, message, False);
    request.xclient.format = 32;
    std::copy(data.begin(), data.end(), request.xclient.data.l);
    // The window manager listens on the root window with these masks, so the event goes there
    // while xclient.window names the window meant.
    const bool sent = XSendEvent(m_display, DefaultRootWindow(m_display), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &request);
    // XSendEvent only queues the request; without the flush it could sit in the buffer while the
    // caller waits for its effect.
    XFlush(m_display);
    return sent;
}

std::vector<std::string> XScreen::atomNames(unsigned long window, const char *name) {
    int format = 0;
    unsigned long items = 0;
    const auto list = property(m_display, window, name, XA_ATOM, format, items);
    std::vector<std::string> names;
    const auto *atoms = reinterpret_cast<const long *>(list.data());
    for (unsigned long i = 0; format == 32 && i < items; ++i) {
        // An atom the server does not know gives null and is left out, so the result can be
        // shorter than the property.
        char *name = XGetAtomName(m_display, static_cast<Atom>(atoms[i]));
        if (name)
            names.emplace_back(name);
        XFree(name);
    }
    return names;
}

bool XScreen::offersCloseFunction(unsigned long window) {
    // flags, functions, decorations, input mode, status; MWM_HINTS_FUNCTIONS, MWM_FUNC_CLOSE.
    constexpr long FunctionsGiven = 1, CloseFunction = 0x20;
    int format = 0;
    unsigned long items = 0;
    const auto hints = property(m_display, window, "_MOTIF_WM_HINTS",
                                XInternAtom(m_display, "_MOTIF_WM_HINTS", False), format, items);
    if (format != 32 || items < 2)
        return true;
    const auto *values = reinterpret_cast<const long *>(hints.data());
    // The functions count only when the flag is set: flags 2 gives true whatever the functions,
    // flags 1 with functions 0x20 gives true, and flags 1 with functions 0x04 gives false.
    return !(values[0] & FunctionsGiven) || (values[1] & CloseFunction);
}

} // namespace zentu::e2e
