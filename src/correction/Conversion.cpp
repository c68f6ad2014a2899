#include "Conversion.h"

#include "BestEffort.h"
#include "CorrectRecord.h"
#include "EInOutError.h"
#include "IoErrorCode.h"
#include "Leftovers.h"
#include "LogPath.h"
#include "LogRecord.h"
#include "RecordReader.h"
#include "ReplacementPlan.h"
#include "ReplacementRun.h"
#include "StopRequest.h"

#include <chrono>
#include <thread>
#include <utility>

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

// Asks for the log to itself, waiting a little for a program that has it open for a moment.
ExclusiveAccess beginExclusive(File &log) {
    for (int attempt = 1;; ++attempt) {
        const ExclusiveAccess access = log.beginExclusive();
        if (access != ExclusiveAccess::OpenElsewhere || attempt >= ExclusiveAttempts)
            return access;
        std::this_thread::sleep_for(ExclusiveWait);
    }
}

} // namespace

Conversion::Conversion(FileSystem &fileSystem, std::string logPath, std::string shownPath)
    : m_fileSystem(fileSystem), m_logPath(std::move(logPath)), m_shownPath(std::move(shownPath)),
      m_backupPath(backupPathOf(m_logPath)), m_capabilities(fileSystem.capabilities()) {}

Conversion::~Conversion() = default;

CorrectionResult Conversion::run(const ShowMessage &showMessage) {
    holdLog();
    if (std::optional<CorrectionResult> ended = copy(showMessage))
        return *ended;
    if (std::optional<CorrectionResult> stopped = replace())
        return *stopped;
    return finish(showMessage);
}

// Nothing is deleted, moved or created unless the log is a regular file that this conversion
// holds and may move, no other conversion holds the backup, and the backup is not the log itself.
void Conversion::holdLog() {
    m_heldFolder = m_fileSystem.holdFolderOf(m_logPath);
    openLog();
    lookAtBackup();
    try {
        refuseOtherHolders();
        // A folder whose entries cannot be made durable is found before anything is changed.
        try {
            m_heldFolder->sync();
        } catch (const EInOutError &error) {
            // A folder that may be written but not read (mode 0300) is the folder's refusal.
            if (error.code() == IoErrorCode::AccessDenied)
                throw error.concerning(folderOf(m_logPath));
            throw;
        }
        Leftovers(*m_heldFolder, m_logPath).remove(m_logIdentity, m_olderBackup || m_backupIsLog);
        // From here on, a change of the log is another program's.
        m_snapshot = LogSnapshot(m_logIdentity, m_log->stamp());
        createCorrected();
    } catch (...) {
        restoreSecondName();
        throw;
    }
}

// A missing log is reported with what is beside it; one that is missing while another
// conversion holds its backup is being moved by that conversion right now.
void Conversion::openLog() {
    try {
        m_log = m_heldFolder->openLog(m_logPath);
    } catch (const EInOutError &error) {
        if (error.code() != IoErrorCode::FileNotFound)
            throw;
        if (m_heldFolder->isHeld(m_backupPath))
            throw EInOutError::ofCode(IoErrorCode::SharingViolation);
        const bool hasBackup = m_heldFolder->fileExists(m_backupPath);
        std::string leftText;
        const std::vector<std::string> leftovers = Leftovers(*m_heldFolder, m_logPath).paths();
        for (std::size_t i = 0; i < leftovers.size(); ++i) {
            leftText += i > 0       ? ", "
                        : hasBackup ? "; a conversion that was stopped left "
                                    : ". A conversion that was stopped left ";
            leftText += leftovers[i];
        }
        if (hasBackup)
            throw EInOutError::inOwnWords(
                error.code(),
                EInOutError::Words{error.message() + ". Its backup is at ", m_backupPath, leftText},
                error.systemDescription());
        if (leftText.empty())
            throw;
        throw EInOutError::inOwnWords(error.code(), error.message() + leftText,
                                      error.systemDescription());
    }
    // A folder that lets only a file's owner move it (a sticky one) would refuse the moves
    // half-way, and the second names made on the way could not go again.
    if (!m_heldFolder->mayRemove(m_logPath))
        throw EInOutError::ofCode(IoErrorCode::AccessDenied);
    m_logIdentity = m_log->identity();
}

