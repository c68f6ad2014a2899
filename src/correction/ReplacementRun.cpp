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

// The refusal of a conversion that another program got in the way of: code 32, with words of its
// own after the code's message where they tell more.
EInOutError anotherProgramsDoing(const std::string &words = {}) {
    if (words.empty())
        return EInOutError::ofCode(IoErrorCode::SharingViolation);
    return EInOutError::inOwnWords(IoErrorCode::SharingViolation,
                                   EInOutError::messageForCode(IoErrorCode::SharingViolation) +
                                       ": " + words);
}

// A name that a step found taken although it was free when looked at is another program's.
template <typename Call>
void atFreeName(const std::string &path, Call call) {
    try {
        call();
    } catch (const EInOutError &error) {
        if (error.code() == IoErrorCode::AlreadyExists)
            throw anotherProgramsDoing();
        throw error.concerning(path);
    }
}

} // namespace

ReplacementRun::ReplacementRun(Folder &folder, File &log, File &corrected, ReplacementNames names,
                               LogSnapshot &snapshot)
    : m_folder(folder), m_log(log), m_corrected(corrected), m_names(std::move(names)),
      m_snapshot(snapshot) {}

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

bool ReplacementRun::leadsTo(const std::string &path,
                             const std::optional<FileIdentity> &identity) const noexcept {
    return at(path, identity) == Answer::Yes;
}

bool ReplacementRun::isFree(const std::string &path) const noexcept {
    return !m_folder.identityOfName(path);
}

bool ReplacementRun::took(std::initializer_list<PlanStep> steps) const {
    return std::any_of(m_journal.begin(), m_journal.end(), [&](PlanStep taken) {
        return std::find(steps.begin(), steps.end(), taken) != steps.end();
    });
}

std::vector<std::string> ReplacementRun::leftNames() const {
    std::vector<std::string> left = m_leftBehind;
    for (const std::string &path : {m_logLink, m_spare}) {
        if (!path.empty() && !isFree(path) &&
            std::find(left.begin(), left.end(), path) == left.end())
            left.push_back(path);
    }
    return left;
}

ReplacementRun::Result ReplacementRun::run(const ReplacementPlan &plan) {
    m_journal.clear();
    m_leftBehind.clear();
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
            if (!letGo()) {
                m_leftBehind = leftNames();
                return Result::Disturbed;
            }
            letGone = true;
            continue;
        }
        m_journal.push_back(step);
        try {
            take(step);
        } catch (const Fallback &fallback) {
            undo();
            m_leftBehind = leftNames();
            return fallback.result;
        } catch (const EInOutError &failure) {
            undo();
            raise(failure);
        } catch (...) {
            // Whatever it was (no memory, no random numbers for a name), nothing may stay half
            // done.
            undo();
            throw;
        }
    }
    return Result::Done;
}

void ReplacementRun::take(PlanStep step) {
    switch (step) {
    case PlanStep::LinkLog:
        return linkLog();
    case PlanStep::LinkLogAtBackup:
        return linkLogAtBackup();
    case PlanStep::LinkOlderBackup:
        return linkOlderBackup();
    case PlanStep::MoveOlderBackup:
        return moveOlderBackup();
    case PlanStep::SyncFolder:
        return m_folder.sync();
    case PlanStep::CheckCorrected:
        return checkCorrected();
    case PlanStep::ExchangeBackup:
        return exchangeBackup();
    case PlanStep::CheckBackup:
        return checkBackup();
    case PlanStep::ReplaceBackup:
        return replaceBackup();
    case PlanStep::MoveLogLinkToBackup:
        return moveLogLinkToBackup();
    case PlanStep::MoveLog:
        return moveLog();
    case PlanStep::CheckLogUnwritten:
        return checkLogUnwritten();
    case PlanStep::CloseLog:
        return closeLog();
    case PlanStep::CheckLogInPlace:
        return checkLogInPlace();
    case PlanStep::ExchangeCorrected:
        return exchangeCorrected();
    case PlanStep::ReplaceCorrected:
        return replaceCorrected();
    case PlanStep::MoveCorrected:
        return moveCorrected();
    case PlanStep::CheckClosedLogUnwritten:
        return checkClosedLogUnwritten();
    case PlanStep::CheckCorrectedInPlace:
        return checkCorrectedInPlace();
    case PlanStep::EndExclusive:
        return; // the run's own (see letGo)
    case PlanStep::RemoveLogName:
        return removeLogName();
    case PlanStep::RemoveSpare:
        return removeSpare();
    }
}

