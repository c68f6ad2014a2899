#pragma once

#include "FileSystem.h"

#include <exception>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace zentu {

struct LogCheck;

// The command-line companion: converts or checks the logs named on its command line, one after
// another, and reports each on the streams it was given. It stops before the next log when a
// stop was requested (StopSignals.h) or when writing to the output stream failed.
class CommandLineTool {
public:
    static constexpr int ExitSuccess = 0;
    static constexpr int ExitFailure = 1;
    static constexpr int ExitUsage = 2;

    CommandLineTool(std::ostream &out, std::ostream &err,
                    FileSystem &fileSystem = systemFileSystem());

    // Runs with the arguments after the program's name; returns the exit status. An argument
    // marked in inexact (on Windows, a name with a character the ANSI code page cannot spell) is
    // no name of any file: as a log it is refused with "I/O error 123." and nothing is touched.
    int run(const std::vector<std::string> &arguments, const std::vector<bool> &inexact = {});
    // The signal that stopped the run, or 0; the process is to end by it.
    int stopSignal() const { return m_stopSignal; }

private:
    bool convert(const std::string &log);
    bool check(const std::string &log);
    // Reports log as a name the system cannot spell; always false.
    bool refuse(const std::string &log);
    void printCheck(const std::string &log, const LogCheck &check);
    // Runs work for log; a failure it lets out is reported on the error stream and counts as
    // false.
    bool reportingFailures(const std::string &log, const std::function<bool()> &work);
    // Reports on the error stream, as "LOG: message.", why log could not be converted.
    void reportFailure(const std::string &log, const std::exception_ptr &failure);
    int usageError(const std::string &problem);

    std::ostream &m_out;
    std::ostream &m_err;
    FileSystem &m_fileSystem;
    int m_stopSignal = 0;
};

} // namespace zentu
