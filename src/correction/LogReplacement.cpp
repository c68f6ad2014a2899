#include "LogReplacement.h"

#include "EInOutError.h"
#include "IoErrorCode.h"
#include "LogPath.h"

#include <functional>
#include <memory>
#include <utility>

namespace zentu {

namespace {

template <typename Call>
void bestEffort(Call call) noexcept {
    try {
        call();
    } catch (...) {
    }
}

void closeQuietly(File &file) noexcept {
    try {
        file.close();
    } catch (...) {
    }
}

// What an undo could not put back: where the log and the older backup are then.
struct NotPutBack {
    std::string logAt;
    std::string olderBackupAt;
    bool empty() const { return logAt.empty() && olderBackupAt.empty(); }
};

// The failure, with what could not be put back said after it.
[[noreturn]] void raiseWith(const EInOutError &failure, const NotPutBack &notPutBack) {
    if (notPutBack.empty())
        throw failure;
    EInOutError told = failure;
    if (!notPutBack.olderBackupAt.empty())
        told = EInOutError(failure.code(),
                           EInOutError::Words{failure.message() +
                                                  ". The older backup could not be put back and "
                                                  "is now at ",
                                              notPutBack.olderBackupAt, ""},
                           failure.systemDescription());
    if (!notPutBack.logAt.empty())
        told = told.withLogNowAt(notPutBack.logAt);
    throw told;
}

// The end of an attempt whose moves are made. Somebody who is opening the held log must find it
// at its path: everything is put back, and false asks for another attempt. Otherwise the older
// backup's spare name goes.
bool endAttempt(bool logHeld, File &log, FileSystem &fileSystem, const std::string &logPath,
                const std::string &spare, const std::function<NotPutBack()> &undo) {
    if (logHeld && !log.endExclusive()) {
        const NotPutBack notPutBack = undo();
        if (!notPutBack.empty())
            raiseWith(EInOutError(IoErrorCode::SharingViolation), notPutBack);
        return false;
    }
    if (!spare.empty())
        fileSystem.remove(spare);
    // The moves are durable already; this only makes the spare name's removal so.
    bestEffort([&] { fileSystem.syncFolder(logPath); });
    return true;
}

} // namespace

LogReplacement::LogReplacement(FileSystem &fileSystem, File &log, File &corrected,
                               std::string logPath, std::string correctedPath, bool hasOlderBackup,
                               bool backupIsLog, const FileStamp &logStamp)
    : m_fileSystem(fileSystem), m_log(log), m_corrected(corrected), m_logPath(std::move(logPath)),
      m_backupPath(backupPathOf(m_logPath)), m_correctedPath(std::move(correctedPath)),
      m_hasOlderBackup(hasOlderBackup), m_backupIsLog(backupIsLog), m_logStamp(logStamp) {}

void LogReplacement::checkLogUnwritten() {
    // Moving and linking the log change its change time, nothing else.
    const FileStamp now = m_log.stamp();
    if (now.size != m_logStamp.size || now.modified != m_logStamp.modified)
        throw EInOutError(IoErrorCode::SharingViolation);
}

bool LogReplacement::isAt(const std::string &path, const FileIdentity &identity) noexcept {
    try {
        return m_fileSystem.identityOf(path) == identity;
    } catch (...) {
        return false;
    }
}

void LogReplacement::checkCorrectedAt(const std::string &path) {
    if (m_fileSystem.identityOf(path) != m_correctedIdentity)
        throw EInOutError(IoErrorCode::SharingViolation,
                          "The corrected log was moved, replaced or deleted by another program "
                          "before it was in place",
                          {});
}

void LogReplacement::checkCorrectedInPlace() {
    if (m_fileSystem.identityOf(m_logPath) != m_correctedIdentity)
        throw EInOutError(IoErrorCode::SharingViolation,
                          "The corrected log was replaced by another program as it was put in "
                          "place",
                          {});
}

bool LogReplacement::attempt() {
    m_logIdentity = m_log.identity();
    m_correctedIdentity = m_corrected.identity();
    std::string logLink;
    try {
        logLink =
            underFreeTemporaryName(m_logPath, [&](const std::string &path) { m_log.linkTo(path); });
    } catch (const EInOutError &error) {
        if (error.code() != IoErrorCode::NotSupported)
            throw;
        return attemptMoving();
    }
    return attemptLinked(logLink);
}

bool LogReplacement::attemptLinked(const std::string &logLink) {
    std::string spare; // a second name of the older backup, until the end

    // Puts back what was done; says what could not be put back. What is where is asked of the
    // file system rather than taken from the steps that returned: a move may have been done
    // although it reported a failure.
    bool backupMayBeReplaced = false;
    bool logMayBeReplaced = false;
    // Where a move cannot replace a file that is open, the log is closed for the last move, and
    // both files for an undo; a file that is closed is named by its path.
    bool logOpen = true;
    bool correctedOpen = true;
    const auto undo = [&]() -> NotPutBack {
        if (!m_fileSystem.replacesOpenFiles()) {
            // Neither name can be given back otherwise.
            logOpen = correctedOpen = false;
            closeQuietly(m_corrected);
            closeQuietly(m_log);
        }
        if (logMayBeReplaced && !isAt(m_logPath, m_logIdentity)) {
            // The corrected log keeps a name, for another attempt.
            bestEffort([&] {
                if (correctedOpen)
                    m_corrected.linkTo(m_correctedPath);
                else if (isAt(m_logPath, m_correctedIdentity))
                    m_fileSystem.link(m_logPath, m_correctedPath);
            });
            std::string again;
            bestEffort([&] {
                again = underFreeTemporaryName(m_logPath, [&](const std::string &path) {
                    if (logOpen)
                        m_log.linkTo(path);
                    else if (isAt(m_backupPath, m_logIdentity))
                        m_fileSystem.link(m_backupPath, path);
                    else
                        throw EInOutError(IoErrorCode::FileNotFound);
                });
                m_fileSystem.replace(again, m_logPath);
            });
            if (!isAt(m_logPath, m_logIdentity)) {
                if (!again.empty())
                    m_fileSystem.remove(again);
                return {m_backupPath, spare};
            }
            bestEffort([&] { m_fileSystem.syncFolder(m_logPath); });
        }
        // The log is at its path now: its second name may go, and the backup path may lose it.
        m_fileSystem.remove(logLink);
        if (!backupMayBeReplaced) {
            if (!spare.empty())
                m_fileSystem.remove(spare);
            return {};
        }
        if (!spare.empty()) {
            bestEffort([&] {
                // A move between two names of one file does nothing: the spare name just goes.
                const auto spareName = m_fileSystem.identityOfName(spare);
                if (spareName && spareName == m_fileSystem.identityOfName(m_backupPath)) {
                    if (m_fileSystem.remove(spare))
                        spare.clear();
                } else {
                    m_fileSystem.replace(spare, m_backupPath);
                    spare.clear();
                }
                m_fileSystem.syncFolder(m_logPath);
            });
            if (!spare.empty())
                return {{}, spare};
        } else if (!m_backupIsLog && isAt(m_backupPath, m_logIdentity)) {
            m_fileSystem.remove(m_backupPath);
            bestEffort([&] { m_fileSystem.syncFolder(m_logPath); });
        }
        return {};
    };

    if (m_hasOlderBackup) {
        try {
            spare = underFreeTemporaryName(
                m_logPath, [&](const std::string &path) { m_fileSystem.link(m_backupPath, path); });
        } catch (const EInOutError &error) {
            m_fileSystem.remove(logLink);
            // An older backup that may not be linked (one the system protects) is moved aside
            // instead, or refuses that with the system's reason.
            if (error.code() == IoErrorCode::NotSupported)
                return attemptMoving();
            throw;
        }
    }
    try {
        checkCorrectedAt(m_correctedPath);
        // The new names are on the disk before the moves that need them.
        m_fileSystem.syncFolder(m_logPath);
        backupMayBeReplaced = true;
        m_fileSystem.replace(logLink, m_backupPath);
        // The backup holds the log on the disk before the log's name goes to the corrected log.
        m_fileSystem.syncFolder(m_logPath);
        checkLogUnwritten();
        if (!m_fileSystem.replacesOpenFiles()) {
            // The corrected log stays open, so that no other program may write it once it is in
            // place, before this conversion is done.
            m_log.endExclusive();
            logOpen = false;
            // Nothing was written through it: a failed close loses nothing.
            closeQuietly(m_log);
        }
        logMayBeReplaced = true;
        m_fileSystem.replace(m_correctedPath, m_logPath);
        m_fileSystem.syncFolder(m_logPath);
        if (!logOpen) {
            // Nobody kept the log from being written while it was closed: it must be as it was.
            const std::unique_ptr<File> log = m_fileSystem.openForReading(m_backupPath);
            const FileStamp now = log->stamp();
            if (log->identity() != m_logIdentity || now.size != m_logStamp.size ||
                now.modified != m_logStamp.modified)
                throw EInOutError(IoErrorCode::SharingViolation);
        }
        checkCorrectedInPlace();
    } catch (const EInOutError &failure) {
        raiseWith(failure, undo());
    }
    // A log closed for the last move was checked by its stamp instead.
    return endAttempt(logOpen, m_log, m_fileSystem, m_logPath, spare, undo);
}

bool LogReplacement::attemptMoving() {
    std::string spare; // where the older backup waits, until the end

    bool logMayBeMoved = false;
    const auto undo = [&]() -> NotPutBack {
        bestEffort([&] {
            if (logMayBeMoved && !isAt(m_logPath, m_logIdentity)) {
                if (isAt(m_logPath, m_correctedIdentity))
                    m_fileSystem.rename(m_logPath, m_correctedPath);
                if (isAt(m_backupPath, m_logIdentity))
                    m_log.moveTo(m_logPath);
            }
        });
        if (logMayBeMoved && !isAt(m_logPath, m_logIdentity)) {
            bestEffort([&] { m_fileSystem.syncFolder(m_logPath); });
            return {m_backupPath, spare};
        }
        bestEffort([&] {
            if (!spare.empty()) {
                m_fileSystem.syncFolder(m_logPath);
                m_fileSystem.rename(spare, m_backupPath);
                spare.clear();
            }
        });
        bestEffort([&] { m_fileSystem.syncFolder(m_logPath); });
        if (!spare.empty())
            return {{}, spare};
        return {};
    };

    try {
        checkCorrectedAt(m_correctedPath);
        if (m_hasOlderBackup) {
            spare = underFreeTemporaryName(m_logPath, [&](const std::string &path) {
                m_fileSystem.rename(m_backupPath, path);
            });
            m_fileSystem.syncFolder(m_logPath);
        }
        logMayBeMoved = true;
        m_log.moveTo(m_backupPath);
        m_fileSystem.syncFolder(m_logPath);
        checkLogUnwritten();
        checkCorrectedAt(m_correctedPath);
        m_fileSystem.rename(m_correctedPath, m_logPath);
        m_fileSystem.syncFolder(m_logPath);
        checkCorrectedInPlace();
    } catch (const EInOutError &failure) {
        raiseWith(failure, undo());
    }
    return endAttempt(true, m_log, m_fileSystem, m_logPath, spare, undo);
}

} // namespace zentu
