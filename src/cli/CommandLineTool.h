#pragma once

#include "FileSystem.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace zentu {

struct LogCheck;

// The command-line companion: converts or checks the logs named on its command line, one after
// another, and reports each on the streams it was given.
class CommandLineTool {
public:
    static constexpr int ExitSuccess = 0;
    static constexpr int ExitFailure = 1;
    static constexpr int ExitUsage = 2;

    CommandLineTool(std::ostream &out, std::ostream &err,
                    FileSystem &fileSystem = systemFileSystem());

    // Runs with the arguments after the program's name; returns the exit status.
    int run(const std::vector<std::string> &arguments);

private:
    bool convert(const std::string &log);
    bool check(const std::string &log);
    void printCheck(const std::string &log, const LogCheck &check);
    // Runs work for log; a failure it lets out is reported on the error stream and counts as
    // false.
    bool reportingFailures(const std::string &log, const std::function<bool()> &work);
    int usageError(const std::string &problem);

    std::ostream &m_out;
    std::ostream &m_err;
    FileSystem &m_fileSystem;
};

} // namespace zentu
