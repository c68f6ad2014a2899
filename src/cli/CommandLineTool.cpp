#include "CommandLineTool.h"

#include "BandFrequencyTable.h"
#include "CorrectLogFile.h"
#include "EInOutError.h"
#include "FailureReportText.h"
#include "IoErrorCode.h"
#include "LogCheck.h"
#include "LogPath.h"
#include "QuotedName.h"
#include "StopRequest.h"
#include "StopSignals.h"

#include <cstdint>
#include <exception>
#include <ostream>

#ifdef _WIN32
#include "win32/Win32ErrorCode.h"
#endif

#ifndef ZENTU_VERSION
#error "ZENTU_VERSION must be defined by the build"
#endif

namespace zentu {

namespace {

// How the companion reports a failure, with the period rule. A code the table has no words of
// its own for ("I/O error 1921") means little to the user; the system's words follow it. Every
// path in it is quoted like the log's name, to keep one line.
const FailureReportStyle CompanionStyle{
    .systemWords = true, .showPath = quotedName, .unknownFailure = "Unknown failure"};

constexpr const char *ProgramName = "convert-from-zentu";

// The note after a conversion that could not see whether another program had the log open (no
// lease, and not every program's open files to look at): such a program writes on into the
// backup, shown as shownBackup.
std::string otherHoldersUnknownNote(const std::string &shownBackup) {
    return "Could not make sure that no other program had the log open; one that had it open "
           "goes on writing to " +
           shownBackup + ", not to the log.";
}
constexpr const char *UsageLine = "Usage: convert-from-zentu [--check] [--] LOG...";

constexpr const char *HelpText =
    R"(Corrects Zentu log files. For every record labelled 10m, 15m, 20m, 40m, 80m or 160m
the frequency is set to the band's lower edge; every other byte is kept. Each LOG
is kept unchanged as LOG.old, replacing an older backup, once its corrected copy
is complete; a conversion that fails or is interrupted leaves it as it was.

Options:
  --check    read each LOG and tell what a conversion would change; write nothing
  --help     show this help and exit
  --version  show the version and exit
  --         take every later argument as a LOG, even one that starts with "-"

Exit status: 0 when every LOG came out "All right!" (or was checked), 1 when any
did not or the output could not be written, 2 for a wrong command line; after
Ctrl+C or a kill, the signal's.
)";

} // namespace

CommandLineTool::CommandLineTool(std::ostream &out, std::ostream &err, FileSystem &fileSystem)
    : m_out(out), m_err(err), m_fileSystem(fileSystem) {}

int CommandLineTool::run(const std::vector<std::string> &arguments,
                         const std::vector<bool> &inexact) {
    bool checkOnly = false;
    bool optionsEnded = false;
    struct Log {
        std::string path;
        bool exact;
    };
    std::vector<Log> logs;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string &argument = arguments[index];
        const bool exact = index >= inexact.size() || !inexact[index];
        // A log path is passed on as it is, the empty one and "-" included.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-' || !exact) {
            logs.push_back({argument, exact});
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--check") {
            checkOnly = true;
        } else if (argument == "--help") {
            m_out << UsageLine << "\n\n" << HelpText << std::flush;
            return ExitSuccess;
        } else if (argument == "--version") {
            m_out << ProgramName << ' ' << ZENTU_VERSION << std::endl;
            return ExitSuccess;
        } else {
            return usageError("unknown option '" + argument + "'");
        }
    }
    if (logs.empty())
        return usageError("no log given");

    bool allWell = true;
    for (const Log &log : logs) {
        if (!(!log.exact ? refuse(log.path) : checkOnly ? check(log.path) : convert(log.path)))
            allWell = false;
        // A log whose report could not be written is one the user never hears of: none follows.
        if (!m_out.flush() || m_stopSignal != 0)
            return ExitFailure;
    }
    return allWell ? ExitSuccess : ExitFailure;
}

