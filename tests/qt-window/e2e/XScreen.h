#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

using Display = struct _XDisplay;

namespace zentu::e2e {

// The X server as the window manager and the taskbar see it: top-level windows by their title,
// where they are, their frame, and the names they go by.
class XScreen {
public:
    struct Geometry {
        int x = 0; // of the window's inside, on the root window
        int y = 0;
        int width = 0;
        int height = 0;
    };
    struct FrameExtents {
        long left = 0;
        long right = 0;
        long top = 0;
        long bottom = 0;
    };

    // Connects to $DISPLAY; throws std::runtime_error when there is no X server.
    XScreen();
    ~XScreen();
    XScreen(const XScreen &) = delete;
    XScreen &operator=(const XScreen &) = delete;

    int width() const;
    int height() const;
    // The work area the window manager gives windows (_NET_WORKAREA of the first desktop): the
    // screen less the panels; the whole screen where it tells none.
    Geometry workArea();
    // Waits up to 10 s for the work area to be other than the whole screen.
    bool waitForPanel();
    // The viewable client window the window manager lists with exactly this title, waiting up to
    // 10 s for it; 0 when none comes.
    unsigned long waitForWindow(const std::string &title);
    // Waits up to 10 s for the window to be gone or no longer viewable.
    bool waitUntilGone(unsigned long window);
    std::optional<Geometry> geometry(unsigned long window);
    // The frame the window manager put around the window, once it has.
    std::optional<FrameExtents> frameExtents(unsigned long window);
    std::string title(unsigned long window);
    // The smallest and the largest size the program allows (WM_NORMAL_HINTS), where it gives
    // them.
    std::optional<std::pair<Geometry, Geometry>> sizeLimits(unsigned long window);
    // WM_CLASS: the instance name and the class name.
    std::optional<std::pair<std::string, std::string>> windowClass(unsigned long window);
    // What the window manager allows the window (_NET_WM_ALLOWED_ACTIONS), by the atoms' names.
    std::vector<std::string> allowedActions(unsigned long window);
    // The window's states (_NET_WM_STATE), by the atoms' names.
    std::vector<std::string> states(unsigned long window);
    // Asks the window manager to add a state (_NET_WM_STATE_FULLSCREEN, say) to the window, as
    // its window menu or a taskbar does.
    bool requestState(unsigned long window, const std::string &state);
    // Asks the window manager to close the window (_NET_CLOSE_WINDOW), as a taskbar's Close does.
    bool requestClose(unsigned long window);
    // Whether the program lets the window manager close the window: the close function of its
    // Motif hints, which a window without such hints has.
    bool offersCloseFunction(unsigned long window);

private:
    // A request of a pager or taskbar (source indication 2) to the window manager about window.
    static constexpr long FromAPager = 2;
    bool askWindowManager(unsigned long window, const char *message,
                          std::initializer_list<long> data);
    unsigned long findWindow(const std::string &title);
    bool viewable(unsigned long window);
    // A property of the window that lists atoms, by their names.
    std::vector<std::string> atomNames(unsigned long window, const char *name);

    Display *m_display = nullptr;
};

} // namespace zentu::e2e
