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

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace zentu {

namespace {

// Thrown by the copy when a stop is requested.
struct StopRequested {};

// A program that opens the log for a moment (a second conversion finding it held, a logger that
// opens it for every record) is waited for this many times this long before the log counts as
// open elsewhere.
constexpr int ExclusiveAttempts = 20;
constexpr std::chrono::milliseconds ExclusiveWait{10};
// How often the moves are tried again when a program tried to open the log during them.
constexpr int MoveAttempts = 5;

// Asks for the log to itself as far as writers go, waiting a little for a program that has it
// open for a moment.
ExclusiveAccess beginExclusive(File &log) {
    for (int attempt = 1;; ++attempt) {
        const ExclusiveAccess access = log.beginExclusive();
        if (access != ExclusiveAccess::OpenElsewhere || attempt >= ExclusiveAttempts)
            return access;
        std::this_thread::sleep_for(ExclusiveWait);
    }
}

EInOutError sharingViolation() {
    return EInOutError::ofCode(IoErrorCode::SharingViolation);
}

} // namespace

Conversion::Conversion(FileSystem &fileSystem, std::string logPath, std::string shownPath)
    : m_fileSystem(fileSystem), m_logPath(std::move(logPath)), m_shownPath(std::move(shownPath)),
      m_backupPath(backupPathOf(m_logPath)) {
    m_facts.capabilities = fileSystem.capabilities();
}

Conversion::~Conversion() = default;

CorrectionResult Conversion::run(const ShowMessage &showMessage) {
    holdLog();
    if (std::optional<CorrectionResult> ended = copy(showMessage))
        return *ended;
    if (std::optional<CorrectionResult> stopped = replace())
        return *stopped;
    return finish(showMessage);
}

void Conversion::holdLog() {
    holdFolder();
    openLog();
    const Surroundings around = lookAround();
    refuse(around);
    // From here on, the conversion changes names; whatever ends it gives back what it took.
    try {
        tidyUp(around);
        // From here on, a change of the log is another program's.
        m_snapshot = LogSnapshot(m_logIdentity, m_log->stamp());
        createCorrected();
    } catch (...) {
        abandon();
        throw;
    }
}

void Conversion::holdFolder() {
    try {
        m_folder = m_fileSystem.holdFolderOf(m_logPath);
    } catch (const EInOutError &error) {
        if (error.code() == IoErrorCode::AccessDenied)
            throw error.concerning(folderOf(m_logPath));
        throw;
    }
}

// A missing log is reported with what is beside it; one that is missing while another
// conversion holds its backup is being moved by that conversion right now.
void Conversion::openLog() {
    try {
        m_log = m_folder->openLog(m_logPath);
    } catch (const EInOutError &error) {
        if (error.code() != IoErrorCode::FileNotFound)
            throw;
        if (m_folder->isHeld(m_backupPath))
            throw sharingViolation();
        const bool hasBackup = m_folder->fileExists(m_backupPath);
        std::string leftText;
        const std::vector<std::string> leftovers = Leftovers(*m_folder, m_logPath).paths();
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
    m_logIdentity = m_log->identity();
}

Conversion::Surroundings Conversion::lookAround() {
    Surroundings around;
    // A failure to look at the backup is told as the backup's, not the log's.
    const auto ofBackup = [&](auto call) { return asFailureOf(m_backupPath, call); };
    const std::optional<FileIdentity> backup =
        ofBackup([&] { return m_folder->identityOf(m_backupPath); });
    if (backup == m_logIdentity) {
        // Two hard links of one file, as a move killed half-way leaves them, lose nothing when
        // the second goes; a symbolic link between them is refused, and so are two links where
        // a name of a file that is open cannot go at once (Windows).
        if (m_folder->identityOfName(m_backupPath) != m_folder->identityOfName(m_logPath) ||
            !m_facts.capabilities.replacesOpenFiles)
            throw logIsItsBackup(m_backupPath);
        around.backupIsLog = true;
    } else if (ofBackup([&] { return m_folder->fileExists(m_backupPath); })) {
        if (backup)
            m_olderBackup = backup;
        else
            around.backupLeadsNowhere = true;
    } else if (backup) {
        around.backupIsNoFile = true;
    } else if (!m_folder->identityOfName(m_backupPath)) {
        around.spareToPutBack =
            ofBackup([&] { return Leftovers(*m_folder, m_logPath).loneSpare(); });
    }
    around.leftovers = Leftovers(*m_folder, m_logPath)
                           .removable(m_logIdentity, m_olderBackup || around.backupIsLog);
    return around;
}

// Nothing is deleted, moved or created unless the log is a regular file that this conversion
// holds and may move, nobody writes it, no other conversion holds the backup, the backup is not
// the log itself, and the folder would take every step.
void Conversion::refuse(const Surroundings &around) {
    // A folder that lets only a file's owner move it (a sticky one) would refuse the moves
    // half-way, and the second names made on the way could not go again.
    if (!m_folder->mayRemove(m_logPath))
        throw EInOutError::ofCode(IoErrorCode::AccessDenied);
    // (A backup that is a second name of the log is held by this conversion itself.)
    if (!around.backupIsLog && m_folder->isHeld(m_backupPath))
        throw sharingViolation();
    m_folder->checkChangeable();
    refuseOtherWriters();
    // A folder whose entries cannot be made durable is found before anything is changed.
    try {
        m_folder->sync();
    } catch (const EInOutError &error) {
        // A folder that may be written but not read (mode 0300) is the folder's refusal.
        if (error.code() == IoErrorCode::AccessDenied)
            throw error.concerning(m_folder->path());
        throw;
    }
    // Something that is not a file at the backup path cannot be replaced by the log. Linking the
    // log there fails as moving it would, with the system's own words.
    if (around.backupIsNoFile) {
        try {
            m_folder->link(m_logPath, m_backupPath);
        } catch (const EInOutError &error) {
            if (error.code() == IoErrorCode::AlreadyExists)
                throw;
            if (error.code() == IoErrorCode::NotSupported)
                throw EInOutError::ofCode(IoErrorCode::AlreadyExists);
            throw error.concerning(m_backupPath);
        }
        // Gone meanwhile: the link is a second name of the log, and goes again.
        if (m_folder->identityOfName(m_backupPath) == m_folder->identityOfName(m_logPath))
            m_folder->remove(m_backupPath);
    }
}

void Conversion::refuseOtherWriters() {
    // Refused at once when another program has the log open for writing: it may be writing it.
    const ExclusiveAccess access = beginExclusive(*m_log);
    if (access == ExclusiveAccess::OpenElsewhere)
        throw sharingViolation();
    m_otherWritersUnknown = access == ExclusiveAccess::NotSupported;
    m_log->endExclusive();
}

void Conversion::tidyUp(const Surroundings &around) {
    if (around.backupIsLog) {
        // Still the same entry as the log's, right before it goes.
        if (m_folder->identityOfName(m_backupPath) != m_folder->identityOfName(m_logPath) ||
            !m_folder->remove(m_backupPath))
            throw logIsItsBackup(m_backupPath);
        m_backupIsLog = true;
    } else if (around.backupLeadsNowhere) {
        // A link that leads nowhere holds nothing: it goes, unless it leads somewhere by now.
        if (m_folder->identityOf(m_backupPath) || !m_folder->remove(m_backupPath))
            throw sharingViolation();
    }
    Leftovers leftovers(*m_folder, m_logPath);
    if (around.spareToPutBack && leftovers.putBack(*around.spareToPutBack, m_backupPath))
        m_olderBackup = m_folder->identityOf(m_backupPath);
    leftovers.remove(around.leftovers, m_logIdentity);
}

// Without a name where the system has such files, so that a kill leaves nothing; else under a
// free temporary name, never touching a name that exists.
void Conversion::createCorrected() {
    if (m_facts.capabilities.unnamedFiles) {
        try {
            m_corrected = m_folder->createUnnamed();
            m_correctedIdentity = m_corrected->identity();
            return;
        } catch (const EInOutError &error) {
            if (error.code() != IoErrorCode::NotSupported)
                throw;
            m_facts.capabilities.unnamedFiles = false;
        }
    }
    m_correctedPath = underFreeTemporaryName(
        m_logPath, [&](const std::string &path) { m_corrected = m_folder->createNew(path); });
    m_correctedIdentity = m_corrected->identity();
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
        abandon();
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
                        failure = std::make_exception_ptr(sharingViolation());
                });
            }
        } catch (...) {
        }
        abandon();
        closeQuietly(*m_log);
        showMessage("Error!");
        return CorrectionResult{CorrectionOutcome::CopyFailed, failure};
    }
}

