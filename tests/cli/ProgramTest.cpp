// Runs the built executable itself, as a script would.
#include "LogFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace zentu {
namespace {

using test::Bytes;

// On POSIX, status is -1 when the shell that ran the command did not exit normally.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Makes one shell word of the argument, so that spaces stay inside it and an empty argument still
// reaches the program. POSIX shells allow no escape inside single quotes, so each quote closes the
// string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
std::string quoted(const std::string &argument) {
#ifdef _WIN32
    return '"' + argument + '"';
#else
    std::string quoted = "'";
    for (const char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
#endif
}

std::string text(const std::filesystem::path &path) {
    const Bytes bytes = test::readFile(path.string());
    std::string text(bytes.begin(), bytes.end());
#ifdef _WIN32
    // The standard streams are in text mode there: every line ends in "\r\n".
    std::erase(text, '\r');
#endif
    return text;
}

// Runs the program in dir with the arguments and collects its exit status and output.
Result runProgram(const test::TempDir &dir, const std::vector<std::string> &arguments) {
#ifdef _WIN32
    // Without /d, cd would not switch to a folder on another drive.
    std::string command = "cd /d " + quoted(dir.path().string());
#else
    std::string command = "cd " + quoted(dir.path().string());
#endif
    // With &&, the program runs only if the folder change worked, so relative log names can only
    // mean files in dir.
    command += " && " + quoted(ZENTU_PROGRAM);
    for (const std::string &argument : arguments)
        command += ' ' + quoted(argument);
    // The captures go beside dir, not into it, so the folder under test holds only logs and what
    // the program makes of them.
    const auto outPath = dir.path().parent_path() / (dir.path().filename().string() + ".out");
    const auto errPath = dir.path().parent_path() / (dir.path().filename().string() + ".err");
    command += " >" + quoted(outPath.string()) + " 2>" + quoted(errPath.string());
#ifdef _WIN32
    // cmd.exe strips the outer quotes of a command line that starts with one.
    command = '"' + command + '"';
#endif
    const int raw = std::system(command.c_str());
#ifdef _WIN32
    const int status = raw;
#else
    // POSIX returns a wait status, not the exit code: an exit with 1 typically arrives as 256 and
    // has to be unpacked.
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    // Both captures are read here, before the removal below.
    Result result{status, text(outPath), text(errPath)};
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

TEST(ProgramTest, ConvertsChecksAndExitsAsDocumented) {
    test::TempDir dir;
    const Bytes log = test::makeLog(
        {test::makeRecord("40m", 7074000.0, 1), test::makeRecord("12m", 24915000.0, 2)}, Bytes{1});
    test::writeFile(dir.file("cq.log"), log);
    // A log whose name looks like an option, for the runs with and without "--" below.
    test::writeFile(dir.file("-x"), log);

    // The check has to come before the conversion, which would leave no 40m record to change. The
    // 12m record counts under other labels.
    const Result check = runProgram(dir, {"--check", "cq.log"});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, "cq.log:\n"
                         "  whole records: 2\n"
                         "  trailing bytes: 1\n"
                         "  10m: 0 to change, 0 already at 28000000 Hz\n"
                         "  15m: 0 to change, 0 already at 21000000 Hz\n"
                         "  20m: 0 to change, 0 already at 14000000 Hz\n"
                         "  40m: 1 to change, 0 already at 7000000 Hz\n"
                         "  80m: 0 to change, 0 already at 3500000 Hz\n"
                         "  160m: 0 to change, 0 already at 1800000 Hz\n"
                         "  other labels: 1\n");
    EXPECT_EQ(check.err, "");

    // The two names that fail make the status 1, yet the logs after them are still converted.
    const Result convert = runProgram(dir, {"cq.log", "", "missing.log", "--", "-x"});
    EXPECT_EQ(convert.status, 1);
    EXPECT_EQ(convert.out, "cq.log: All right!\n-x: All right!\n");
    EXPECT_EQ(convert.err, ": File not found.\nmissing.log: File not found.\n");
    EXPECT_EQ(test::frequencyAt(test::readFile(dir.file("cq.log")), 0), 7000000.0);
    // The backup equals the first bytes written, which also shows that --check left the log alone.
    EXPECT_EQ(test::readFile(dir.file("cq.log.old")), log);
    EXPECT_EQ(test::readFile(dir.file("-x.old")), log);

    const Result version = runProgram(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "convert-from-zentu " ZENTU_VERSION "\n");

    const Result help = runProgram(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(help.out.rfind("Usage: convert-from-zentu", 0), 0u);

    // The file -x exists, but without "--" before it the name is taken as an option.
    const Result usage = runProgram(dir, {"-x"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out, "");
    EXPECT_NE(usage.err.find("unknown option '-x'"), std::string::npos);
}

} // namespace
} // namespace zentu
