#pragma once

#include "CorrectionResult.h"
#include "FileSystem.h"
#include "ShowMessage.h"

#include <string>

namespace zentu {

// Corrects the log at logPath: keeps it unchanged as logPath + ".old" (replacing an older
// backup) and puts the corrected log, every whole record, at logPath.
//
// A symbolic link at logPath is followed: the file it leads to is converted in its own folder,
// with its backup beside it, and the link stays a link (the result names the file converted).
//
// The corrected log is written beside the log (without a name where the system can) and made
// durable while the log stays untouched at its path; only then do the names change, by the
// plan of ReplacementPlan, so that at every instant the log's path holds the log as it was or
// the finished corrected log, and the backup path the old backup or the log as it was (see
// Conversion for the invariants). The log is held for the whole call: a second conversion of
// it, here or in another process, is refused with code 32.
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