// Nothing to undo for a check, a sync, or a step after the log was let go.
void ReplacementRun::undoStep(PlanStep step) {
    switch (step) {
    case PlanStep::LinkLog:
        return undoLinkLog();
    case PlanStep::LinkLogAtBackup:
        return undoLinkLogAtBackup();
    case PlanStep::LinkOlderBackup:
        return undoLinkOlderBackup();
    case PlanStep::MoveOlderBackup:
        return undoMoveOlderBackup();
    case PlanStep::ExchangeBackup:
        return undoExchangeBackup();
    case PlanStep::ReplaceBackup:
        return undoReplaceBackup();
    case PlanStep::MoveLogLinkToBackup:
        return undoMoveLogLinkToBackup();
    case PlanStep::MoveLog:
        return undoMoveLog();
    case PlanStep::ExchangeCorrected:
        return undoExchangeCorrected();
    case PlanStep::ReplaceCorrected:
        return undoReplaceCorrected();
    case PlanStep::MoveCorrected:
        return undoMoveCorrected();
    case PlanStep::SyncFolder:
    case PlanStep::CheckCorrected:
    case PlanStep::CheckBackup:
    case PlanStep::CheckLogUnwritten:
    case PlanStep::CloseLog:
    case PlanStep::CheckLogInPlace:
    case PlanStep::CheckClosedLogUnwritten:
    case PlanStep::CheckCorrectedInPlace:
    case PlanStep::EndExclusive:
    case PlanStep::RemoveLogName:
    case PlanStep::RemoveSpare:
        return;
    }
}

void ReplacementRun::failedLinkOfLog(const EInOutError &failure, const std::string &at) {
    // A file system without hard links (FAT through the kernel says "not permitted" for every
    // link), or one that refuses them for this log (a set-ID file of another user's where hard
    // links are protected): the log is moved instead.
    if (failure.code() == IoErrorCode::NotSupported || failure.code() == IoErrorCode::AccessDenied)
        throw Fallback{Result::NoHardLinks};
    // A log that lost its last name (another program saved a new version at LOG since it was
    // checked) cannot be given one again; a backup path taken meanwhile is another program's.
    if (failure.code() == IoErrorCode::AlreadyExists ||
        this->at(m_names.log, m_snapshot.identity()) == Answer::No)
        throw anotherProgramsDoing();
    throw failure.concerning(at);
}

// The first second name a conversion makes tells whether two names of one file show as one. A
// name that shows as another file but has the log's size and times is the log (sshfs numbers
// names, not files): the plan that moves the log is chosen, and the name goes by what it shows.
// One that differs is another program's file, put there just now, and stays.
void ReplacementRun::checkSecondName(const std::string &path, std::optional<FileIdentity> &shown) {
    // What the name must show; the undo looks again before it takes the name away.
    shown = m_snapshot.identity();
    const std::optional<FileIdentity> now = m_folder.identityOf(path);
    if (now == m_snapshot.identity())
        return;
    if (now && LogSnapshot::looksLikeLogAt(m_folder, path, m_log)) {
        shown = now;
        throw Fallback{Result::LinkIdentitiesDiffer};
    }
    throw anotherProgramsDoing();
}

void ReplacementRun::linkLog() {
    try {
        m_logLink = underFreeTemporaryName(m_names.log,
                                           [&](const std::string &path) { m_log.linkTo(path); });
    } catch (const EInOutError &error) {
        if (error.code() == IoErrorCode::AlreadyExists)
            throw;
        failedLinkOfLog(error, {});
    }
    m_snapshot.namesChanged();
    checkSecondName(m_logLink, m_logLinkShown);
}

