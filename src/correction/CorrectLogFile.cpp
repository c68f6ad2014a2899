#include "CorrectLogFile.h"

#include "CorrectRecord.h"
#include "EInOutError.h"
#include "IoErrorCode.h"
#include "LogRecord.h"

#include <memory>

namespace zentu {

namespace {

const std::string BackupSuffix = ".old";

// Copies every whole record of backup, corrected, to output and makes output durable. Shows
// "All right!" and returns true, or shows "Error!" and returns false; no failure of the copy,
// of whatever kind, goes further.
bool copyRecords(File &backup, File &output, const ShowMessage &showMessage) {
    try {
        LogRecord record{};
        // The read position is known, so the size is asked again only when the position
        // reaches the last size seen: a file that grows while it is read is read to its end.
        std::uint64_t position = 0;
        std::uint64_t size = 0;
        for (;;) {
            if (position / LogRecordSize >= size / LogRecordSize) {
                size = backup.size();
                if (position / LogRecordSize >= size / LogRecordSize)
                    break;
            }
            backup.read(record);
            position += LogRecordSize;
            CorrectRecord(record);
            output.write(record);
        }
        output.flush();
        showMessage("All right!");
        return true;
    } catch (...) {
    }
    showMessage("Error!");
    return false;
}

void closeQuietly(const std::unique_ptr<File> &file) noexcept {
    if (!file)
        return;
    try {
        file->close();
    } catch (...) {
    }
}

// Puts the log back at its path after a failure: removes the new log (when this call created
// one) and moves the backup back. If either step fails the backup still holds the log and is
// left where it is.
void restoreLog(FileSystem &fileSystem, const std::string &logPath, const std::string &backupPath,
                bool removeNewLog) noexcept {
    if (removeNewLog && !fileSystem.remove(logPath))
        return;
    try {
        fileSystem.rename(backupPath, logPath);
    } catch (...) {
    }
}

} // namespace

void CorrectLogFile(const std::string &logPath, const ShowMessage &showMessage,
                    FileSystem &fileSystem) {
    // Refusals come before any file is touched: an empty path would make the backup ".old" in
    // the current folder, and a folder would be moved by the rename.
    if (logPath.empty())
        throw EInOutError(IoErrorCode::FileNotFound);
    // The system reads a path up to its first zero byte: with one inside, the log and its backup
    // would name the same file, and deleting the old backup would delete the log.
    if (logPath.find('\0') != std::string::npos)
        throw EInOutError(IoErrorCode::InvalidFilename);
    const std::string backupPath = logPath + BackupSuffix;
    if (backupPath.size() > MaxPathLength)
        throw EInOutError(IoErrorCode::InvalidFilename);
    if (fileSystem.directoryExists(logPath))
        throw EInOutError(IoErrorCode::AccessDenied);

    // The previous backup goes; if it cannot be deleted, the rename fails on it.
    if (fileSystem.fileExists(backupPath))
        fileSystem.remove(backupPath);
    fileSystem.rename(logPath, backupPath);

    // From here on the log lives at the backup path.
    std::unique_ptr<File> backup;
    std::unique_ptr<File> output;
    bool succeeded = false;
    try {
        backup = fileSystem.openExisting(backupPath);
        output = fileSystem.create(logPath);
        // Both messages are shown while the two files are still open.
        succeeded = copyRecords(*backup, *output, showMessage);
        backup->close();
        output->close();
    } catch (...) {
        // Both files are closed before the log is put back: a backup still open without delete
        // sharing cannot be moved.
        closeQuietly(backup);
        closeQuietly(output);
        restoreLog(fileSystem, logPath, backupPath, output != nullptr);
        throw;
    }
    if (!succeeded)
        restoreLog(fileSystem, logPath, backupPath, true);
}

} // namespace zentu
