#pragma once

#include "CorrectionResult.h"
#include "File.h"
#include "FileSystem.h"
#include "Folder.h"
#include "LogSnapshot.h"
#include "ReplacementPlan.h"
#include "ReplacementRun.h"
#include "ShowMessage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentu {

// One conversion of one log, phase by phase. Every name it touches is in the log's folder, held
// from the start (Folder): a link on the way to it swapped meanwhile changes nothing of what it
// does. The invariants it keeps, at every instant and on every path out of it, a kill or a power
// cut included:
//  1. The log is whole at LOG or at LOG.old, and LOG leads to the log as it was or to the
//     finished corrected log; LOG.old to the older backup or to the log as it was. LOG has a name
//     at every instant where the file system has hard links that show as one file; only where it
//     has none (FAT, exFAT, or sshfs, whose two names of one file look like two files) is it
//     empty for the moment between two moves, with the log at LOG.old. A failure leaves both as
//     they were before the run, the older backup included, or says where each is.
//  2. Durable in order: the log is on the disk before any name changes, the corrected log
//     before it is named, and the folder between moves that depend on each other and at the
//     end; "All right!" comes after the last of these.
//  3. Look, then refuse, then change: what the backup path, the spare names and the leftovers
//     hold is looked at without changing anything, every refusal (the log held open for writing
//     by another program, a backup that is the log or another conversion's, a folder that would
//     refuse the moves) comes next, and only then is anything changed. A refused run changes
//     nothing.
//  4. A log that another program writes is never half converted, nor another program's file
//     lost: a log open for writing elsewhere is refused with code 32; a write to it seen after
//     the copy, an open of it for writing during the moves or a new version saved at its name
//     puts everything back and is refused the same way. No name is replaced or removed unless it
//     leads to what the conversion put there or looked at (see ReplacementPlan for the one system
//     call that remains where the system has no exchange of names). Readers are never refused
//     and never disturb the moves.
//  5. No leftovers of its own, and nobody else's touched: the corrected log has no name until it
//     is complete and durable where the system has unnamed files; temporary files that killed
//     runs left are removed by the next conversion of the log if they are the converting
//     user's, and an older backup a kill left aside is put back. A name the conversion could
//     not remove is told, with the failure or beside "All right!".
class Conversion {
public:
    // logPath is the path of the file to convert (links followed), shownPath the path the user
    // gave.
    Conversion(FileSystem &fileSystem, std::string logPath, std::string shownPath);
    Conversion(const Conversion &) = delete;
    Conversion &operator=(const Conversion &) = delete;
    ~Conversion();

    // The whole conversion, ending as CorrectLogFile says.
    CorrectionResult run(const ShowMessage &showMessage);

private:
    // What the look before anything is changed found beside the log.
    struct Surroundings {
        // LOG.old is a second name of the log, as a move killed half-way leaves it: it goes
        // before the copy and comes back unless the conversion goes on.
        bool backupIsLog = false;
        // LOG.old is a link that leads nowhere: it holds nothing, and goes.
        bool backupLeadsNowhere = false;
        // Something that is not a file is at LOG.old (a folder): the moves would refuse it.
        bool backupIsNoFile = false;
        // An older backup a kill left at its spare name, with LOG.old free.
        std::optional<std::string> spareToPutBack;
        // Leftovers of killed runs that are this conversion's to remove.
        std::vector<std::string> leftovers;
    };

    // Holds the folder and the log, looks, refuses what must be refused, and only then
    // prepares: the corrected log is created, nothing else is touched yet.
    void holdLog();
    void holdFolder();
    void openLog();
    // Looks at the backup path, the spare names and the leftovers; changes nothing.
    Surroundings lookAround();
    // Raises the first refusal that applies; changes nothing.
    void refuse(const Surroundings &around);
    // Makes sure no other program has the log open for writing, waiting a little for one that
    // has it open for a moment.
    void refuseOtherWriters();
    // What the look found to do before the copy: a second name of the log, a link that leads
    // nowhere, a spare put back, leftovers removed.
    void tidyUp(const Surroundings &around);
    // A new file for the corrected log beside the log.
    void createCorrected();
    // The one place that names the corrected log: a free temporary name, if it has none yet.
    void nameCorrected();
    // Copies every whole record; nothing when the copy is complete and durable, else how the
    // conversion ended.
    std::optional<CorrectionResult> copy(const ShowMessage &showMessage);
    // Puts the corrected log in place, keeping the log as the backup; nothing when done, else
    // the result of a stop.
    std::optional<CorrectionResult> replace();
    // Checks, before an attempt at the moves, that the log is still the one read, at its path,
    // that nobody wrote it and that no other conversion holds the backup.
    void checkBeforeMoves();
    // What an attempt at the moves found the file system unable to do, for the next plan.
    void learn(ReplacementRun::Result result);
    CorrectionResult finish(const ShowMessage &showMessage);

    // Lets the corrected log go after a failure or a stop, and the backup path get back the
    // second name of the log it had. The name of the corrected log that could not go, if any.
    std::optional<std::string> abandon() noexcept;
    void restoreSecondName() noexcept;

    FileSystem &m_fileSystem;
    std::string m_logPath;
    std::string m_shownPath;
    std::string m_backupPath;
    PlanFacts m_facts;
    std::unique_ptr<Folder> m_folder;
    std::unique_ptr<File> m_log;
    std::unique_ptr<File> m_corrected;
    std::string m_correctedPath;
    std::optional<FileIdentity> m_correctedIdentity;
    LogSnapshot m_snapshot;
    FileIdentity m_logIdentity;
    std::optional<FileIdentity> m_olderBackup;
    bool m_backupIsLog = false;
    bool m_otherWritersUnknown = false;
    std::vector<std::string> m_leftBehind;
};

} // namespace zentu
