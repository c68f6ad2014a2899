#pragma once

#include <functional>
#include <string>

namespace zentu {

// What the browse dialog's seeding asks of the file system about an 8-bit path.
struct PathTests {
    std::function<bool(const std::string &path)> isFile;
    std::function<bool(const std::string &path)> isFolder;
};

} // namespace zentu
