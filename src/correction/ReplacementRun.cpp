#include "ReplacementRun.h"

#include "BestEffort.h"
#include "EInOutError.h"
#include "IoErrorCode.h"
#include "LogPath.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace zentu {

namespace {

EInOutError sharingViolation(const std::string &words = {}) {
    if (words.empty())
        return EInOutError(IoErrorCode::SharingViolation);
    return EInOutError(IoErrorCode::SharingViolation, words, {});
}

} // namespace

ReplacementRun::ReplacementRun(FileSystem &fileSystem, File &log, File &corrected,
                               ReplacementNames names, LogSnapshot &snapshot)
    : m_fileSystem(fileSystem), m_log(log), m_corrected(corrected), m_names(std::move(names)),
      m_snapshot(snapshot) {}

bool ReplacementRun::leadsTo(const std::string &path,
                             const std::optional<FileIdentity> &identity) const noexcept {
    return at(path, identity) == Answer::Yes;
}

bool ReplacementRun::isFree(const std::string &path) const noexcept {
    try {
        return !m_fileSystem.identityOf(path);
    } catch (...) {
        return false;
    }
}

void ReplacementRun::syncFolder() {
    m_fileSystem.syncFolder(m_names.log);
}

bool ReplacementRun::run(const ReplacementPlan &plan) {
    m_journal.clear();
    m_correctedIdentity = m_corrected.identity();
    const auto &steps = plan.steps();
    m_closesForMoves = std::find(steps.begin(), steps.end(), PlanStep::CloseLog) != steps.end();
    bool letGone = false;
    for (const PlanStep step : steps) {
        if (letGone) {
            // Everything is durable and in place: what is left only tidies up, and what it
            // leaves the next conversion removes.
            bestEffort([&] { take(step); });
            continue;
        }
        if (step == PlanStep::EndExclusive) {
            if (!letGo())
                return false;
            letGone = true;
            continue;
        }
        m_journal.push_back(step);
        try {
            take(step);
        } catch (const NoHardLinks &) {
            undo();
            throw;
        } catch (const EInOutError &failure) {
            undo();
            raise(failure);
        }
    }
    return true;
}

void ReplacementRun::take(PlanStep step) {
    const ReplacementNames &n = m_names;
    switch (step) {
    case PlanStep::LinkLog:
        try {
            m_logLink =
                underFreeTemporaryName(n.log, [&](const std::string &path) { m_log.linkTo(path); });
        } catch (const EInOutError &error) {
            if (error.code() == IoErrorCode::NotSupported)
                throw NoHardLinks{};
            // A log that lost its last name (another program saved a new version at LOG since
            // it was checked) cannot be given one again.
            if (at(n.log, m_snapshot.identity()) == Answer::No)
                throw sharingViolation();
            throw;
        }
        m_snapshot.namesChanged();
        break;
    case PlanStep::LinkOlderBackup:
        try {
            m_spare = underFreeSpareName(
                n.log, [&](const std::string &path) { m_fileSystem.link(n.backup, path); });
        } catch (const EInOutError &error) {
            // An older backup that may not be linked (one the system protects) is moved aside
            // instead, or refuses that with the system's reason.
            if (error.code() == IoErrorCode::NotSupported)
                throw NoHardLinks{};
            throw error.concerning(n.backup);
        }
        break;
    case PlanStep::MoveOlderBackup:
        try {
            m_spare = underFreeSpareName(
                n.log, [&](const std::string &path) { m_fileSystem.rename(n.backup, path); });
        } catch (const EInOutError &error) {
            throw error.concerning(n.backup);
        }
        break;
    case PlanStep::SyncFolder:
        syncFolder();
        break;
    case PlanStep::CheckCorrected:
        if (m_fileSystem.identityOf(n.corrected) != m_correctedIdentity)
            throw sharingViolation("The corrected log was moved, replaced or deleted by another "
                                   "program before it was in place");
        break;
    case PlanStep::ReplaceBackup:
        try {
            m_fileSystem.replace(m_logLink, n.backup);
        } catch (const EInOutError &error) {
            throw error.concerning(n.backup);
        }
        m_logLink.clear();
        break;
    case PlanStep::MoveLog:
        try {
            m_log.moveTo(n.backup);
        } catch (const EInOutError &error) {
            throw error.concerning(n.backup);
        }
        m_snapshot.namesChanged();
        // Where the move goes by name, what it moved is another program's file if that program
        // saved one at LOG since the log was checked: it goes back there.
        if (m_fileSystem.identityOf(n.backup) != m_snapshot.identity()) {
            bestEffort([&] { m_fileSystem.rename(n.backup, n.log); });
            throw sharingViolation();
        }
        break;
    case PlanStep::CheckLogUnwritten:
        if (!m_snapshot.unwrittenSince(m_log.stamp()))
            throw sharingViolation();
        break;
    case PlanStep::CloseLog:
        // The corrected log stays open, so that no other program may write it once it is in
        // place, before this conversion is done. Nothing was written through the log: a failed
        // close loses nothing.
        m_log.endExclusive();
        m_logOpen = false;
        closeQuietly(m_log);
        break;
    case PlanStep::ExchangeCorrected:
        exchangeCorrected();
        break;
    case PlanStep::ReplaceCorrected:
        m_fileSystem.replace(n.corrected, n.log);
        break;
    case PlanStep::MoveCorrected:
        try {
            m_fileSystem.rename(n.corrected, n.log);
        } catch (const EInOutError &error) {
            // Another program made a new log at the empty name meanwhile.
            if (error.code() == IoErrorCode::AlreadyExists)
                throw sharingViolation();
            throw;
        }
        break;
    case PlanStep::CheckClosedLogUnwritten: {
        // Nobody kept the log from being written while it was closed: it must be as it was.
        const std::unique_ptr<File> log = m_fileSystem.openForReading(n.backup);
        if (log->identity() != m_snapshot.identity() || !m_snapshot.unwrittenSince(log->stamp()))
            throw sharingViolation();
        break;
    }
    case PlanStep::CheckCorrectedInPlace:
        if (m_fileSystem.identityOf(n.log) != m_correctedIdentity)
            throw sharingViolation("The corrected log was replaced by another program as it was "
                                   "put in place");
        break;
    case PlanStep::EndExclusive:
        break;
    case PlanStep::RemoveLogName:
        m_fileSystem.remove(n.corrected);
        break;
    case PlanStep::RemoveSpare:
        if (m_fileSystem.remove(m_spare))
            m_spare.clear();
        break;
    }
}

