/*
 * Changes a process environment variable and later restores it; objects for one name must end in
 * reverse order.
 */
#include "EnvironmentVariable.h"

#include <cstdlib>

namespace zentu::e2e {

namespace {

void set(const std::string &name, const std::optional<std::string> &value) {
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

} // namespace

EnvironmentVariable::EnvironmentVariable(const char *name, const std::optional<std::string> &value)
    : m_name(name) {
    // Copied before set(), which may invalidate getenv's pointer; unset stays distinct from empty.
    if (const char *before = std::getenv(name))
        m_before = before;
    set(m_name, value);
}

EnvironmentVariable::~EnvironmentVariable() {
    set(m_name, m_before);
}

} // namespace zentu::e2e
