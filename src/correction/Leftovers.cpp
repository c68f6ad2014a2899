/*
 * Finds the temporary and spare files beside a log by prefix and name check, then deletes them or
 * renames a spare to the backup path. Putting back comes before remove, which needs to know
 * whether a backup exists.
 */
#include "Leftovers.h"

#include "LogPath.h"

#include <algorithm>
#include <utility>

namespace zentu {

Leftovers::Leftovers(FileSystem &fileSystem, std::string logPath)
    : m_fileSystem(fileSystem), m_logPath(std::move(logPath)) {}

std::vector<std::string> Leftovers::paths() {
    std::vector<std::string> leftovers;
    for (const std::string &path : m_fileSystem.pathsStartingWith(m_logPath + ".~")) {
        if ((isTemporaryPathOf(m_logPath, path) || isSparePathOf(m_logPath, path)) &&
            m_fileSystem.fileExists(path))
            leftovers.push_back(path);
    }
    std::sort(leftovers.begin(), leftovers.end());
    return leftovers;
}

bool Leftovers::isOwnUnheld(const std::string &path) {
    return m_fileSystem.isOwnRegularFile(path) && !m_fileSystem.isHeld(path) &&
           m_fileSystem.mayRemove(path);
}

void Leftovers::putBackOlderBackup(const std::string &backupPath) {
    std::vector<std::string> spares;
    for (const std::string &path : m_fileSystem.pathsStartingWith(m_logPath + ".~-")) {
        if (isSparePathOf(m_logPath, path))
            spares.push_back(path);
    }
    // With two or more spares nothing tells which to put back, so all stay.
    if (spares.size() != 1 || !isOwnUnheld(spares.front()))
        return;
    // Refuses a backup path that is taken meanwhile: nothing is replaced.
    m_fileSystem.rename(spares.front(), backupPath);
    m_fileSystem.syncFolder(m_logPath);
}

void Leftovers::remove(const FileIdentity &logIdentity, bool hasBackup) {
    for (const std::string &path : paths()) {
        // Without a backup, a spare may be the last copy of the older one, so it is kept.
        if (isSparePathOf(m_logPath, path) && !hasBackup)
            continue;
        // A second name of the log itself can go without the ownership checks, as the log keeps
        // its own name.
        if (m_fileSystem.identityOfName(path) == logIdentity || isOwnUnheld(path))
            m_fileSystem.remove(path);
    }
}

} // namespace zentu
