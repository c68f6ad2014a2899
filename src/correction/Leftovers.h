#pragma once

#include "FileIdentity.h"
#include "Folder.h"

#include <string>
#include <vector>

namespace zentu {

// What killed conversions leave beside a log: corrected logs and second names of the log under
// its temporary names (LOG.~XY), and older backups under their spare names (LOG.~-X).
class Leftovers {
public:
    Leftovers(Folder &folder, std::string logPath);

    // Every leftover beside the log that is there, of either kind, sorted.
    std::vector<std::string> paths();
    // Puts an older backup that a kill left at its spare name back at the backup path, when
    // nothing is there and it is the only one: the leftover of a conversion killed between the
    // first two moves of a file system without hard links. One that is not a regular file of the
    // converting user, or that another conversion holds, is left alone.
    void putBackOlderBackup(const std::string &backupPath);
    // Removes the leftovers that are this conversion's to remove: a second name of the log
    // itself (logIdentity), or a regular file of the converting user that no conversion holds
    // and that the folder lets this user remove. A spare older backup goes only while the backup
    // path holds a backup. Another user's file of the pattern is never touched.
    void remove(const FileIdentity &logIdentity, bool hasBackup);

private:
    bool isOwnUnheld(const std::string &path);

    Folder &m_folder;
    std::string m_logPath;
};

} // namespace zentu
