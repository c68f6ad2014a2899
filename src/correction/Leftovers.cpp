#include "Leftovers.h"

#include "LogPath.h"

#include <algorithm>
#include <utility>

namespace zentu {

Leftovers::Leftovers(Folder &folder, std::string logPath)
    : m_folder(folder), m_logPath(std::move(logPath)) {}

std::vector<std::string> Leftovers::paths() {
    std::vector<std::string> leftovers;
    for (const std::string &path : m_folder.pathsStartingWith(m_logPath + ".~")) {
        if ((isTemporaryPathOf(m_logPath, path) || isSparePathOf(m_logPath, path)) &&
            m_folder.fileExists(path))
            leftovers.push_back(path);
    }
    std::sort(leftovers.begin(), leftovers.end());
    return leftovers;
}

bool Leftovers::isOwnUnheld(const std::string &path) {
    return m_folder.isOwnRegularFile(path) && !m_folder.isHeld(path) &&
           m_folder.mayRemove(path);
}

void Leftovers::putBackOlderBackup(const std::string &backupPath) {
    std::vector<std::string> spares;
    for (const std::string &path : m_folder.pathsStartingWith(m_logPath + ".~-")) {
        if (isSparePathOf(m_logPath, path))
            spares.push_back(path);
    }
    if (spares.size() != 1 || !isOwnUnheld(spares.front()))
        return;
    // Refuses a backup path that is taken meanwhile: nothing is replaced.
    m_folder.rename(spares.front(), backupPath);
    m_folder.sync();
}

void Leftovers::remove(const FileIdentity &logIdentity, bool hasBackup) {
    for (const std::string &path : paths()) {
        if (isSparePathOf(m_logPath, path) && !hasBackup)
            continue;
        if (m_folder.identityOfName(path) == logIdentity || isOwnUnheld(path))
            m_folder.remove(path);
    }
}

} // namespace zentu
