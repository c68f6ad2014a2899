#include "CorrectLogFile.h"

#include "CorrectRecord.h"
#include "EInOutError.h"
#include "IoErrorCode.h"
#include "LogPath.h"
#include "LogRecord.h"
#include "RecordReader.h"
#include "StopRequest.h"

#include <memory>
#include <random>

namespace zentu {

namespace {

// Thrown by the copy when a stop is requested.
struct StopRequested {};

// How many temporary names are tried before giving up; leftovers of earlier, interrupted runs
// take a name each.
constexpr unsigned TemporaryNameAttempts = 64;

void closeQuietly(File &file) noexcept {
    try {
        file.close();
    } catch (...) {
    }
}

// Opens the log and holds it. A log that is missing while another conversion holds its backup
// is being moved by that conversion right now.
std::unique_ptr<File> openHeldLog(FileSystem &fileSystem, const std::string &logPath,
                                  const std::string &backupPath) {
    try {
        return fileSystem.openLog(logPath);
    } catch (const EInOutError &error) {
        if (error.code() == IoErrorCode::FileNotFound && fileSystem.isHeld(backupPath))
            throw EInOutError(IoErrorCode::SharingViolation);
        throw;
    }
}

// A new file under a temporary name beside the log; a name that exists is never touched.
std::unique_ptr<File> createTemporary(FileSystem &fileSystem, const std::string &logPath) {
    const unsigned first = std::random_device{}();
    for (unsigned attempt = 0;; ++attempt) {
        try {
            return fileSystem.createNew(temporaryPathOf(logPath, first + attempt));
        } catch (const EInOutError &error) {
            if (error.code() != IoErrorCode::AlreadyExists || attempt + 1 >= TemporaryNameAttempts)
                throw;
        }
    }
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

// The failure of a step after the log was moved, with the log put back. When that fails too,
// the failure tells where the log is.
[[noreturn]] void failAfterMove(const EInOutError &failure, bool restored,
                                const std::string &backupPath) {
    if (restored)
        throw failure;
    throw failure.withLogNowAt(backupPath);
}

// Deletes the old backup, moves the log to the backup path and the corrected log from
// temporaryPath to the log's path, and makes that durable. On a failure the corrected log is
// removed, the log moved back and the failure raised.
void moveIntoPlace(FileSystem &fileSystem, File &log, const std::string &logPath,
                   const std::string &backupPath, const std::string &temporaryPath,
                   const FileIdentity &corrected) {
    try {
        // Another program may have moved the log away meanwhile; then nothing is deleted or
        // moved.
        if (fileSystem.identityOf(logPath) != log.identity())
            throw EInOutError(IoErrorCode::SharingViolation);
        // A conversion of the backup itself may have begun since this one looked; the file it
        // holds is not this one's to delete.
        if (fileSystem.isHeld(backupPath))
            throw EInOutError(IoErrorCode::SharingViolation);
        // If the old backup cannot be deleted, the move fails on it.
        if (fileSystem.fileExists(backupPath))
            fileSystem.remove(backupPath);
        log.moveTo(backupPath);
    } catch (...) {
        fileSystem.remove(temporaryPath);
        throw;
    }

    try {
        fileSystem.rename(temporaryPath, logPath);
    } catch (const EInOutError &failure) {
        fileSystem.remove(temporaryPath);
        bool restored = true;
        try {
            log.moveTo(logPath);
        } catch (const EInOutError &) {
            restored = false;
        }
        failAfterMove(failure, restored, backupPath);
    }

    try {
        fileSystem.syncFolder(logPath);
    } catch (const EInOutError &failure) {
        // Not durable, so not done: the corrected log goes and the log comes back.
        bool restored = fileSystem.identityOf(logPath) == corrected && fileSystem.remove(logPath);
        if (restored) {
            try {
                log.moveTo(logPath);
                fileSystem.syncFolder(logPath);
            } catch (const EInOutError &) {
                restored = fileSystem.identityOf(logPath) == log.identity();
            }
        }
        failAfterMove(failure, restored, backupPath);
    }
}

} // namespace

CorrectionResult CorrectLogFile(const std::string &logPath, const ShowMessage &showMessage,
                                FileSystem &fileSystem) {
    checkLogPath(logPath, LogPathUse::Conversion, fileSystem);
    const std::string backupPath = backupPathOf(logPath);

    // Nothing is deleted, moved or created unless the log is a regular file that this call
    // holds, no other conversion holds the backup, and the backup is not the log itself.
    const std::unique_ptr<File> log = openHeldLog(fileSystem, logPath, backupPath);
    if (fileSystem.identityOf(backupPath) == log->identity())
        throw EInOutError(
            IoErrorCode::AccessDenied,
            EInOutError::Words{"The log and its backup ", backupPath, " are one file"}, {});
    if (fileSystem.isHeld(backupPath))
        throw EInOutError(IoErrorCode::SharingViolation);

    const std::unique_ptr<File> output = createTemporary(fileSystem, logPath);
    const std::string temporaryPath = output->path();
    // Until the corrected log is moved into place, a failure only has to remove it.
    const auto discardOutput = [&] {
        closeQuietly(*output);
        fileSystem.remove(temporaryPath);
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

    FileIdentity corrected;
    try {
        corrected = output->identity();
        output->close();
    } catch (...) {
        // Closed first: Windows deletes no file that is still open without delete sharing.
        discardOutput();
        throw;
    }
    // The last point at which a stop leaves no trace.
    if (stopRequest() != 0) {
        fileSystem.remove(temporaryPath);
        return {CorrectionOutcome::Stopped, nullptr};
    }
    moveIntoPlace(fileSystem, *log, logPath, backupPath, temporaryPath, corrected);

    // Nothing was written through the log's handle, so closing it cannot lose data; it only
    // lets the log go.
    closeQuietly(*log);
    showMessage("All right!");
    return {CorrectionOutcome::AllRight, nullptr};
}

} // namespace zentu
