#pragma once

#include "FileIdentity.h"
#include "Folder.h"

#include <optional>
#include <string>
#include <vector>

namespace zentu {

// What killed conversions leave beside a log: corrected logs and second names of the log under
// its temporary names (LOG.~XY), and older backups under their spare names (LOG.~-X). Looking
// changes nothing; only remove and putBack do.
class Leftovers {
public:
    Leftovers(Folder &folder, std::string logPath);

    // Every leftover beside the log that is there, of either kind, sorted.
    std::vector<std::string> paths();
    // The older backup that a kill left at its spare name, when it is the only one and a regular
    // file of the converting user's that no conversion holds: the leftover of a conversion
    // killed between the first two moves of a file system without hard links.
    std::optional<std::string> loneSpare();
    // The leftovers that are this conversion's to remove: a second name of the log itself
    // (logIdentity), or a regular file of the converting user that no conversion holds and that
    // the folder lets this user remove. A spare older backup only while the backup path holds a
    // backup (hasBackup). Another user's file of the pattern is never one.
    std::vector<std::string> removable(const FileIdentity &logIdentity, bool hasBackup);

    // Puts the spare back at the backup path, which must be free; false when it is not.
    bool putBack(const std::string &spare, const std::string &backupPath);
    // Removes each of paths that is still what removable found it to be.
    void remove(const std::vector<std::string> &paths, const FileIdentity &logIdentity);

private:
    bool isOwnUnheld(const std::string &path);

    Folder &m_folder;
    std::string m_logPath;
};

} // namespace zentu
