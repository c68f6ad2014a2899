/*
 * Lists the log's folder by name prefix, then decides by file identity, ownership and holds which
 * finds may be removed. Removal works from a list made earlier, so it repeats those questions for
 * each path.
 */
#include "Leftovers.h"

#include "EInOutError.h"
#include "IoErrorCode.h"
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
    return m_folder.isOwnRegularFile(path) && !m_folder.isHeld(path) && m_folder.mayRemove(path);
}

std::optional<std::string> Leftovers::loneSpare() {
    std::vector<std::string> spares;
    // The prefix alone would also let longer names through, so isSparePathOf settles each one.
    for (const std::string &path : m_folder.pathsStartingWith(m_logPath + ".~-")) {
        if (isSparePathOf(m_logPath, path))
            spares.push_back(path);
    }
    // With two or more spares nothing here tells which one belongs at the backup path, so none is
    // chosen.
    if (spares.size() != 1 || !isOwnUnheld(spares.front()))
        return std::nullopt;
    return spares.front();
}

std::vector<std::string> Leftovers::removable(const FileIdentity &logIdentity, bool hasBackup) {
    std::vector<std::string> removable;
    for (const std::string &path : paths()) {
        // Without a backup, the spare may be the last copy of the older one.
        if (isSparePathOf(m_logPath, path) && !hasBackup)
            continue;
        // A second name of the log needs no unheld test: it is the same file that the conversion
        // itself holds.
        if (m_folder.identityOfName(path) == logIdentity || isOwnUnheld(path))
            removable.push_back(path);
    }
    return removable;
}

bool Leftovers::putBack(const std::string &spare, const std::string &backupPath) {
    try {
        // Refuses a backup path that is taken meanwhile: nothing is replaced.
        m_folder.rename(spare, backupPath);
    } catch (const EInOutError &error) {
        // A spare that has vanished is answered like a taken backup path; other failures pass
        // through.
        if (error.code() == IoErrorCode::AlreadyExists || error.code() == IoErrorCode::FileNotFound)
            return false;
        throw;
    }
    // A failure here is raised although the spare already bears the backup's name.
    m_folder.sync();
    return true;
}

void Leftovers::remove(const std::vector<std::string> &paths, const FileIdentity &logIdentity) {
    for (const std::string &path : paths) {
        // Looked at again right before: another program may have put a file of its own there
        // since. A second name of the log goes only while the log has its own.
        const bool secondName = m_folder.identityOfName(path) == logIdentity;
        if (secondName ? m_folder.identityOfName(m_logPath) == logIdentity : isOwnUnheld(path))
            m_folder.remove(path);
    }
}

} // namespace zentu
