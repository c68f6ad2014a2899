#pragma once

#include "CorrectionResult.h"
#include "File.h"
#include "FileSystem.h"
#include "LogSnapshot.h"
#include "ShowMessage.h"

#include <memory>
#include <optional>
#include <string>

namespace zentu {

class ReplacementRun;

// One conversion of one log, phase by phase. The invariants it keeps, at every instant and on
// every path out of it, a kill or a power cut included:
//  1. The log's name is never empty: the log's path holds the log as it was or the finished
//     corrected log, the backup path the older backup or the log as it was, and the log as it
//     was is whole at one of the two. A failure leaves both as they were before the run, the
//     older backup included. (Only on a file system without hard links is the log's path empty
//     for the moment between two moves, with the log at the backup path; see ReplacementPlan.)
//  2. Durable in order: the log is on the disk before any name changes, the corrected log
//     before it is named, and the folder between moves that depend on each other and at the
//     end; "All right!" comes after the last of these.
//  3. A log that another program writes is never half converted, nor another program's file
//     lost: one that another program has open is refused with code 32 before anything is
//     touched; a write to it seen after the copy, an open of it during the moves or a new
//     version saved at its name puts everything back and is refused the same way, and nothing
//     is ever put over a name that leads to a file the conversion did not put there.
//  4. No leftovers of its own, and nobody else's touched: the corrected log has no name until it
//     is complete and durable where the system has unnamed files; temporary files that killed
//     runs left are removed by the next conversion of the log if they are the converting
//     user's, and an older backup a kill left aside is put back.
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
    // Opens and holds the log, and refuses what must be refused before anything is changed.
    void holdLog();
    void openLog();
    void lookAtBackup();
    // Makes sure no other program has the log open, waiting a little for one that has it open
    // for a moment.
    void refuseOtherHolders();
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
    // One attempt at the moves by the plan the file system allows; see ReplacementRun::run.
    bool runPlan(ReplacementRun &run);
    CorrectionResult finish(const ShowMessage &showMessage);

    // Lets the corrected log go after a failure or a stop, and the backup path get back the
    // second name of the log it had.
    void discardCorrected() noexcept;
    void restoreSecondName() noexcept;

    FileSystem &m_fileSystem;
    std::unique_ptr<Folder> m_heldFolder;
    std::string m_logPath;
    std::string m_shownPath;
    std::string m_backupPath;
    FileSystemCapabilities m_capabilities;
    std::unique_ptr<File> m_log;
    std::unique_ptr<File> m_corrected;
    std::string m_correctedPath;
    LogSnapshot m_snapshot;
    FileIdentity m_logIdentity;
    std::optional<FileIdentity> m_olderBackup;
    bool m_backupIsLog = false;
    bool m_otherHoldersUnknown = false;
    bool m_logOpen = true;
};

} // namespace zentu
