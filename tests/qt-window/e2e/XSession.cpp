/*
 * Starts and stops an X session through a script; $DISPLAY is set only once the start has
 * succeeded.
 */
#include "XSession.h"

#include "Shell.h"

#include <fstream>

namespace zentu::e2e {

XSession::XSession(const std::filesystem::path &folder, const std::string &windowManager,
                   const std::string &screen)
    : m_folder(folder), m_script("bash " + quoted(ZENTU_X_SESSION_SCRIPT) + " ") {
    if (!x(m_script + "start " + quoted(folder.string()) + " " + quoted(windowManager) + " " +
           quoted(screen) + " >/dev/null"))
        return;
    // A first line of "99" in this file makes $DISPLAY ":99".
    std::ifstream displayFile(folder / "display");
    std::string display;
    std::getline(displayFile, display);
    m_display = std::make_unique<EnvironmentVariable>("DISPLAY", ":" + display);
}

// Also runs after a failed start, since the constructor then returns normally.
XSession::~XSession() {
    m_display.reset();
    x(m_script + "stop " + quoted(m_folder.string()));
}

} // namespace zentu::e2e
