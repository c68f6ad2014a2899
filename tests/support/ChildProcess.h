#pragma once

#include <functional>
#include <string>

namespace zentu::test {

// Runs body in a forked child process and returns the text it returned there. Limits, filters
// and identities the child takes on do not reach the caller. Throws std::runtime_error when the
// child cannot be started or does not end normally; an exception inside body comes back as
// text starting with "exception: ".
std::string runInChild(const std::function<std::string()> &body);

} // namespace zentu::test