void Conversion::lookAtBackup() {
    // A failure to look at the backup is told as the backup's, not the log's.
    const auto ofBackup = [&](auto call) {
        try {
            return call();
        } catch (const EInOutError &error) {
            restoreSecondName();
            throw error.concerning(m_backupPath);
        }
    };
    if (ofBackup([&] { return m_heldFolder->identityOf(m_backupPath); }) == m_logIdentity) {
        // Two hard links of one file, as a move killed half-way leaves them, lose nothing when
        // the second goes; a symbolic link between them is refused, and so are two links where
        // a name of a file that is open cannot go at once (Windows).
        if (m_heldFolder->identityOfName(m_backupPath) != m_heldFolder->identityOfName(m_logPath) ||
            !m_capabilities.replacesOpenFiles || !m_heldFolder->remove(m_backupPath))
            throw logIsItsBackup(m_backupPath);
        m_backupIsLog = true;
    }
    if (m_heldFolder->isHeld(m_backupPath)) {
        restoreSecondName();
        throw EInOutError::ofCode(IoErrorCode::SharingViolation);
    }
    bool hasOlderBackup = ofBackup([&] { return m_heldFolder->fileExists(m_backupPath); });
    if (!hasOlderBackup && !m_backupIsLog && !m_heldFolder->identityOfName(m_backupPath)) {
        ofBackup([&] { Leftovers(*m_heldFolder, m_logPath).putBackOlderBackup(m_backupPath); });
        hasOlderBackup = ofBackup([&] { return m_heldFolder->fileExists(m_backupPath); });
    }
    if (hasOlderBackup)
        m_olderBackup = ofBackup([&] { return m_heldFolder->identityOf(m_backupPath); });
    // Something that is not a file at the backup path (a folder) cannot be replaced by the log.
    // Linking the log there fails as moving it would, with the system's own words.
    if (!m_olderBackup && !m_backupIsLog &&
        ofBackup([&] { return m_heldFolder->identityOf(m_backupPath); })) {
        try {
            m_heldFolder->link(m_logPath, m_backupPath);
        } catch (const EInOutError &error) {
            if (error.code() == IoErrorCode::AlreadyExists)
                throw;
            if (error.code() == IoErrorCode::NotSupported)
                throw EInOutError::ofCode(IoErrorCode::AlreadyExists);
            throw error.concerning(m_backupPath);
        }
        // Gone meanwhile: the link is a second name of the log, and goes again.
        m_heldFolder->remove(m_backupPath);
    }
}

void Conversion::refuseOtherHolders() {
    // Refused at once when another program has the log open: it may be writing it.
    const ExclusiveAccess access = beginExclusive(*m_log);
    if (access == ExclusiveAccess::OpenElsewhere)
        throw EInOutError::ofCode(IoErrorCode::SharingViolation);
    m_otherHoldersUnknown = access == ExclusiveAccess::NotSupported;
    m_log->endExclusive();
}

// Without a name where the system has such files, so that a kill leaves nothing; else under a
// free temporary name, never touching a name that exists.
void Conversion::createCorrected() {
    if (m_capabilities.unnamedFiles) {
        try {
            m_corrected = m_heldFolder->createUnnamed();
            return;
        } catch (const EInOutError &error) {
            if (error.code() != IoErrorCode::NotSupported)
                throw;
            m_capabilities.unnamedFiles = false;
        }
    }
    m_correctedPath = underFreeTemporaryName(
        m_logPath, [&](const std::string &path) { m_corrected = m_heldFolder->createNew(path); });
}

void Conversion::nameCorrected() {
    if (!m_correctedPath.empty())
        return;
    m_correctedPath = underFreeTemporaryName(
        m_logPath, [&](const std::string &path) { m_corrected->linkTo(path); });
}

// Raises whatever fails, or StopRequested; the corrected log gets the log's permissions and
// owner, and is durable at the end.
std::optional<CorrectionResult> Conversion::copy(const ShowMessage &showMessage) {
    try {
        RecordReader reader(*m_log);
        LogRecord record{};
        for (;;) {
            if (stopRequest() != 0)
                throw StopRequested{};
            if (!reader.next(record))
                break;
            CorrectRecord(record);
            m_corrected->write(record);
        }
        m_corrected->setAttributes(m_log->attributes());
        m_corrected->flush();
        return std::nullopt;
    } catch (const StopRequested &) {
        discardCorrected();
        restoreSecondName();
        return CorrectionResult{CorrectionOutcome::Stopped, nullptr};
    } catch (...) {
        std::exception_ptr failure = std::current_exception();
        // A log shorter than the size the system gave is one that another program cut, or one
        // whose size the system had cached from before (a network file system): it is looked at
        // again before the end of the file is blamed.
        try {
            std::rethrow_exception(failure);
        } catch (const EInOutError &error) {
            if (error.code() == IoErrorCode::ReadBeyondEndOfFile) {
                bestEffort([&] {
                    if (!m_snapshot.unwrittenSince(m_log->stamp()))
                        failure = std::make_exception_ptr(
                            EInOutError::ofCode(IoErrorCode::SharingViolation));
                });
            }
        } catch (...) {
        }
        discardCorrected();
        restoreSecondName();
        closeQuietly(*m_log);
        showMessage("Error!");
        return CorrectionResult{CorrectionOutcome::CopyFailed, failure};
    }
}

