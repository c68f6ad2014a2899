#include "CorrectLogFile.h"

#include "CorrectRecord.h"
#include "EInOutError.h"
#include "IoErrorCode.h"
#include "LogPath.h"
#include "LogRecord.h"
#include "LogReplacement.h"
#include "RecordReader.h"
#include "StopRequest.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace zentu {

namespace {

// Thrown by the copy when a stop is requested.
struct StopRequested {};

// A program that opens the log for a moment (a second conversion finding it held, a check, a
// desktop indexer) is waited for this many times this long before the log counts as open
// elsewhere.
constexpr int ExclusiveAttempts = 20;
constexpr std::chrono::milliseconds ExclusiveWait{10};
// How often the moves are tried again when a program tried to open the log during them.
constexpr int MoveAttempts = 5;

void closeQuietly(File &file) noexcept {
    try {
        file.close();
    } catch (...) {
    }
}

// The temporary files beside the log that earlier runs left.
std::vector<std::string> leftoversOf(FileSystem &fileSystem, const std::string &logPath) {
    std::vector<std::string> leftovers;
    for (const std::string &path : fileSystem.pathsStartingWith(logPath + ".~")) {
        if (isTemporaryPathOf(logPath, path) && fileSystem.fileExists(path))
            leftovers.push_back(path);
    }
    std::sort(leftovers.begin(), leftovers.end());
    return leftovers;
}

// Opens the log and holds it. A missing log is reported with what is beside it; one that is
// missing while another conversion holds its backup is being moved by that conversion right now.
std::unique_ptr<File> openHeldLog(FileSystem &fileSystem, const std::string &logPath,
                                  const std::string &backupPath) {
    try {
        return fileSystem.openLog(logPath);
    } catch (const EInOutError &error) {
        if (error.code() != IoErrorCode::FileNotFound)
            throw;
        if (fileSystem.isHeld(backupPath))
            throw EInOutError(IoErrorCode::SharingViolation);
        const bool hasBackup = fileSystem.fileExists(backupPath);
        std::string leftText;
        const std::vector<std::string> leftovers = leftoversOf(fileSystem, logPath);
        for (std::size_t i = 0; i < leftovers.size(); ++i) {
            leftText += i > 0       ? ", "
                        : hasBackup ? "; a conversion that was stopped left "
                                    : ". A conversion that was stopped left ";
            leftText += leftovers[i];
        }
        if (hasBackup)
            throw EInOutError(
                error.code(),
                EInOutError::Words{error.message() + ". Its backup is at ", backupPath, leftText},
                error.systemDescription());
        if (leftText.empty())
            throw;
        throw EInOutError(error.code(), error.message() + leftText, error.systemDescription());
    }
}

// Removes the temporary files that killed runs left beside the log: second names of the log
// itself or of an older backup, and corrected logs. One that another running conversion holds is
// left alone.
void removeLeftovers(FileSystem &fileSystem, const std::string &logPath,
                     const FileIdentity &logIdentity) {
    for (const std::string &path : leftoversOf(fileSystem, logPath)) {
        if (fileSystem.identityOfName(path) == logIdentity || !fileSystem.isHeld(path))
            fileSystem.remove(path);
    }
}

// Asks for the log to itself, waiting a little for a program that has it open for a moment.
ExclusiveAccess beginExclusive(File &log) {
    for (int attempt = 1;; ++attempt) {
        const ExclusiveAccess access = log.beginExclusive();
        if (access != ExclusiveAccess::OpenElsewhere || attempt >= ExclusiveAttempts)
            return access;
        std::this_thread::sleep_for(ExclusiveWait);
    }
}

// A new file for the corrected log beside the log: without a name where the system has such
// files, so that a kill leaves nothing; else under a free temporary name, never touching a name
// that exists. The path is empty for a file without a name.
std::unique_ptr<File> createCorrected(FileSystem &fileSystem, const std::string &logPath) {
    try {
        return fileSystem.createUnnamed(logPath);
    } catch (const EInOutError &error) {
        if (error.code() != IoErrorCode::NotSupported)
            throw;
    }
    std::unique_ptr<File> corrected;
    underFreeTemporaryName(
        logPath, [&](const std::string &path) { corrected = fileSystem.createNew(path); });
    return corrected;
}

// Gives the corrected log a free temporary name, if it has none yet, and returns it.
std::string nameCorrected(File &corrected, const std::string &logPath) {
    if (!corrected.path().empty())
        return corrected.path();
    return underFreeTemporaryName(logPath,
                                  [&](const std::string &path) { corrected.linkTo(path); });
}

// Copies every whole record of log, corrected, to output, and gives output the log's
// permissions and owner. Raises whatever fails, or StopRequested.
void copyRecords(File &log, File &output) {
    RecordReader reader(log);
    LogRecord record{};
    for (;;) {
        if (stopRequest() != 0)
            throw StopRequested{};
        if (!reader.next(record))
            break;
        CorrectRecord(record);
        output.write(record);
    }
    output.setAttributes(log.attributes());
    output.flush();
}

} // namespace

