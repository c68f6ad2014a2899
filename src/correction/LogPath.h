#pragma once

#include "EInOutError.h"
#include "FileSystem.h"
#include "PathParts.h"

#include <functional>
#include <string>

namespace zentu {

// The backup of the log at logPath: the whole path with ".old" appended.
std::string backupPathOf(const std::string &logPath);

// A name for the corrected log while it is being written, beside the log and as long as its
// backup's name: the log's path with ".~" and two letters or digits appended, picked by attempt.
std::string temporaryPathOf(const std::string &logPath, unsigned attempt);

// Makes something under a free temporary name of the log at logPath and returns that name:
// make(name) is tried on names picked from a random one on, as long as it fails with code 183
// (the name exists; leftovers of other runs take a name each), at most 64 times.
std::string underFreeTemporaryName(const std::string &logPath,
                                   const std::function<void(const std::string &)> &make);

// True when path is one of the temporary names of the log at logPath.
bool isTemporaryPathOf(const std::string &logPath, const std::string &path);

// A spare name of the older backup while the backup path goes to the log, beside the log: the
// log's path with ".~-" and one letter or digit appended, picked by attempt. Its own pattern
// tells an older backup waiting to be put back from a corrected log or a second name of the log.
std::string sparePathOf(const std::string &logPath, unsigned attempt);

// Like underFreeTemporaryName, with the spare names of the older backup.
std::string underFreeSpareName(const std::string &logPath,
                               const std::function<void(const std::string &)> &make);

// True when path is one of the spare names of the older backup of the log at logPath.
bool isSparePathOf(const std::string &logPath, const std::string &path);

// The refusal of a log that is one file with its backup at backupPath (code 5).
EInOutError logIsItsBackup(const std::string &backupPath);

// What a log path is used for: a conversion also writes the backup and a temporary file beside
// the log, whose names are longer than the log's.
enum class LogPathUse { Conversion, Check };

// Refuses, before any file is touched, a path that cannot name the log:
//  - the empty path (code 2): its backup would be ".old" in the current folder;
//  - a path with a zero byte inside (code 3): the system would read only the part before it, so
//    that the log and its backup could be one file;
//  - a path the system does not take (code 3), and for a conversion a backup path it does not
//    take (code 3, saying that the backup's name would be too long).
void checkLogPath(const std::string &logPath, LogPathUse use, FileSystem &fileSystem);

} // namespace zentu