void Conversion::checkBeforeMoves() {
    if (beginExclusive(*m_log) == ExclusiveAccess::OpenElsewhere)
        throw sharingViolation();
    // Written by another program since it was read, or moved away from its path.
    if (!m_snapshot.unwrittenSince(m_log->stamp()) ||
        m_folder->identityOf(m_logPath) != m_logIdentity)
        throw sharingViolation();
    // A conversion of the backup itself may have begun since this one looked; the file it holds
    // is not this one's to replace.
    if (m_folder->isHeld(m_backupPath))
        throw sharingViolation();
}

std::optional<CorrectionResult> Conversion::replace() {
    try {
        // The log is on the disk as it is before any name changes.
        m_log->flush();
        for (int attempt = 1;;) {
            // The last point at which a stop leaves no trace.
            if (stopRequest() != 0) {
                abandon();
                return CorrectionResult{CorrectionOutcome::Stopped, nullptr};
            }
            checkBeforeMoves();
            nameCorrected();
            m_facts.hasOlderBackup = m_olderBackup.has_value();
            ReplacementRun run(*m_folder, *m_log, *m_corrected,
                               {m_logPath, m_backupPath, m_correctedPath, m_olderBackup},
                               m_snapshot);
            const ReplacementRun::Result result = run.run(ReplacementPlan::choose(m_facts));
            for (const std::string &path : run.leftBehind()) {
                if (std::find(m_leftBehind.begin(), m_leftBehind.end(), path) == m_leftBehind.end())
                    m_leftBehind.push_back(path);
            }
            if (result == ReplacementRun::Result::Done)
                return std::nullopt;
            if (result == ReplacementRun::Result::Disturbed) {
                if (attempt++ >= MoveAttempts)
                    throw sharingViolation();
                std::this_thread::sleep_for(ExclusiveWait);
                continue;
            }
            learn(result);
        }
    } catch (const EInOutError &failure) {
        if (m_log->isOpen())
            m_log->endExclusive();
        EInOutError told = failure;
        // What earlier attempts left, and the corrected log's name where it could not go; one of
        // them is where the log is if another program took its name.
        bestEffort([&] {
            if (!told.logNowAt().empty() || m_folder->identityOf(m_logPath) == m_logIdentity)
                return;
            std::vector<std::string> places{m_backupPath};
            places.insert(places.end(), m_leftBehind.begin(), m_leftBehind.end());
            for (const std::string &path : places) {
                if (m_snapshot.isAt(*m_folder, path, *m_log)) {
                    told = told.withLogNowAt(path);
                    return;
                }
            }
        });
        for (const std::string &path : m_leftBehind) {
            if (path != told.logNowAt() &&
                std::find(told.leftAt().begin(), told.leftAt().end(), path) == told.leftAt().end())
                told = told.withLeftAt(path);
        }
        if (const std::optional<std::string> left = abandon())
            told = told.withLeftAt(*left);
        throw told;
    } catch (...) {
        if (m_log->isOpen())
            m_log->endExclusive();
        abandon();
        throw;
    }
}

