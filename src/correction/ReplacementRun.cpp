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
        return EInOutError::ofCode(IoErrorCode::SharingViolation);
    return EInOutError::inOwnWords(IoErrorCode::SharingViolation, words);
}

} // namespace

ReplacementRun::ReplacementRun(Folder &folder, File &log, File &corrected,
                               ReplacementNames names, LogSnapshot &snapshot)
    : m_folder(folder), m_log(log), m_corrected(corrected), m_names(std::move(names)),
      m_snapshot(snapshot) {}

bool ReplacementRun::leadsTo(const std::string &path,
                             const std::optional<FileIdentity> &identity) const noexcept {
    return at(path, identity) == Answer::Yes;
}

bool ReplacementRun::isFree(const std::string &path) const noexcept {
    try {
        return !m_folder.identityOf(path);
    } catch (...) {
        return false;
    }
}

void ReplacementRun::syncFolder() {
    m_folder.sync();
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
        } catch (const NoExchange &) {
            undo();
            throw;
        } catch (const EInOutError &failure) {
            undo();
            raise(failure);
        }
    }
    return true;
}

// What each step does, and how it is undone (nothing to undo for a check, a sync, or a step
// after the log was let go), in the order of PlanStep.
const ReplacementRun::StepActions &ReplacementRun::actionsOf(PlanStep step) {
    using R = ReplacementRun;
    static const StepActions actions[] = {
        {PlanStep::LinkLog, &R::linkLog, &R::undoLinkLog},
        {PlanStep::LinkOlderBackup, &R::linkOlderBackup, &R::undoLinkOlderBackup},
        {PlanStep::MoveOlderBackup, &R::moveOlderBackup, &R::undoMoveOlderBackup},
        {PlanStep::SyncFolder, &R::syncFolder, nullptr},
        {PlanStep::CheckCorrected, &R::checkCorrected, nullptr},
        {PlanStep::ReplaceBackup, &R::replaceBackup, &R::undoReplaceBackup},
        {PlanStep::MoveLog, &R::moveLog, &R::undoMoveLog},
        {PlanStep::CheckLogUnwritten, &R::checkLogUnwritten, nullptr},
        {PlanStep::CloseLog, &R::closeLog, nullptr},
        {PlanStep::ExchangeCorrected, &R::exchangeCorrected, &R::undoExchangeCorrected},
        {PlanStep::ReplaceCorrected, &R::replaceCorrected, &R::undoReplaceCorrected},
        {PlanStep::MoveCorrected, &R::moveCorrected, &R::undoMoveCorrected},
        {PlanStep::CheckClosedLogUnwritten, &R::checkClosedLogUnwritten, nullptr},
        {PlanStep::CheckCorrectedInPlace, &R::checkCorrectedInPlace, nullptr},
        {PlanStep::EndExclusive, nullptr, nullptr},
        {PlanStep::RemoveLogName, &R::removeLogName, nullptr},
        {PlanStep::RemoveSpare, &R::removeSpare, nullptr},
    };
    for (const StepActions &entry : actions) {
        if (entry.step == step)
            return entry;
    }
    return actions[0];
}

void ReplacementRun::take(PlanStep step) {
    if (const auto action = actionsOf(step).take)
        (this->*action)();
}

void ReplacementRun::linkLog() {
    try {
        m_logLink = underFreeTemporaryName(m_names.log,
                                           [&](const std::string &path) { m_log.linkTo(path); });
    } catch (const EInOutError &error) {
        if (error.code() == IoErrorCode::NotSupported)
            throw NoHardLinks{};
        // A log that lost its last name (another program saved a new version at LOG since it
        // was checked) cannot be given one again.
        if (at(m_names.log, m_snapshot.identity()) == Answer::No)
            throw sharingViolation();
        throw;
    }
    m_snapshot.namesChanged();
}