void Conversion::checkBeforeMoves() {
    if (beginExclusive(*m_log) == ExclusiveAccess::OpenElsewhere)
        throw EInOutError::ofCode(IoErrorCode::SharingViolation);
    // Written by another program since it was read, or moved away from its path.
    if (!m_snapshot.unwrittenSince(m_log->stamp()) ||
        m_heldFolder->identityOf(m_logPath) != m_logIdentity)
        throw EInOutError::ofCode(IoErrorCode::SharingViolation);
    // A conversion of the backup itself may have begun since this one looked; the file it holds
    // is not this one's to replace.
    if (m_heldFolder->isHeld(m_backupPath))
        throw EInOutError::ofCode(IoErrorCode::SharingViolation);
}

std::optional<CorrectionResult> Conversion::replace() {
    try {
        // The log is on the disk as it is before any name changes.
        m_log->flush();
        for (int attempt = 1;; ++attempt) {
            // The last point at which a stop leaves no trace.
            if (stopRequest() != 0) {
                discardCorrected();
                restoreSecondName();
                return CorrectionResult{CorrectionOutcome::Stopped, nullptr};
            }
            checkBeforeMoves();
            nameCorrected();
            ReplacementRun run(*m_heldFolder, *m_log, *m_corrected,
                               {m_logPath, m_backupPath, m_correctedPath, m_olderBackup},
                               m_snapshot);
            bool done = false;
            try {
                done = runPlan(run);
            } catch (...) {
                m_logOpen = run.logOpen();
                throw;
            }
            m_logOpen = run.logOpen();
            if (done)
                return std::nullopt;
            if (attempt >= MoveAttempts)
                throw EInOutError::ofCode(IoErrorCode::SharingViolation);
            std::this_thread::sleep_for(ExclusiveWait);
        }
    } catch (...) {
        if (m_logOpen)
            m_log->endExclusive();
        discardCorrected();
        restoreSecondName();
        throw;
    }
}

// The plan is chosen again, with nothing changed on the disk, when the file system turns out
// unable to do what its system can (hard links, an exchange of names).
bool Conversion::runPlan(ReplacementRun &run) {
    for (;;) {
        try {
            return run.run(ReplacementPlan::choose(m_capabilities, m_olderBackup.has_value()));
        } catch (const NoHardLinks &) {
            m_capabilities.hardLinks = false;
        } catch (const NoExchange &) {
            m_capabilities.exchange = false;
        }
    }
}

CorrectionResult Conversion::finish(const ShowMessage &showMessage) {
    // Both are durable and in place: closing them cannot lose data, it only lets them go. The
    // corrected log goes last, so that no other program writes it before this call is done.
    closeQuietly(*m_log);
    closeQuietly(*m_corrected);
    showMessage("All right!");
    CorrectionResult result{CorrectionOutcome::AllRight, nullptr, m_otherHoldersUnknown};
    if (m_logPath != m_shownPath)
        result.convertedPath = m_logPath;
    return result;
}

void Conversion::discardCorrected() noexcept {
    // Closed first, as Windows deletes no file that is open. Only the temporary name goes: where
    // the corrected log could not be taken back from the log's path, it stays there.
    if (m_correctedPath.empty()) {
        closeQuietly(*m_corrected);
        return;
    }
    closeQuietly(*m_corrected);
    m_heldFolder->remove(m_correctedPath);
}

void Conversion::restoreSecondName() noexcept {
    if (!m_backupIsLog)
        return;
    bestEffort([&] {
        if (m_logOpen)
            m_log->linkTo(m_backupPath);
        else if (m_heldFolder->identityOf(m_logPath) == m_logIdentity)
            m_heldFolder->link(m_logPath, m_backupPath);
    });
}

} // namespace zentu
