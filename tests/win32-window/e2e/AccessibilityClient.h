#pragma once

#include "win32/WindowsApi.h"

#include <optional>
#include <string>

namespace zentu::e2e {

// What a screen reader reads of a window through Active Accessibility: the name and role of
// its client object (AccessibleObjectFromWindow with OBJID_CLIENT), as the window's process
// answers them.
struct AccessibleFacts {
    std::wstring name;
    bool hasName = false;
    long role = 0;
};

// COM for this thread, as a screen reader has it, while the object lives.
class AccessibilityClient {
public:
    AccessibilityClient();
    ~AccessibilityClient();
    AccessibilityClient(const AccessibilityClient &) = delete;
    AccessibilityClient &operator=(const AccessibilityClient &) = delete;

    // The window's client object's name and role; nothing when the window gives no object, with
    // why in failure.
    std::optional<AccessibleFacts> read(HWND window, std::string &failure) const;

private:
    bool m_initialised = false;
};

} // namespace zentu::e2e