// Each fallback takes away a step that the next plan does not have, so that the moves end; a
// plan that asked for one it did not take is a fault of this code, not of the disk.
void Conversion::learn(ReplacementRun::Result result) {
    using Result = ReplacementRun::Result;
    const PlanFacts before = m_facts;
    switch (result) {
    case Result::Done:
    case Result::Disturbed:
        break;
    case Result::NoHardLinks:
        m_facts.capabilities.hardLinks = false;
        break;
    case Result::LinkIdentitiesDiffer:
        m_facts.capabilities.linkIdentities = false;
        break;
    case Result::NoExchange:
        m_facts.capabilities.exchange = false;
        break;
    case Result::OlderBackupNotLinkable:
        m_facts.olderBackupLinks = false;
        break;
    }
    if (m_facts == before)
        throw EInOutError::ofCode(IoErrorCode::GeneralFailure);
}

CorrectionResult Conversion::finish(const ShowMessage &showMessage) {
    // Both are durable and in place: closing them cannot lose data, it only lets them go. The
    // corrected log goes last, so that no other program writes it before this call is done.
    closeQuietly(*m_log);
    closeQuietly(*m_corrected);
    showMessage("All right!");
    CorrectionResult result{CorrectionOutcome::AllRight, nullptr, m_otherWritersUnknown};
    if (m_logPath != m_shownPath)
        result.convertedPath = m_logPath;
    result.leftBehind = m_leftBehind;
    return result;
}

std::optional<std::string> Conversion::abandon() noexcept {
    std::optional<std::string> left;
    if (m_corrected) {
        std::optional<FileIdentity> corrected = m_correctedIdentity;
        if (!corrected && m_corrected->isOpen())
            bestEffort([&] { corrected = m_corrected->identity(); });
        // Closed first, as Windows deletes no file that is open. The name goes only while it
        // leads to the corrected log, or to the log where the log has another name as well (an
        // exchange that could not be undone); another program's file put there meanwhile stays,
        // and is told.
        closeQuietly(*m_corrected);
        if (!m_correctedPath.empty()) {
            bestEffort([&] {
                if (!m_folder->identityOfName(m_correctedPath))
                    return;
                const std::optional<FileIdentity> at = m_folder->identityOf(m_correctedPath);
                const bool logElsewhere =
                    at == m_logIdentity && (m_folder->identityOf(m_logPath) == m_logIdentity ||
                                            m_folder->identityOf(m_backupPath) == m_logIdentity);
                if (!at || (at != corrected && !logElsewhere) || !m_folder->remove(m_correctedPath))
                    left = m_correctedPath;
            });
        }
    }
    restoreSecondName();
    return left;
}

void Conversion::restoreSecondName() noexcept {
    if (!m_backupIsLog)
        return;
    bestEffort([&] {
        if (m_log->isOpen())
            m_log->linkTo(m_backupPath);
        else if (m_folder->identityOf(m_logPath) == m_logIdentity)
            m_folder->link(m_logPath, m_backupPath);
        m_backupIsLog = false;
    });
}

} // namespace zentu
