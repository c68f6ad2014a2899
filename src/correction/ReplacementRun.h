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
    // removed before the moves (backupIsLog) and counts as none.
    std::optional<FileIdentity> olderBackup;
};

// Raised by an attempt whose log could not be given a second name: the file system has no hard
// links for it, and the moves are to be made one after the other instead. Nothing was changed.
struct NoHardLinks {};

// Raised by an attempt whose file system refused the exchange of two names (some network and
// FUSE file systems): everything was put back, and the corrected log is to be put in place by
// replacing the log's name instead.
struct NoExchange {};

// Runs one attempt at a ReplacementPlan, with its undo journal: each step is written to the
// journal before it is taken, and a failure walks the journal backwards, undoing each step only
// where the names still lead to what the step left there. A name that leads to a file the
// conversion did not put there is never replaced: it is left alone, and the failure says where
// the log and the older backup are.
class ReplacementRun {
public:
    // log is the open, held log, read as snapshot says; corrected the open corrected log, named
    // names.corrected.
    ReplacementRun(Folder &folder, File &log, File &corrected, ReplacementNames names,
                   LogSnapshot &snapshot);

    // Takes the plan's steps in order. True when the corrected log is in place and durable.
    // False when another program wanted the log during the moves and everything was put back,
    // so that the caller may try again. A failure undoes what was done and raises, saying where
    // the log and the older backup are when they could not be put back; NoHardLinks where the
    // plan's first link is not supported, NoExchange where the exchange is not.
    bool run(const ReplacementPlan &plan);

    // False once the run closed the log (see PlanStep::CloseLog).
    bool logOpen() const { return m_logOpen; }

private:
    // What a step does, and what undoes it; either may be none.
    struct StepActions {
        PlanStep step;
        void (ReplacementRun::*take)();
        void (ReplacementRun::*undo)();
    };
    static const StepActions &actionsOf(PlanStep step);

    void take(PlanStep step);
    // The steps, one each (see PlanStep).
    void linkLog();
    void linkOlderBackup();
    void moveOlderBackup();
    void checkCorrected();
    void replaceBackup();
    void moveLog();
    void checkLogUnwritten();
    void closeLog();
    void exchangeCorrected();
    void replaceCorrected();
    void moveCorrected();
    void checkClosedLogUnwritten();
    void checkCorrectedInPlace();
    void removeLogName();
    void removeSpare();
    // Their undoing: each changes a name only where it still leads to what the step left there.
    void undoLinkLog();
    void undoLinkOlderBackup();
    void undoMoveOlderBackup();
    void undoReplaceBackup();
    void undoMoveLog();
    void undoExchangeCorrected();
    void undoReplaceCorrected();
    void undoMoveCorrected();
    // Asks whether another program wanted the log meanwhile, and lets it go. False when one did
    // and everything was put back.
    bool letGo();
    // Undoes the journal, last step first, and keeps it for the failure's report; never throws.
    void undo() noexcept;
    void undoStep(PlanStep step);
    // Whether path leads to the file of that identity, as far as the system can tell.
    enum class Answer { Yes, No, Unknown };
    Answer at(const std::string &path, const std::optional<FileIdentity> &identity) const noexcept;
    // True when the journal holds one of these steps.
    bool took(std::initializer_list<PlanStep> steps) const;
    // The failure, raised with where the log and the older backup are if not at their names.
    [[noreturn]] void raise(const EInOutError &failure) const;
    // True when path leads to the file of that identity; false when it does not or the system
    // cannot tell.
    bool leadsTo(const std::string &path,
                 const std::optional<FileIdentity> &identity) const noexcept;
    bool isFree(const std::string &path) const noexcept;
    void syncFolder();

    Folder &m_folder;
    File &m_log;
    File &m_corrected;
    ReplacementNames m_names;
    LogSnapshot &m_snapshot;
    FileIdentity m_correctedIdentity;
    std::string m_logLink; // L, while it is a name of its own
    std::string m_spare;   // S, while it is a name of the older backup
    bool m_logOpen = true;
    bool m_correctedOpen = true;
    bool m_closesForMoves = false; // the plan closes the log: a move cannot replace an open file
    std::vector<PlanStep> m_journal;
};

} // namespace zentu