void ReplacementRun::linkLogAtBackup() {
    try {
        m_log.linkTo(m_names.backup);
    } catch (const EInOutError &error) {
        failedLinkOfLog(error, m_names.backup);
    }
    m_snapshot.namesChanged();
    checkSecondName(m_names.backup, m_backupShown);
}

void ReplacementRun::linkOlderBackup() {
    const ReplacementNames &n = m_names;
    try {
        m_spare = underFreeSpareName(
            n.log, [&](const std::string &path) { m_folder.link(n.backup, path); });
    } catch (const EInOutError &error) {
        // An older backup that may not be linked (one the system protects, or one with as many
        // names as it may have) is moved aside instead.
        if (error.code() == IoErrorCode::AccessDenied ||
            error.code() == IoErrorCode::NotSupported || error.code() == IoErrorCode::TooManyLinks)
            throw Fallback{Result::OlderBackupNotLinkable};
        throw error.concerning(n.backup);
    }
}

void ReplacementRun::moveOlderBackup() {
    const ReplacementNames &n = m_names;
    m_spare = asFailureOf(n.backup, [&] {
        return underFreeSpareName(
            n.log, [&](const std::string &path) { m_folder.rename(n.backup, path); });
    });
    // What the move took is another program's file if that program saved one at LOG.old since
    // the backup was looked at: it goes back there.
    if (m_folder.identityOf(m_spare) != n.olderBackup) {
        bestEffort([&] {
            m_folder.rename(m_spare, n.backup);
            m_spare.clear();
        });
        throw anotherProgramsDoing();
    }
}

void ReplacementRun::checkCorrected() {
    if (m_folder.identityOf(m_names.corrected) != m_correctedIdentity)
        throw anotherProgramsDoing("the corrected log was moved, replaced or deleted by another "
                                   "program before it was in place");
}

// The exchange keeps what it displaced under L. That must be the older backup: anything else is
// another program's file, saved at LOG.old since it was looked at, and goes back at once by the
// same exchange, as long as LOG.old still holds the log. A file saved at LOG.old after the
// exchange stays where it was saved.
void ReplacementRun::exchangeBackup() {
    const ReplacementNames &n = m_names;
    if (m_folder.identityOf(m_logLink) != m_snapshot.identity())
        throw anotherProgramsDoing();
    try {
        m_folder.exchange(m_logLink, n.backup);
    } catch (const EInOutError &error) {
        if (error.code() == IoErrorCode::NotSupported)
            throw Fallback{Result::NoExchange};
        throw error.concerning(n.backup);
    }
    m_spare = std::exchange(m_logLink, {});
    // What was displaced first, at once; then what was put at LOG.old.
    const bool displacedOlderBackup = m_folder.identityOf(m_spare) == n.olderBackup;
    const bool logAtBackup = m_folder.identityOf(n.backup) == m_snapshot.identity();
    if (displacedOlderBackup && logAtBackup)
        return;
    if (logAtBackup && !displacedOlderBackup) {
        bestEffort([&] {
            m_folder.exchange(m_spare, n.backup);
            m_logLink = std::exchange(m_spare, {});
        });
    }
    throw anotherProgramsDoing();
}

// Right before the step that replaces LOG.old by L: both still lead where they should.
void ReplacementRun::checkBackup() {
    if (m_folder.identityOf(m_names.backup) != m_names.olderBackup ||
        m_folder.identityOf(m_logLink) != m_snapshot.identity())
        throw anotherProgramsDoing();
}

void ReplacementRun::replaceBackup() {
    asFailureOf(m_names.backup, [&] { m_folder.replace(m_logLink, m_names.backup); });
    m_logLink.clear();
    // What went to LOG.old is another program's file if it saved one at L in the one call since
    // the look: the older backup is still at S, and the log at LOG.
    if (m_folder.identityOf(m_names.backup) != m_snapshot.identity())
        throw anotherProgramsDoing();
}

void ReplacementRun::moveLogLinkToBackup() {
    if (m_folder.identityOf(m_logLink) != m_snapshot.identity())
        throw anotherProgramsDoing();
    atFreeName(m_names.backup, [&] { m_folder.rename(m_logLink, m_names.backup); });
    m_logLink.clear();
    if (m_folder.identityOf(m_names.backup) != m_snapshot.identity())
        throw anotherProgramsDoing();
}

