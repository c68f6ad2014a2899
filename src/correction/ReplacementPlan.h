#pragma once

#include "FileSystemCapabilities.h"

#include <string>
#include <vector>

namespace zentu {

// One step of the name changes that put a corrected log in place of the log and keep the log as
// its backup. The names: LOG, the log's path; LOG.old, its backup; C, the corrected log's
// temporary name (LOG.~XY); L, a second name of the log (LOG.~XY); S, a spare name of the older
// backup (LOG.~-X).
enum class PlanStep {
    LinkLog,                 // the log gets the second name L
    LinkOlderBackup,         // the older backup gets the spare name S
    MoveOlderBackup,         // the older backup moves from LOG.old to S
    SyncFolder,              // the folder's entries are made durable
    CheckCorrected,          // C still leads to the corrected log
    ReplaceBackup,           // L replaces LOG.old: the log has both names, the older backup S only
    MoveLog,                 // the log moves from LOG to LOG.old
    CheckLogUnwritten,       // nobody wrote the log since it was read
    CloseLog,                // the log is closed, as the next move cannot replace an open file
    ExchangeCorrected,       // C and LOG swap: LOG leads to the corrected log, C to the log
    ReplaceCorrected,        // C replaces LOG
    MoveCorrected,           // C moves to LOG, which is free
    CheckClosedLogUnwritten, // LOG.old, opened again, is the log as it was read
    CheckCorrectedInPlace,   // LOG leads to the corrected log
    EndExclusive,            // the log is let go; nobody may have tried to open it meanwhile
    RemoveLogName,           // C, a name of the log since the exchange, goes
    RemoveSpare,             // S goes
};

// The steps of one attempt at the name changes, chosen once from what the file system can do
// and run in order by one loop. Every step before EndExclusive is undone when a later one
// fails; the steps after it only tidy up, and what they leave the next conversion removes.
//
// Why the steps are safe at every instant, a kill or a power cut included:
//  - LOG leads to the log as it was or to the finished corrected log, never to nothing, as long
//    as the file system has hard links; without them only between MoveLog and MoveCorrected,
//    with the log at LOG.old.
//  - Every move that depends on an earlier one follows a SyncFolder, so that the disk never
//    holds a later name change without the earlier.
//  - The older backup has a name at every instant: LOG.old, S, or both.
//  - With an exchange, the step that puts the corrected log at LOG keeps what it displaced under
//    C: if that is not the log (another program saved a new version at LOG meanwhile), the
//    exchange is undone at once and that program's file is at LOG again. Without an exchange, a
//    program that replaces LOG between CheckLogUnwritten and the move loses its version to the
//    corrected log; the window is one system call wide.
class ReplacementPlan {
public:
    // The plan for a file system with these capabilities, where hardLinks says whether the log
    // could be given a second name; hasOlderBackup says whether LOG.old holds an older backup.
    static ReplacementPlan choose(const FileSystemCapabilities &capabilities, bool hasOlderBackup);

    const std::vector<PlanStep> &steps() const { return m_steps; }
    // The plan as text, one numbered step a line, as the architecture notes show it.
    std::string text() const;

    // What a step does, in a few words.
    static const char *describe(PlanStep step);

private:
    std::vector<PlanStep> m_steps;
};

} // namespace zentu
