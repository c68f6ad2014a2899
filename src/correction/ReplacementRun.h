#pragma once

#include "EInOutError.h"
#include "File.h"
#include "Folder.h"
#include "LogSnapshot.h"
#include "ReplacementPlan.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace zentu {

// The names a conversion works with and the files they should lead to.
struct ReplacementNames {
    std::string log;       // LOG
    std::string backup;    // LOG.old
    std::string corrected; // C: the corrected log's temporary name
    // The older backup at LOG.old, if there is one; a second name of the log itself there was
    // removed before the moves and counts as none.
    std::optional<FileIdentity> olderBackup;
};

// Runs one attempt at a ReplacementPlan in the held folder, with its undo journal: each step is
// written to the journal before it is taken, and a failure of any kind walks the journal
// backwards, undoing each step only where the names still lead to what the step left there. A
// name that leads to a file the conversion did not put there is never replaced or removed: it is
// left alone, and the failure says where the log and the older backup are.
class ReplacementRun {
public:
    // How an attempt ended, but for a failure, which it raises.
    enum class Result {
        Done,      // the corrected log is in place and durable
        Disturbed, // another program wanted the log during the moves: everything was put back
        // The file system turned out unable to do what the plan needs; everything was put back,
        // and the plan is to be chosen again without it.
        NoHardLinks,           // the log cannot be given a second name (or not this log)
        LinkIdentitiesDiffer,  // a second name of the log shows as another file
        NoExchange,            // the system refused to exchange two names
        OlderBackupNotLinkable // the system refused a second name of the older backup
    };

    // log is the open, held log, read as snapshot says; corrected the open corrected log, named
    // names.corrected.
    ReplacementRun(Folder &folder, File &log, File &corrected, ReplacementNames names,
                   LogSnapshot &snapshot);

    // Takes the plan's steps in order. A failure undoes what was done and raises it again; an
    // EInOutError then says where the log and the older backup are when they could not be put
    // back, and which temporary names are left.
    Result run(const ReplacementPlan &plan);

    // Names of the conversion's that could not go: those the tidy-up after a successful run
    // could not remove, or those the undo before another attempt could not take back.
    const std::vector<std::string> &leftBehind() const { return m_leftBehind; }

private:
    // Thrown by a step that finds the file system unable to do what it needs.
    struct Fallback {
        Result result;
    };

    void take(PlanStep step);
    void undoStep(PlanStep step);
    // The steps, one each (see PlanStep).
    void linkLog();
    void linkLogAtBackup();
    void linkOlderBackup();
    void moveOlderBackup();
    void checkCorrected();
    void exchangeBackup();
    void checkBackup();
    void replaceBackup();
    void moveLogLinkToBackup();
    void moveLog();
    void checkLogUnwritten();
    void closeLog();
    void checkLogInPlace();
    void exchangeCorrected();
    void replaceCorrected();
    void moveCorrected();
    void checkClosedLogUnwritten();
    void checkCorrectedInPlace();
    void removeLogName();
    void removeSpare();
    // Their undoing: each changes a name only where it still leads to what the step left there.
    void undoLinkLog();
    void undoLinkLogAtBackup();
    void undoLinkOlderBackup();
    void undoMoveOlderBackup();
    void undoExchangeBackup();
    void undoReplaceBackup();
    void undoMoveLogLinkToBackup();
    void undoMoveLog();
    void undoExchangeCorrected();
    void undoReplaceCorrected();
    void undoMoveCorrected();
    // Asks whether another program wanted the log meanwhile, and lets it go. False when one did
    // and everything was put back.
    bool letGo();
    // Undoes the journal, last step first, and keeps it for the failure's report; never throws.
    void undo() noexcept;
    // Checks that path, a second name of the log just made, shows as the log, and sets shown to
    // what it shows.
    void checkSecondName(const std::string &path, std::optional<FileIdentity> &shown);
    // Where a failure to give the log a second name (at, for a name of its own) leaves the
    // plan: a log that cannot be linked is moved instead.
    void failedLinkOfLog(const EInOutError &failure, const std::string &at);
    // Whether path leads to the file of that identity, as far as the system can tell.
    enum class Answer { Yes, No, Unknown };
    Answer at(const std::string &path, const std::optional<FileIdentity> &identity) const noexcept;
    // True when path leads to the file of that identity; false when it does not or the system
    // cannot tell.
    bool leadsTo(const std::string &path,
                 const std::optional<FileIdentity> &identity) const noexcept;
    // True when nothing is at the name itself.
    bool isFree(const std::string &path) const noexcept;
    // Removes path if it still leads to the file of that identity; notes it as left behind when
    // it is there but could not go or leads elsewhere.
    void removeIfLeadsTo(const std::string &path, const std::optional<FileIdentity> &identity);
    // The names of the conversion's that are there and should not be: the ones noted, a second
    // name of the log, a spare name of the older backup.
    std::vector<std::string> leftNames() const;
    // True when the journal holds one of these steps.
    bool took(std::initializer_list<PlanStep> steps) const;
    // The failure, raised with where the log and the older backup are if not at their names,
    // and the temporary names that are left.
    [[noreturn]] void raise(const EInOutError &failure) const;

    Folder &m_folder;
    File &m_log;
    File &m_corrected;
    ReplacementNames m_names;
    LogSnapshot &m_snapshot;
    FileIdentity m_correctedIdentity;
    std::string m_logLink;                      // L, while it is a name of the log
    std::optional<FileIdentity> m_logLinkShown; // what L showed when it was made
    std::optional<FileIdentity> m_backupShown;  // what LOG.old showed when the log was linked there
    std::string m_spare;                        // S, while it is a name of the older backup
    bool m_closesForMoves = false; // the plan closes the log: a move cannot replace an open file
    std::vector<PlanStep> m_journal;
    std::vector<std::string> m_leftBehind;
};

} // namespace zentu