void ReplacementRun::linkOlderBackup() {
    const ReplacementNames &n = m_names;
    try {
        m_spare = underFreeSpareName(
            n.log, [&](const std::string &path) { m_folder.link(n.backup, path); });
    } catch (const EInOutError &error) {
        // An older backup that may not be linked (one the system protects) is moved aside
        // instead, or refuses that with the system's reason.
        if (error.code() == IoErrorCode::NotSupported)
            throw NoHardLinks{};
        throw error.concerning(n.backup);
    }
}

void ReplacementRun::moveOlderBackup() {
    const ReplacementNames &n = m_names;
    m_spare = asFailureOf(n.backup, [&] {
        return underFreeSpareName(
            n.log, [&](const std::string &path) { m_folder.rename(n.backup, path); });
    });
}

void ReplacementRun::checkCorrected() {
    if (m_folder.identityOf(m_names.corrected) != m_correctedIdentity)
        throw sharingViolation("The corrected log was moved, replaced or deleted by another "
                               "program before it was in place");
}

void ReplacementRun::replaceBackup() {
    asFailureOf(m_names.backup, [&] { m_folder.replace(m_logLink, m_names.backup); });
    m_logLink.clear();
}

void ReplacementRun::moveLog() {
    const ReplacementNames &n = m_names;
    asFailureOf(n.backup, [&] { m_log.moveTo(n.backup); });
    m_snapshot.namesChanged();
    // Where the move goes by name, what it moved is another program's file if that program saved
    // one at LOG since the log was checked: it goes back there.
    if (m_folder.identityOf(n.backup) != m_snapshot.identity()) {
        bestEffort([&] { m_folder.rename(n.backup, n.log); });
        throw sharingViolation();
    }
}

void ReplacementRun::checkLogUnwritten() {
    if (!m_snapshot.unwrittenSince(m_log.stamp()))
        throw sharingViolation();
}

void ReplacementRun::closeLog() {
    // The corrected log stays open, so that no other program may write it once it is in place,
    // before this conversion is done. Nothing was written through the log: a failed close loses
    // nothing.
    m_log.endExclusive();
    m_logOpen = false;
    closeQuietly(m_log);
}

void ReplacementRun::replaceCorrected() {
    m_folder.replace(m_names.corrected, m_names.log);
}

void ReplacementRun::moveCorrected() {
    try {
        m_folder.rename(m_names.corrected, m_names.log);
    } catch (const EInOutError &error) {
        // Another program made a new log at the empty name meanwhile.
        if (error.code() == IoErrorCode::AlreadyExists)
            throw sharingViolation();
        throw;
    }
}

void ReplacementRun::checkClosedLogUnwritten() {
    // Nobody kept the log from being written while it was closed: it must be as it was.
    const std::unique_ptr<File> log = m_folder.openForReading(m_names.backup);
    if (log->identity() != m_snapshot.identity() || !m_snapshot.unwrittenSince(log->stamp()))
        throw sharingViolation();
}

void ReplacementRun::checkCorrectedInPlace() {
    if (m_folder.identityOf(m_names.log) != m_correctedIdentity)
        throw sharingViolation("The corrected log was replaced by another program as it was put "
                               "in place");
}

void ReplacementRun::removeLogName() {
    m_folder.remove(m_names.corrected);
}

void ReplacementRun::removeSpare() {
    if (m_folder.remove(m_spare))
        m_spare.clear();
}