void ReplacementRun::moveLog() {
    const ReplacementNames &n = m_names;
    // Unwritten up to the move, which may give the log a modification time of its own.
    checkLogUnwritten();
    atFreeName(n.backup, [&] { m_log.moveTo(n.backup); });
    m_snapshot.moved(m_log.stamp());
    // Where the move goes by name, what it moved is another program's file if that program saved
    // one at LOG since the log was checked: it goes back there.
    if (m_folder.identityOf(n.backup) != m_snapshot.identity()) {
        bestEffort([&] { m_folder.rename(n.backup, n.log); });
        throw anotherProgramsDoing();
    }
}

void ReplacementRun::checkLogUnwritten() {
    if (!m_snapshot.unwrittenSince(m_log.stamp()))
        throw anotherProgramsDoing();
}

void ReplacementRun::closeLog() {
    // The corrected log stays open, so that no other program may write it once it is in place,
    // before this conversion is done. Nothing was written through the log: a failed close loses
    // nothing.
    m_log.endExclusive();
    closeQuietly(m_log);
}

// Right before the step that replaces LOG by C: C must still hold the corrected log, LOG.old the
// log as well, and LOG the log, a new version saved there up to here is seen; the looks at the
// two names of the log come last.
void ReplacementRun::checkLogInPlace() {
    checkCorrected();
    if (m_folder.identityOf(m_names.backup) != m_snapshot.identity() ||
        m_folder.identityOf(m_names.log) != m_snapshot.identity())
        throw anotherProgramsDoing();
}

// The exchange keeps what it displaced under C. That must be the log: anything else is another
// program's file, saved at LOG since the log was checked, and goes back at once by the same
// exchange, as long as LOG still holds the corrected log. A file saved at LOG after the exchange
// stays where it was saved.
void ReplacementRun::exchangeCorrected() {
    const ReplacementNames &n = m_names;
    checkCorrected();
    try {
        m_folder.exchange(n.corrected, n.log);
    } catch (const EInOutError &error) {
        if (error.code() == IoErrorCode::NotSupported)
            throw Fallback{Result::NoExchange};
        throw;
    }
    // What was displaced first, at once; then what was put at LOG.
    const bool displacedLog = m_folder.identityOf(n.corrected) == m_snapshot.identity();
    const bool correctedInPlace = m_folder.identityOf(n.log) == m_correctedIdentity;
    if (displacedLog && correctedInPlace)
        return;
    if (correctedInPlace && !displacedLog)
        bestEffort([&] { m_folder.exchange(n.corrected, n.log); });
    throw anotherProgramsDoing();
}

void ReplacementRun::replaceCorrected() {
    m_folder.replace(m_names.corrected, m_names.log);
}

void ReplacementRun::moveCorrected() {
    // Another program made a new log at the empty name meanwhile: refused.
    atFreeName({}, [&] { m_folder.rename(m_names.corrected, m_names.log); });
}

void ReplacementRun::checkClosedLogUnwritten() {
    // Nobody kept the log from being written while it was closed: it must be as it was.
    const std::unique_ptr<File> log = m_folder.openForReading(m_names.backup);
    if (log->identity() != m_snapshot.identity() || !m_snapshot.unwrittenSince(log->stamp()))
        throw anotherProgramsDoing();
}

// The last look before the log is let go: "All right!" only with the corrected log at LOG and
// the log at LOG.old.
void ReplacementRun::checkCorrectedInPlace() {
    if (m_folder.identityOf(m_names.log) != m_correctedIdentity)
        throw anotherProgramsDoing(
            "the corrected log was replaced by another program as it was put in place");
    if (m_folder.identityOf(m_names.backup) != m_snapshot.identity())
        throw anotherProgramsDoing();
}

void ReplacementRun::removeIfLeadsTo(const std::string &path,
                                     const std::optional<FileIdentity> &identity) {
    if (path.empty())
        return;
    const Answer answer = at(path, identity);
    if (answer == Answer::Yes ? !m_folder.remove(path) : answer == Answer::Unknown || !isFree(path))
        m_leftBehind.push_back(path);
}

