#include "PathParts.h"

namespace zentu {

std::size_t lastPartStart(const std::string &path) {
#ifdef _WIN32
    const std::size_t separator = path.find_last_of("/\\:");
#else
    const std::size_t separator = path.find_last_of('/');
#endif
    return separator == std::string::npos ? 0 : separator + 1;
}

std::string folderOf(const std::string &path) {
    const std::size_t start = lastPartStart(path);
    if (start == 0)
        return ".";
    // The root, a drive's root folder and a drive's current folder ("C:") on Windows keep their
    // separator.
    const std::string folder = path.substr(0, start - 1);
    if (folder.empty() || folder.back() == ':' || path[start - 1] == ':')
        return path.substr(0, start);
    return folder;
}

} // namespace zentu
