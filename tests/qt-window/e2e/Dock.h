#pragma once

using Display = struct _XDisplay;

namespace zentu::e2e {

// A panel along the bottom of the X screen, as a desktop's taskbar is: a dock window that
// reserves its height (_NET_WM_STRUT_PARTIAL), so that a window manager that honours it takes
// that much off the work area. It goes when the object goes.
class Dock {
public:
    // Throws std::runtime_error when there is no X server on $DISPLAY.
    explicit Dock(int height);
    ~Dock();
    Dock(const Dock &) = delete;
    Dock &operator=(const Dock &) = delete;

private:
    Display *m_display = nullptr;
};

} // namespace zentu::e2e