bool CommandLineTool::convert(const std::string &log) {
    const std::string name = quotedName(log);
    // A Ctrl+C, kill or hangup while the files are worked on stops the copy and puts the log
    // back. The signals are given back before anything is printed, so that the companion ends at
    // one as any program does while it waits on a full pipe or a stopped terminal; the process
    // ends by a request once the log is safe and the user has been told.
    StopSignals stopSignals;
    bool allRight = false;
    bool stopped = false;
    // The outcome's line ends once the result says which file was converted.
    bool lineOpen = false;
    const auto endLine = [&](const std::string &end = {}) {
        if (lineOpen)
            m_out << end << std::endl;
        lineOpen = false;
    };
    try {
        const ShowMessage showMessage = [&](const std::string &text) {
            stopSignals.release();
            m_out << name << ": " << text;
            lineOpen = true;
        };
        const CorrectionResult result = CorrectLogFile(log, showMessage, m_fileSystem);
        stopSignals.release();
        endLine(result.convertedPath.empty()
                    ? std::string()
                    : " (converted " + quotedName(result.convertedPath) + ")");
        switch (result.outcome) {
        case CorrectionOutcome::AllRight:
            allRight = true;
            if (result.otherHoldersUnknown) {
                m_out.flush();
                m_err << name << ": "
                      << otherHoldersUnknownNote(quotedName(backupPathOf(
                             result.convertedPath.empty() ? log : result.convertedPath)))
                      << std::endl;
            }
            // Names the tidy-up could not remove are told, as a failure tells them.
            if (!result.leftBehind.empty()) {
                std::vector<std::string> shown;
                for (const std::string &path : result.leftBehind)
                    shown.push_back(quotedName(path));
                m_out.flush();
                m_err << name << ": " << failureReportText(leftAtText(shown).substr(2))
                      << std::endl;
            }
            break;
        case CorrectionOutcome::CopyFailed:
            reportFailure(log, result.failure);
            break;
        case CorrectionOutcome::Stopped:
            stopped = true;
            m_out.flush();
            m_err << name << ": Interrupted; the log was left as it was." << std::endl;
            break;
        }
    } catch (...) {
        stopSignals.release();
        endLine();
        reportFailure(log, std::current_exception());
    }
    m_stopSignal = stopRequest();
    // A request that came too late to stop the conversion: its outcome stands as printed, and no
    // further log is begun.
    if (m_stopSignal != 0 && !stopped) {
        m_out.flush();
        m_err << ProgramName << ": stopped after " << name << '.' << std::endl;
    }
    return allRight;
}

bool CommandLineTool::check(const std::string &log) {
    return reportingFailures(log, [&] {
        printCheck(log, checkLogFile(log, m_fileSystem));
        return true;
    });
}

bool CommandLineTool::refuse(const std::string &log) {
    // The system's words, as for every other name it cannot take (Windows' ERROR_INVALID_NAME,
    // which is code 123; elsewhere no argument is inexact but in a test).
#ifdef _WIN32
    const std::string words = systemWordsFor(IoErrorCode::InvalidName);
#else
    const std::string words;
#endif
    reportFailure(log,
                  std::make_exception_ptr(EInOutError::ofCode(IoErrorCode::InvalidName, words)));
    return false;
}

bool CommandLineTool::reportingFailures(const std::string &log, const std::function<bool()> &work) {
    try {
        return work();
    } catch (...) {
        reportFailure(log, std::current_exception());
    }
    return false;
}

void CommandLineTool::reportFailure(const std::string &log, const std::exception_ptr &failure) {
    const std::string message = failureReportText(failure, CompanionStyle);
    // What went to standard output so far comes first when both streams share a terminal.
    m_out.flush();
    m_err << quotedName(log) << ": " << message << std::endl;
}

void CommandLineTool::printCheck(const std::string &log, const LogCheck &check) {
    m_out << quotedName(log) << ":\n"
          << "  whole records: " << check.wholeRecords << '\n'
          << "  trailing bytes: " << check.trailingBytes << '\n';
    for (std::size_t row = 0; row < BandFrequencyTable.size(); ++row) {
        const BandFrequency &band = BandFrequencyTable[row];
        m_out << "  " << band.label << ": " << check.bands[row].toChange << " to change, "
              << check.bands[row].atEdge << " already at "
              << static_cast<std::uint64_t>(band.frequency) << " Hz\n";
    }
    m_out << "  other labels: " << check.otherLabels << std::endl;
}

int CommandLineTool::usageError(const std::string &problem) {
    m_err << ProgramName << ": " << problem << '\n'
          << UsageLine << '\n'
          << "Try 'convert-from-zentu --help' for more." << std::endl;
    return ExitUsage;
}

} // namespace zentu
