#pragma once

#include "EnvironmentVariable.h"

#include <filesystem>
#include <memory>
#include <string>

namespace zentu::e2e {

// An X session of its own (scripts/x-session.sh): Xvfb with a screen of the size given and a
// window manager, its state in a folder, and $DISPLAY pointing at it for the object's lifetime.
class XSession {
public:
    // screen as Xvfb takes it (640x480x24); started() tells whether it came up.
    XSession(const std::filesystem::path &folder, const std::string &windowManager,
             const std::string &screen);
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    bool started() const { return m_display != nullptr; }

private:
    std::filesystem::path m_folder;
    std::string m_script;
    std::unique_ptr<EnvironmentVariable> m_display;
};

} // namespace zentu::e2e