// The exchange keeps what it displaced under the corrected log's name. That must be the log:
// anything else is another program's file, saved at LOG since the log was checked, and goes back
// at once.
void ReplacementRun::exchangeCorrected() {
    const ReplacementNames &n = m_names;
    try {
        m_folder.exchange(n.corrected, n.log);
    } catch (const EInOutError &error) {
        if (error.code() == IoErrorCode::NotSupported)
            throw NoExchange{};
        throw;
    }
    if (m_folder.identityOf(n.corrected) == m_snapshot.identity())
        return;
    bestEffort([&] {
        if (leadsTo(n.log, m_correctedIdentity))
            m_folder.exchange(n.corrected, n.log);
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
    if (m_closesForMoves && took({PlanStep::ReplaceBackup})) {
        // Neither name can be given back otherwise, once the backup's name went to the log.
        m_logOpen = m_correctedOpen = false;
        closeQuietly(m_corrected);
        closeQuietly(m_log);
    }
    for (auto step = m_journal.rbegin(); step != m_journal.rend(); ++step)
        bestEffort([&] { undoStep(*step); });
    bestEffort([&] { m_folder.sync(); });
}

void ReplacementRun::undoStep(PlanStep step) {
    if (const auto action = actionsOf(step).undo)
        (this->*action)();
}

void ReplacementRun::undoLinkLog() {
    if (leadsTo(m_logLink, m_snapshot.identity()) && m_folder.remove(m_logLink))
        m_logLink.clear();
}

void ReplacementRun::undoLinkOlderBackup() {
    const ReplacementNames &n = m_names;
    if (leadsTo(m_spare, n.olderBackup) && leadsTo(n.backup, n.olderBackup) &&
        m_folder.remove(m_spare))
        m_spare.clear();
}

void ReplacementRun::undoMoveOlderBackup() {
    const ReplacementNames &n = m_names;
    if (isFree(n.backup) && leadsTo(m_spare, n.olderBackup)) {
        m_folder.rename(m_spare, n.backup);
        m_spare.clear();
    }
}

void ReplacementRun::undoReplaceBackup() {
    const ReplacementNames &n = m_names;
    const std::optional<FileIdentity> log = m_snapshot.identity();
    // Only once the log is back at its name may the backup's name lose it.
    if (!leadsTo(n.log, log) || !leadsTo(n.backup, log))
        return;
    if (!n.olderBackup) {
        m_folder.remove(n.backup);
    } else if (leadsTo(m_spare, n.olderBackup)) {
        m_folder.replace(m_spare, n.backup);
        m_spare.clear();
    }
}

void ReplacementRun::undoMoveLog() {
    const ReplacementNames &n = m_names;
    if (!isFree(n.log) || !leadsTo(n.backup, m_snapshot.identity()))
        return;
    if (m_logOpen)
        m_log.moveTo(n.log);
    else
        m_folder.rename(n.backup, n.log);
}

void ReplacementRun::undoExchangeCorrected() {
    const ReplacementNames &n = m_names;
    if (!leadsTo(n.log, m_correctedIdentity) || !leadsTo(n.corrected, m_snapshot.identity()))
        return;
    m_folder.exchange(n.corrected, n.log);
    // Another program's file, saved at LOG just now, goes back there.
    if (!leadsTo(n.corrected, m_correctedIdentity))
        m_folder.exchange(n.corrected, n.log);
}

// Without an exchange, the log gets a new second name that replaces the corrected log at LOG.
void ReplacementRun::undoReplaceCorrected() {
    const ReplacementNames &n = m_names;
    const std::optional<FileIdentity> log = m_snapshot.identity();
    if (!leadsTo(n.log, m_correctedIdentity))
        return;
    // The corrected log keeps a name, for another attempt.
    bestEffort([&] {
        if (m_correctedOpen)
            m_corrected.linkTo(n.corrected);
        else
            m_folder.link(n.log, n.corrected);
    });
    const std::string again = underFreeTemporaryName(n.log, [&](const std::string &path) {
        if (m_logOpen)
            m_log.linkTo(path);
        else if (leadsTo(n.backup, log))
            m_folder.link(n.backup, path);
        else
            throw EInOutError::ofCode(IoErrorCode::FileNotFound);
    });
    bestEffort([&] { m_folder.replace(again, n.log); });
    if (!leadsTo(n.log, log))
        m_folder.remove(again);
}

void ReplacementRun::undoMoveCorrected() {
    const ReplacementNames &n = m_names;
    if (leadsTo(n.log, m_correctedIdentity) && isFree(n.corrected))
        m_folder.rename(n.log, n.corrected);
}

ReplacementRun::Answer
ReplacementRun::at(const std::string &path,
                   const std::optional<FileIdentity> &identity) const noexcept {
    if (path.empty() || !identity)
        return Answer::No;
    try {
        return m_folder.identityOf(path) == identity ? Answer::Yes : Answer::No;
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
