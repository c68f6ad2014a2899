#pragma once

#include "CorrectionResult.h"
#include "FileSystem.h"

#include <functional>
#include <string>

namespace zentu {

// Shows a text to the user and returns once the user has dismissed it.
using ShowMessage = std::function<void(const std::string &text)>;

// Corrects the log at logPath: keeps it unchanged as logPath + ".old" (replacing an older
// backup) and puts the corrected log, every whole record, at logPath.
//
// The corrected log is written under a temporary name beside the log (see temporaryPathOf) and
// made durable while the log stays untouched at its path; only then is the old backup deleted,
// the log moved to the backup path and the corrected log moved to the log's path. So at every
// instant the log's path holds the log as it was, nothing, or the finished corrected log, and
// the backup path the old backup, nothing, or the log as it was. The log is held for the whole
// call: a second conversion of it, here or in another process, is refused with code 32.
//
// Ends in one of these ways:
//  - AllRight: the files are closed, the corrected log is in place and durable, and then
//    "All right!" has been shown;
//  - CopyFailed: the log is as it was at its path, and then "Error!" has been shown;
//  - Stopped: a stop was requested (StopRequest.h) before the log was moved; the log is as it
//    was and nothing has been shown;
//  - EInOutError: the log could not be opened or the files could not be moved or closed. The
//    log is as it was at its path; only when putting it back failed too is it at the backup
//    path, and the failure's message says so.
// An exception from showMessage passes through; the outcome it was to show is final by then.
CorrectionResult CorrectLogFile(const std::string &logPath, const ShowMessage &showMessage,
                                FileSystem &fileSystem = systemFileSystem());

} // namespace zentu
