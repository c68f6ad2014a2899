#pragma once

#include <optional>
#include <string>

namespace zentu::e2e {

// An environment variable of this process, set (or unset, given nothing) for the object's
// lifetime, then put back.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char *name, const std::optional<std::string> &value);
    ~EnvironmentVariable();
    EnvironmentVariable(const EnvironmentVariable &) = delete;
    EnvironmentVariable &operator=(const EnvironmentVariable &) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_before;
};

} // namespace zentu::e2e
