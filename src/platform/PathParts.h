#pragma once

#include <cstddef>
#include <string>

namespace zentu {

// Where the last name part of path begins: right after its last separator ("/"; on Windows
// also "\" and the ":" of a drive), or 0 for a bare name.
std::size_t lastPartStart(const std::string &path);

// The folder that holds path, as a path: "." for a bare name; the root, or a drive's folder on
// Windows, keeps its separator.
std::string folderOf(const std::string &path);

} // namespace zentu