// The exchange keeps what it displaced under the corrected log's name. That must be the log:
// anything else is another program's file, saved at LOG since the log was checked, and goes back
// at once.
void ReplacementRun::exchangeCorrected() {
    const ReplacementNames &n = m_names;
    m_fileSystem.exchange(n.corrected, n.log);
    if (m_fileSystem.identityOf(n.corrected) == m_snapshot.identity())
        return;
    bestEffort([&] {
        if (leadsTo(n.log, m_correctedIdentity))
            m_fileSystem.exchange(n.corrected, n.log);
    });
    throw sharingViolation();
}

bool ReplacementRun::letGo() {
    // A log closed for the last move was checked by its stamp instead.
    if (!m_logOpen)
        return true;
    // While the access holds, a program that wants the log waits: the undo is done before it
    // gets in, so that it never finds the log away from its name.
    if (m_log.exclusiveWanted()) {
        undo();
        m_log.endExclusive();
    } else if (!m_log.endExclusive()) {
        undo();
    } else {
        return true;
    }
    if (!leadsTo(m_names.log, m_snapshot.identity()) ||
        (m_names.olderBackup && !leadsTo(m_names.backup, m_names.olderBackup)))
        raise(sharingViolation());
    return false;
}

void ReplacementRun::undo() noexcept {
    if (m_closesForMoves) {
        // Neither name can be given back otherwise.
        m_logOpen = m_correctedOpen = false;
        closeQuietly(m_corrected);
        closeQuietly(m_log);
    }
    for (auto step = m_journal.rbegin(); step != m_journal.rend(); ++step)
        bestEffort([&] { undoStep(*step); });
    bestEffort([&] { m_fileSystem.syncFolder(m_names.log); });
}

