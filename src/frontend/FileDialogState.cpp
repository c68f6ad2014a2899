/*
 * Remembers a folder and a file name between uses: start lays a new seed over them, and pick
 * replaces both.
 */
#include "FileDialogState.h"

namespace zentu {

FileDialogSeed FileDialogState::start(const std::string &fieldText, const PathTests &tests,
                                      PathStyle style) {
    const FileDialogSeed seed = FileDialogSeed::fromText(fieldText, tests, style);
    if (!seed.folder.empty())
        m_folder = seed.folder;
    if (!seed.fileName.empty())
        m_fileName = seed.fileName;
    return {m_folder, m_fileName};
}

std::string FileDialogState::pick(const std::string &path, PathStyle style) {
    const std::size_t nameStart = FileDialogSeed::nameStart(path, style);
    // The folder keeps its final separator: "/a/b.log" is stored as "/a/" and "b.log".
    m_folder = path.substr(0, nameStart);
    m_fileName = path.substr(nameStart);
    return path;
}

} // namespace zentu