// Only while LOG.old still holds the log as well: one that another program saved over since the
// last look leaves the log at C, told.
void ReplacementRun::removeLogName() {
    const std::string &name = m_names.corrected;
    const std::optional<FileIdentity> log = m_snapshot.identity();
    // The look at C comes last, right before the removal; a save over LOG.old after the last
    // look before the log was let go replaces the backup, which is that program's to do.
    if (leadsTo(m_names.backup, log) && at(name, log) == Answer::Yes && m_folder.remove(name))
        return;
    if (!isFree(name))
        m_leftBehind.push_back(name);
}

void ReplacementRun::removeSpare() {
    removeIfLeadsTo(m_spare, m_names.olderBackup);
}

bool ReplacementRun::letGo() {
    // A log closed for the last move was checked by its stamp instead.
    if (!m_log.isOpen())
        return true;
    // While the access holds, a program that wants the log for writing waits: the undo is done
    // before it gets in, so that it never finds the log away from its name.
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
        raise(anotherProgramsDoing());
    return false;
}

void ReplacementRun::undo() noexcept {
    if (m_closesForMoves && took({PlanStep::ReplaceBackup})) {
        // Neither name can be given back otherwise, once the backup's name went to the log.
        closeQuietly(m_corrected);
        closeQuietly(m_log);
    }
    for (auto step = m_journal.rbegin(); step != m_journal.rend(); ++step)
        bestEffort([&] { undoStep(*step); });
    bestEffort([&] { m_folder.sync(); });
}

void ReplacementRun::undoLinkLog() {
    // A second name goes only while the log has its first; that look comes last, right before.
    const std::optional<FileIdentity> log = m_snapshot.identity();
    if (leadsTo(m_logLink, m_logLinkShown) &&
        (leadsTo(m_names.log, log) || leadsTo(m_names.backup, log)) && m_folder.remove(m_logLink))
        m_logLink.clear();
}

void ReplacementRun::undoLinkLogAtBackup() {
    const ReplacementNames &n = m_names;
    // Only while the log is at its own name may the backup's name lose it; that look comes last,
    // right before, as a new version saved at LOG is the likeliest change of all.
    if (leadsTo(n.backup, m_backupShown) && leadsTo(n.log, m_snapshot.identity()))
        m_folder.remove(n.backup);
}

void ReplacementRun::undoLinkOlderBackup() {
    const ReplacementNames &n = m_names;
    // S is only a second name of whatever LOG.old holds.
    if (m_spare.empty())
        return;
    const std::optional<FileIdentity> spare = m_folder.identityOf(m_spare);
    if (spare && spare == m_folder.identityOf(n.backup) && m_folder.remove(m_spare))
        m_spare.clear();
}

void ReplacementRun::undoMoveOlderBackup() {
    const ReplacementNames &n = m_names;
    if (isFree(n.backup) && leadsTo(m_spare, n.olderBackup)) {
        m_folder.rename(m_spare, n.backup);
        m_spare.clear();
    }
}

void ReplacementRun::undoExchangeBackup() {
    const ReplacementNames &n = m_names;
    const std::optional<FileIdentity> log = m_snapshot.identity();
    // Only once the log is back at its name may the backup's name lose it, and only while S
    // holds what the exchange displaced: a file another program saved there since stays.
    if (m_spare.empty() || !leadsTo(n.log, log) || !leadsTo(n.backup, log) ||
        !leadsTo(m_spare, n.olderBackup))
        return;
    m_folder.exchange(m_spare, n.backup);
    // Another program's file, put at either name just now, goes back where it was.
    if (!leadsTo(m_spare, log)) {
        m_folder.exchange(m_spare, n.backup);
        return;
    }
    m_logLink = std::exchange(m_spare, {});
}

void ReplacementRun::undoReplaceBackup() {
    const ReplacementNames &n = m_names;
    const std::optional<FileIdentity> log = m_snapshot.identity();
    // Only once the log is back at its name may the backup's name lose it.
    if (!leadsTo(n.log, log) || !leadsTo(n.backup, log) || !leadsTo(m_spare, n.olderBackup))
        return;
    m_folder.replace(m_spare, n.backup);
    m_spare.clear();
}

