#pragma once

#include "FileSystemCapabilities.h"

#include <string>
#include <vector>

namespace zentu {

// One step of the name changes that put a corrected log in place of the log and keep the log as
// its backup. The names: LOG, the log's path; LOG.old, its backup; C, the corrected log's
// temporary name (LOG.~XY); L, a second name of the log (LOG.~XY); S, a spare name of the older
// backup (LOG.~-X, or L's name once an exchange has put the older backup there).
enum class PlanStep {
    LinkLog,                 // the log gets the second name L, which must show as the log
    LinkLogAtBackup,         // the log gets the free name LOG.old, which must show as the log
    LinkOlderBackup,         // the older backup gets the spare name S
    MoveOlderBackup,         // the older backup moves from LOG.old to S, which must show as it
    SyncFolder,              // the folder's entries are made durable
    CheckCorrected,          // C still leads to the corrected log
    ExchangeBackup,          // L and LOG.old swap; L, the older backup's name now, is S
    CheckBackup,             // LOG.old still leads to the older backup
    ReplaceBackup,           // L replaces LOG.old: the log has both names, the older backup S only
    MoveLogLinkToBackup,     // L moves to LOG.old, which is free
    MoveLog,                 // the log moves from LOG to LOG.old, which is free
    CheckLogUnwritten,       // nobody wrote the log since it was read
    CloseLog,                // the log is closed, as the next move cannot replace an open file
    CheckLogInPlace,         // LOG still leads to the log
    ExchangeCorrected,       // C and LOG swap: LOG leads to the corrected log, C to the log
    ReplaceCorrected,        // C replaces LOG
    MoveCorrected,           // C moves to LOG, which is free
    CheckClosedLogUnwritten, // LOG.old, opened again, is the log as it was read
    CheckCorrectedInPlace,   // LOG leads to the corrected log
    EndExclusive,            // the log is let go; nobody may have tried to open it meanwhile
    RemoveLogName,           // C, a name of the log since the exchange, goes
    RemoveSpare,             // S goes
};

// How many steps there are, for tables indexed by step.
inline constexpr std::size_t PlanStepCount = static_cast<std::size_t>(PlanStep::RemoveSpare) + 1;

// What a plan is chosen from: what the file system can do, as far as the conversion knows by
// now, and what the backup path holds.
struct PlanFacts {
    FileSystemCapabilities capabilities;
    // LOG.old holds an older backup (not a second name of the log).
    bool hasOlderBackup = false;
    // The older backup may be given a second name: the system refused none yet (it refuses a
    // link of a file of another user's where hard links are protected, or of a file with as many
    // names as it may have).
    bool olderBackupLinks = true;

    friend bool operator==(const PlanFacts &, const PlanFacts &) = default;
};

// The steps of one attempt at the name changes, chosen once from the facts and run in order by
// one loop. Every step before EndExclusive is undone when a later one fails; the steps after it
// only tidy up, and what they leave the next conversion removes.
//
// Why the steps are safe at every instant, a kill or a power cut included:
//  - LOG leads to the log as it was or to the finished corrected log, never to nothing, as long
//    as the file system has hard links that show as one file; without them (FAT, exFAT, sshfs)
//    only between MoveLog and MoveCorrected, with the log at LOG.old.
//  - Every move that depends on an earlier one follows a SyncFolder, so that the disk never
//    holds a later name change without the earlier.
//  - The older backup has a name at every instant: LOG.old, S, or both.
//  - No step puts a file over a name, or takes a name away, that leads to a file the steps did
//    not put there. Where the system can exchange two names, LOG.old and LOG are replaced by an
//    exchange, and the step looks at what it displaced: anything but what it must have been is
//    another program's file, saved there meanwhile, and goes back at once. Every other step
//    that replaces or removes a name looks at it right before, and at the other name of the
//    file it would take away: a program that replaces one of those names in the system call or
//    two between the looks and the step loses its file, as no system removes or replaces a
//    name only if it still leads to a file (the window that remains; where the system has no
//    exchange, FAT, exFAT, ntfs-3g, sshfs and Windows, it is at LOG and LOG.old too). A step
//    that puts a file at a free name refuses one that is taken meanwhile.
class ReplacementPlan {
public:
    static ReplacementPlan choose(const PlanFacts &facts);

    const std::vector<PlanStep> &steps() const { return m_steps; }
    // The plan as text, one numbered step a line, as the architecture notes show it.
    std::string text() const;

    // What a step does, in a few words.
    static const char *describe(PlanStep step);

private:
    std::vector<PlanStep> m_steps;
};

} // namespace zentu
