#pragma once

#include <functional>
#include <string>

namespace zentu {

// Shows a text to the user and returns once the user has dismissed it.
using ShowMessage = std::function<void(const std::string &text)>;

} // namespace zentu