void ReplacementRun::undoMoveLogLinkToBackup() {
    const ReplacementNames &n = m_names;
    const std::optional<FileIdentity> log = m_snapshot.identity();
    if (leadsTo(n.log, log) && leadsTo(n.backup, log))
        m_folder.remove(n.backup);
}

void ReplacementRun::undoMoveLog() {
    const ReplacementNames &n = m_names;
    if (!isFree(n.log) || !leadsTo(n.backup, m_snapshot.identity()))
        return;
    if (m_log.isOpen())
        m_log.moveTo(n.log);
    else
        m_folder.rename(n.backup, n.log);
}

void ReplacementRun::undoExchangeCorrected() {
    const ReplacementNames &n = m_names;
    // Only while LOG holds the corrected log and C the log the exchange displaced: a file
    // another program saved at either since stays, and the failure says where the log is.
    if (!leadsTo(n.log, m_correctedIdentity) || !leadsTo(n.corrected, m_snapshot.identity()))
        return;
    m_folder.exchange(n.corrected, n.log);
    // Another program's file, put at either name just now, goes back where it was.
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
        if (m_corrected.isOpen())
            m_corrected.linkTo(n.corrected);
        else
            m_folder.link(n.log, n.corrected);
    });
    const std::string again = underFreeTemporaryName(n.log, [&](const std::string &path) {
        if (m_log.isOpen())
            m_log.linkTo(path);
        else if (leadsTo(n.backup, log))
            m_folder.link(n.backup, path);
        else
            throw EInOutError::ofCode(IoErrorCode::FileNotFound);
    });
    // The one look right before the replace: the corrected log is still at LOG.
    bestEffort([&] {
        if (leadsTo(n.log, m_correctedIdentity))
            m_folder.replace(again, n.log);
    });
    if (!leadsTo(n.log, log) && leadsTo(again, log))
        m_folder.remove(again);
}

void ReplacementRun::undoMoveCorrected() {
    const ReplacementNames &n = m_names;
    if (leadsTo(n.log, m_correctedIdentity) && isFree(n.corrected))
        m_folder.rename(n.log, n.corrected);
}

void ReplacementRun::raise(const EInOutError &failure) const {
    const ReplacementNames &n = m_names;
    const std::optional<FileIdentity> log = m_snapshot.identity();
    // Where the files are is asked of the file system rather than taken from the steps: a move
    // may have been done although it reported a failure, and another program may have changed
    // a name meanwhile. Only where the system cannot tell is the place the steps left a file
    // given instead.
    EInOutError told = failure;
    bool spareTold = false;
    if (n.olderBackup && !m_spare.empty() && at(n.backup, n.olderBackup) != Answer::Yes &&
        at(m_spare, n.olderBackup) != Answer::No) {
        told = told.withOlderBackupNowAt(m_spare);
        spareTold = true;
    }
    std::string logAt;
    if (at(n.log, log) != Answer::Yes) {
        for (const std::string &path : {n.backup, m_logLink, n.corrected}) {
            if (at(path, log) == Answer::Yes) {
                logAt = path;
                break;
            }
        }
        // A second name that shows as another file (sshfs) is known by the log's size and time.
        if (logAt.empty() && !m_logLink.empty() && !isFree(m_logLink) &&
            LogSnapshot::looksLikeLogAt(m_folder, m_logLink, m_log))
            logAt = m_logLink;
        // Where nothing answers, the log is where the steps left it: at the backup path.
        if (logAt.empty() && at(n.backup, log) == Answer::Unknown &&
            took({PlanStep::MoveLog, PlanStep::ReplaceCorrected, PlanStep::ExchangeCorrected,
                  PlanStep::MoveCorrected}))
            logAt = n.backup;
        if (!logAt.empty())
            told = told.withLogNowAt(logAt);
    }
    // A second name of the log, or of the older backup, that could not go again, and those an
    // earlier attempt left.
    for (const std::string &path : leftNames())
        if (path != logAt && !(spareTold && path == m_spare))
            told = told.withLeftAt(path);
    throw told;
}

} // namespace zentu
