#include "CommandLineTool.h"

#include "BandFrequencyTable.h"
#include "CorrectLogFile.h"
#include "FailureReportText.h"
#include "LogCheck.h"

#include <cstdint>
#include <exception>
#include <ostream>

#ifndef ZENTU_VERSION
#error "ZENTU_VERSION must be defined by the build"
#endif

namespace zentu {

namespace {

constexpr const char *ProgramName = "convert-from-zentu";
constexpr const char *UsageLine = "Usage: convert-from-zentu [--check] [--] LOG...";

constexpr const char *HelpText =
    R"(Corrects Zentu log files. For every record labelled 10m, 15m, 20m, 40m, 80m or 160m
the frequency is set to the band's lower edge; every other byte is kept. Each LOG
is first kept unchanged as LOG.old, replacing an older backup, and is put back as
it was if the conversion fails.

Options:
  --check    read each LOG and tell what a conversion would change; write nothing
  --help     show this help and exit
  --version  show the version and exit
  --         take every later argument as a LOG, even one that starts with "-"

Exit status: 0 when every LOG came out "All right!" (or was checked), 1 when any
did not, 2 for a wrong command line.
)";

} // namespace

CommandLineTool::CommandLineTool(std::ostream &out, std::ostream &err, FileSystem &fileSystem)
    : m_out(out), m_err(err), m_fileSystem(fileSystem) {}

int CommandLineTool::run(const std::vector<std::string> &arguments) {
    bool checkOnly = false;
    bool optionsEnded = false;
    std::vector<std::string> logs;
    for (const std::string &argument : arguments) {
        // A log path is passed on as it is, the empty one and "-" included.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            logs.push_back(argument);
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
    for (const std::string &log : logs) {
        if (!(checkOnly ? check(log) : convert(log)))
            allWell = false;
    }
    return allWell ? ExitSuccess : ExitFailure;
}

bool CommandLineTool::convert(const std::string &log) {
    return reportingFailures(log, [&] {
        const ShowMessage showMessage = [&](const std::string &text) {
            m_out << log << ": " << text << std::endl;
        };
        return CorrectLogFile(log, showMessage, m_fileSystem).outcome ==
               CorrectionOutcome::AllRight;
    });
}

bool CommandLineTool::check(const std::string &log) {
    return reportingFailures(log, [&] {
        printCheck(log, checkLogFile(log, m_fileSystem));
        return true;
    });
}

bool CommandLineTool::reportingFailures(const std::string &log, const std::function<bool()> &work) {
    std::string message;
    try {
        return work();
    } catch (const std::exception &error) {
        message = error.what();
    } catch (...) {
        message = "Unknown failure";
    }
    // What went to standard output so far comes first when both streams share a terminal.
    m_out.flush();
    m_err << log << ": " << failureReportText(message) << std::endl;
    return false;
}

void CommandLineTool::printCheck(const std::string &log, const LogCheck &check) {
    m_out << log << ":\n"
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