void ReplacementRun::undoStep(PlanStep step) {
    const ReplacementNames &n = m_names;
    const std::optional<FileIdentity> log = m_snapshot.identity();
    switch (step) {
    case PlanStep::LinkLog:
        if (leadsTo(m_logLink, log) && m_fileSystem.remove(m_logLink))
            m_logLink.clear();
        break;
    case PlanStep::LinkOlderBackup:
        if (leadsTo(m_spare, n.olderBackup) && leadsTo(n.backup, n.olderBackup) &&
            m_fileSystem.remove(m_spare))
            m_spare.clear();
        break;
    case PlanStep::MoveOlderBackup:
        if (isFree(n.backup) && leadsTo(m_spare, n.olderBackup)) {
            m_fileSystem.rename(m_spare, n.backup);
            m_spare.clear();
        }
        break;
    case PlanStep::ReplaceBackup:
        // Only once the log is back at its name may the backup's name lose it.
        if (!leadsTo(n.log, log) || !leadsTo(n.backup, log))
            break;
        if (n.olderBackup) {
            if (leadsTo(m_spare, n.olderBackup)) {
                m_fileSystem.replace(m_spare, n.backup);
                m_spare.clear();
            }
        } else {
            m_fileSystem.remove(n.backup);
        }
        break;
    case PlanStep::MoveLog:
        if (isFree(n.log) && leadsTo(n.backup, log)) {
            if (m_logOpen)
                m_log.moveTo(n.log);
            else
                m_fileSystem.rename(n.backup, n.log);
        }
        break;
    case PlanStep::ExchangeCorrected:
        if (leadsTo(n.log, m_correctedIdentity) && leadsTo(n.corrected, log)) {
            m_fileSystem.exchange(n.corrected, n.log);
            // Another program's file, saved at LOG just now, goes back there.
            if (!leadsTo(n.corrected, m_correctedIdentity))
                m_fileSystem.exchange(n.corrected, n.log);
        }
        break;
    case PlanStep::ReplaceCorrected: {
        if (!leadsTo(n.log, m_correctedIdentity))
            break;
        // The corrected log keeps a name, for another attempt.
        bestEffort([&] {
            if (m_correctedOpen)
                m_corrected.linkTo(n.corrected);
            else
                m_fileSystem.link(n.log, n.corrected);
        });
        const std::string again = underFreeTemporaryName(n.log, [&](const std::string &path) {
            if (m_logOpen)
                m_log.linkTo(path);
            else if (leadsTo(n.backup, log))
                m_fileSystem.link(n.backup, path);
            else
                throw EInOutError(IoErrorCode::FileNotFound);
        });
        bestEffort([&] { m_fileSystem.replace(again, n.log); });
        if (!leadsTo(n.log, log))
            m_fileSystem.remove(again);
        break;
    }
    case PlanStep::MoveCorrected:
        if (leadsTo(n.log, m_correctedIdentity) && isFree(n.corrected))
            m_fileSystem.rename(n.log, n.corrected);
        break;
    case PlanStep::CloseLog:
    case PlanStep::SyncFolder:
    case PlanStep::CheckCorrected:
    case PlanStep::CheckLogUnwritten:
    case PlanStep::CheckClosedLogUnwritten:
    case PlanStep::CheckCorrectedInPlace:
    case PlanStep::EndExclusive:
    case PlanStep::RemoveLogName:
    case PlanStep::RemoveSpare:
        break;
    }
}

ReplacementRun::Answer
ReplacementRun::at(const std::string &path,
                   const std::optional<FileIdentity> &identity) const noexcept {
    if (path.empty() || !identity)
        return Answer::No;
    try {
        return m_fileSystem.identityOf(path) == identity ? Answer::Yes : Answer::No;
    } catch (...) {
        return Answer::Unknown;
    }
}

bool ReplacementRun::took(std::initializer_list<PlanStep> steps) const {
    return std::any_of(m_journal.begin(), m_journal.end(), [&](PlanStep taken) {
        return std::find(steps.begin(), steps.end(), taken) != steps.end();
    });
}

void ReplacementRun::raise(const EInOutError &failure) const {
    const ReplacementNames &n = m_names;
    const std::optional<FileIdentity> log = m_snapshot.identity();
    // Where the files are is asked of the file system rather than taken from the steps: a move
    // may have been done although it reported a failure, and another program may have changed
    // a name meanwhile. Only where the system cannot tell is the place the steps left a file
    // given instead.
    EInOutError told = failure;
    if (n.olderBackup && !m_spare.empty() &&
        took({PlanStep::ReplaceBackup, PlanStep::MoveOlderBackup}) &&
        at(n.backup, n.olderBackup) != Answer::Yes && at(m_spare, n.olderBackup) != Answer::No)
        told = told.withOlderBackupNowAt(m_spare);
    if (took({PlanStep::MoveLog, PlanStep::ReplaceCorrected, PlanStep::ExchangeCorrected,
              PlanStep::MoveCorrected}) &&
        at(n.log, log) != Answer::Yes) {
        std::string logAt;
        for (const std::string &path : {n.backup, m_logLink, n.corrected}) {
            if (at(path, log) == Answer::Yes) {
                logAt = path;
                break;
            }
        }
        // Where nothing answers, the log is where the steps left it: at the backup path.
        if (logAt.empty() && at(n.backup, log) == Answer::Unknown)
            logAt = n.backup;
        if (!logAt.empty())
            told = told.withLogNowAt(logAt);
    }
    throw told;
}

} // namespace zentu
