#pragma once

namespace zentu {

// Qt's platform for the window, chosen before the application object exists: on a Wayland
// session that runs Xwayland (WAYLAND_DISPLAY and DISPLAY both set) and where the user chose no
// platform (QT_QPA_PLATFORM unset or empty), X through Xwayland, falling back to Wayland should
// X not answer. There the window manager draws the title bar, and the window and its boxes
// place themselves centred, as on X; on Wayland itself the compositor places every window and
// Qt draws the title bar. Anywhere else Qt chooses as ever.
void preferXwayland();

} // namespace zentu