// The invariants of a conversion, at every instant and on every path out of it, a kill or a
// power cut included:
//  1. The log's name is never empty: logPath holds the log as it was or the finished corrected
//     log, the backup path the older backup or the log as it was, and the log as it was is
//     whole at one of the two. A failure leaves both as they were before the run, the older
//     backup included. (Only on a file system without hard links is logPath empty for the
//     moment between the two moves of LogReplacement, with the log at the backup path.)
//  2. Durable in order: the log is on the disk before any name changes, the corrected log
//     before it is named, and the folder between moves that depend on each other and at the
//     end; "All right!" comes after the last of these.
//  3. A log that another program writes is never half converted: one that another program has
//     open is refused with code 32 before anything is touched, and a write to it seen after the
//     copy, or an open of it during the moves, puts everything back and is refused the same way.
//  4. No leftovers: the corrected log has no name until it is complete and durable where the
//     system has unnamed files; temporary files that killed runs left are removed by the next
//     conversion of the log.
CorrectionResult CorrectLogFile(const std::string &logPath, const ShowMessage &showMessage,
                                FileSystem &fileSystem) {
    checkLogPath(logPath, LogPathUse::Conversion, fileSystem);
    const std::string backupPath = backupPathOf(logPath);

    // Nothing is deleted, moved or created unless the log is a regular file that this call
    // holds, no other conversion holds the backup, and the backup is not the log itself.
    const std::unique_ptr<File> log = openHeldLog(fileSystem, logPath, backupPath);
    const FileIdentity logIdentity = log->identity();
    bool backupIsLog = false;
    if (fileSystem.identityOf(backupPath) == logIdentity) {
        // Two hard links of one file, as a move killed half-way leaves them, lose nothing when
        // the second goes; a symbolic link between them is refused, and so are two links where
        // a name of a file that is open cannot go at once (Windows).
        if (fileSystem.identityOfName(backupPath) != fileSystem.identityOfName(logPath) ||
            !fileSystem.replacesOpenFiles() || !fileSystem.remove(backupPath))
            throw EInOutError(
                IoErrorCode::AccessDenied,
                EInOutError::Words{"The log and its backup ", backupPath, " are one file"}, {});
        backupIsLog = true;
    }
    // Puts the second name back when the conversion does not get as far as the moves.
    const auto restoreSecondName = [&] {
        if (backupIsLog) {
            try {
                log->linkTo(backupPath);
            } catch (...) {
            }
        }
    };
    if (fileSystem.isHeld(backupPath)) {
        restoreSecondName();
        throw EInOutError(IoErrorCode::SharingViolation);
    }
    const bool hasOlderBackup = fileSystem.fileExists(backupPath);
    std::unique_ptr<File> output;
    FileStamp logStamp;
    bool otherHoldersUnknown = false;
    try {
        // Something that is not a file at the backup path (a folder) cannot be replaced by the
        // log. Linking the log there fails as moving it would, with the system's own words.
        if (!hasOlderBackup && fileSystem.identityOf(backupPath)) {
            try {
                fileSystem.link(logPath, backupPath);
            } catch (const EInOutError &error) {
                if (error.code() == IoErrorCode::AlreadyExists)
                    throw;
                throw EInOutError(IoErrorCode::AlreadyExists);
            }
            // Gone meanwhile: the link is a second name of the log, and goes again.
            fileSystem.remove(backupPath);
        }
        // Refused at once when another program has the log open: it may be writing it.
        const ExclusiveAccess access = beginExclusive(*log);
        if (access == ExclusiveAccess::OpenElsewhere)
            throw EInOutError(IoErrorCode::SharingViolation);
        otherHoldersUnknown = access == ExclusiveAccess::NotSupported;
        log->endExclusive();
        // A folder whose entries cannot be made durable is found before anything is changed.
        fileSystem.syncFolder(logPath);
        removeLeftovers(fileSystem, logPath, logIdentity);
        // From here on, a change of the log is another program's.
        logStamp = log->stamp();
        output = createCorrected(fileSystem, logPath);
    } catch (...) {
        restoreSecondName();
        throw;
    }

    // Until the corrected log is named, a failure only has to let it go.
    const auto discardOutput = [&] {
        const std::string named = output->path();
        closeQuietly(*output);
        if (!named.empty())
            fileSystem.remove(named);
        restoreSecondName();
    };

    try {
        copyRecords(*log, *output);
    } catch (const StopRequested &) {
        discardOutput();
        return {CorrectionOutcome::Stopped, nullptr};
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        discardOutput();
        closeQuietly(*log);
        showMessage("Error!");
        return {CorrectionOutcome::CopyFailed, failure};
    }

    std::string correctedPath;
    try {
        // The log is on the disk as it is before any name changes.
        log->flush();
        for (int attempt = 1;; ++attempt) {
            // The last point at which a stop leaves no trace.
            if (stopRequest() != 0) {
                discardOutput();
                if (!correctedPath.empty())
                    fileSystem.remove(correctedPath);
                return {CorrectionOutcome::Stopped, nullptr};
            }
            if (beginExclusive(*log) == ExclusiveAccess::OpenElsewhere)
                throw EInOutError(IoErrorCode::SharingViolation);
            // Written by another program since it was read, or moved away from its path.
            const FileStamp now = log->stamp();
            const bool unwritten =
                attempt == 1 ? now == logStamp
                             : now.size == logStamp.size && now.modified == logStamp.modified;
            if (!unwritten || fileSystem.identityOf(logPath) != logIdentity)
                throw EInOutError(IoErrorCode::SharingViolation);
            // A conversion of the backup itself may have begun since this one looked; the file
            // it holds is not this one's to replace.
            if (fileSystem.isHeld(backupPath))
                throw EInOutError(IoErrorCode::SharingViolation);
            if (correctedPath.empty())
                correctedPath = nameCorrected(*output, logPath);
            LogReplacement replacement(fileSystem, *log, *output, logPath, correctedPath,
                                       hasOlderBackup, backupIsLog, logStamp);
            if (replacement.attempt())
                break;
            if (attempt >= MoveAttempts)
                throw EInOutError(IoErrorCode::SharingViolation);
            std::this_thread::sleep_for(ExclusiveWait);
        }
    } catch (...) {
        log->endExclusive();
        // The corrected log goes; closed first, as Windows deletes no file that is open.
        const std::string named = correctedPath.empty() ? output->path() : correctedPath;
        closeQuietly(*output);
        // Only a temporary name: where the corrected log could not be taken back from the log's
        // path, it stays there.
        if (!named.empty())
            fileSystem.remove(named);
        restoreSecondName();
        throw;
    }

    // Both are durable and in place: closing them cannot lose data, it only lets them go. The
    // corrected log goes last, so that no other program writes it before this call is done.
    closeQuietly(*log);
    closeQuietly(*output);
    showMessage("All right!");
    return {CorrectionOutcome::AllRight, nullptr, otherHoldersUnknown};
}

} // namespace zentu
