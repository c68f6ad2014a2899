#pragma once

#include "File.h"
#include "FileStamp.h"
#include "FileSystem.h"

#include <string>

namespace zentu {

// Puts a finished and durable corrected log in place of the log and keeps the log as its
// backup, replacing an older backup, in such an order that a kill or a power cut at any instant
// leaves the log whole at its own path or at the backup path:
//
//  - With hard links: the log gets a second, temporary name L and the older backup one, S; L
//    replaces the backup (now the log has both names), then the corrected log replaces the log's
//    name, each in one atomic step, with the folder made durable before each step and after the
//    last. The log's name is never empty.
//  - Without (FAT, exFAT): the older backup is moved to S, the log to the backup path and the
//    corrected log to the log's path, with the folder made durable after each move. Only between
//    the last two moves is the log's name empty; the log is at the backup path then.
//
// The older backup is deleted only once everything is done; until then a failure puts it back.
class LogReplacement {
public:
    // corrected is the open corrected log, already named correctedPath (a temporary name of the
    // log). log is the open, held log, whose stamp was logStamp when it was read. The backup
    // path holds the older backup when hasOlderBackup, a second name of the log itself when
    // backupIsLog, nothing otherwise.
    LogReplacement(FileSystem &fileSystem, File &log, File &corrected, std::string logPath,
                   std::string correctedPath, bool hasOlderBackup, bool backupIsLog,
                   const FileStamp &logStamp);

    // One attempt at the moves. True when the corrected log is in place and durable. False when
    // another program tried to open the log during the moves and everything was put back as it
    // was, so that the caller may try again. A failure puts everything back and raises; when
    // something could not be put back, its message says where the files are.
    bool attempt();

private:
    bool attemptLinked(const std::string &logLink);
    bool attemptMoving();
    // Raises code 32 when another program wrote to the log since it was read.
    void checkLogUnwritten();
    // Raises when the corrected log is no longer at correctedPath (moved, replaced or deleted).
    void checkCorrectedAt(const std::string &path);
    // Raises code 32 when the log's path no longer leads to the corrected log just moved there.
    void checkCorrectedInPlace();
    // True when path leads to the file of that identity; false when it does not or the system
    // cannot tell.
    bool isAt(const std::string &path, const FileIdentity &identity) noexcept;

    FileSystem &m_fileSystem;
    File &m_log;
    File &m_corrected;
    std::string m_logPath;
    std::string m_backupPath;
    std::string m_correctedPath;
    bool m_hasOlderBackup;
    bool m_backupIsLog;
    FileStamp m_logStamp;
    FileIdentity m_logIdentity;
    FileIdentity m_correctedIdentity;
};

} // namespace zentu
