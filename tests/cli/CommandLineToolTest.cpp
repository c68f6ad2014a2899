#include "CommandLineTool.h"

#include "CorrectRecord.h"
#include "EInOutError.h"
#include "ForwardingFile.h"
#include "ForwardingFileSystem.h"
#include "IoErrorCode.h"
#include "LogFixtures.h"
#include "StopRequest.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace zentu {
namespace {

using test::Bytes;
using test::makeLog;
using test::makeRecord;

bool startsWith(const std::string &text, const std::string &prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The system's file system, with failures injected for chosen logs. The corrected log of a log
// is written under a temporary name that starts with the log's path and ".~".
class FaultyFileSystem final : public test::ForwardingFileSystem {
public:
    FaultyFileSystem() : ForwardingFileSystem(systemFileSystem()) {}

    // Logs whose corrected log fails its second write, or fails to close.
    std::string failWriteOf;
    std::string failCloseOf;
    // Logs whose corrected log cannot be moved into place, and which cannot be moved back.
    std::string failMoveOf;
    // Called when a log is opened; may throw.
    std::function<void(const std::string &path)> onOpenLog = [](const std::string &) {};
    // Called before each record written to a corrected log (counting from 1), and when it is
    // flushed (0).
    std::function<void(int record)> onWrite = [](int) {};
    // Called when the folder of a log is synced once its corrected log was moved in.
    std::function<void()> onSyncFolder = [] {};

    std::unique_ptr<File> openLog(const std::string &path) override {
        onOpenLog(path);
        m_movedIn.erase(path);
        return std::make_unique<Log>(ForwardingFileSystem::openLog(path), path == failMoveOf);
    }
    std::unique_ptr<File> createNew(const std::string &path) override {
        const auto of = [&](const std::string &log) {
            return !log.empty() && startsWith(path, log + ".~");
        };
        return std::make_unique<Corrected>(ForwardingFileSystem::createNew(path), *this,
                                           of(failWriteOf), of(failCloseOf));
    }
    std::unique_ptr<File> createUnnamed(const std::string &besidePath) override {
        return std::make_unique<Corrected>(ForwardingFileSystem::createUnnamed(besidePath), *this,
                                           besidePath == failWriteOf, besidePath == failCloseOf);
    }
    // The corrected log of failMoveOf is moved in, but that cannot be made durable, and the log
    // cannot be moved back.
    void replace(const std::string &from, const std::string &to) override {
        if (!failMoveOf.empty() && to == failMoveOf && m_movedIn.count(to))
            throw EInOutError(IoErrorCode::CantResolveFilename,
                              "Too many levels of symbolic links");
        ForwardingFileSystem::replace(from, to);
        m_movedIn.insert(to);
    }
    void rename(const std::string &from, const std::string &to) override {
        if (!failMoveOf.empty() && to == failMoveOf && m_movedIn.count(to))
            throw EInOutError(IoErrorCode::CantResolveFilename,
                              "Too many levels of symbolic links");
        ForwardingFileSystem::rename(from, to);
        m_movedIn.insert(to);
    }
    void syncFolder(const std::string &path) override {
        if (m_movedIn.count(path)) {
            onSyncFolder();
            if (path == failMoveOf)
                throw EInOutError(IoErrorCode::CantResolveFilename,
                                  "Too many levels of symbolic links");
        }
        ForwardingFileSystem::syncFolder(path);
    }

private:
    // A log that cannot be moved back to its path once it was moved to its backup's.
    class Log final : public test::ForwardingFile {
    public:
        Log(std::unique_ptr<File> file, bool failMoveBack)
            : ForwardingFile(std::move(file)), m_failMoveBack(failMoveBack),
              m_logPath(ForwardingFile::path()) {}
        void moveTo(const std::string &path) override {
            if (m_failMoveBack && path == m_logPath)
                throw EInOutError(IoErrorCode::CantResolveFilename,
                                  "Too many levels of symbolic links");
            ForwardingFile::moveTo(path);
        }

    private:
        bool m_failMoveBack;
        std::string m_logPath;
    };

    std::set<std::string> m_movedIn;

    class Corrected final : public test::ForwardingFile {
    public:
        Corrected(std::unique_ptr<File> file, FaultyFileSystem &fileSystem, bool failWrite,
                  bool failClose)
            : ForwardingFile(std::move(file)), m_fileSystem(fileSystem), m_failWrite(failWrite),
              m_failClose(failClose) {}
        void write(std::span<const std::uint8_t> buffer) override {
            m_fileSystem.onWrite(++m_writes);
            if (m_failWrite && m_writes == 2)
                throw EInOutError(IoErrorCode::DiskFull, "No space left on device");
            ForwardingFile::write(buffer);
        }
        void flush() override {
            m_fileSystem.onWrite(0);
            ForwardingFile::flush();
        }
        void close() override {
            ForwardingFile::close();
            if (m_failClose)
                throw EInOutError(IoErrorCode::CloseFailed, "Input/output error");
        }

    private:
        FaultyFileSystem &m_fileSystem;
        bool m_failWrite;
        bool m_failClose;
        int m_writes = 0;
    };
};

// Runs in a fresh temporary folder, so that logs are named as a user names them.
class CommandLineToolTest : public ::testing::Test {
protected:
    CommandLineToolTest() : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(m_dir.path());
    }
    ~CommandLineToolTest() override { std::filesystem::current_path(m_previous); }

    int run(const std::vector<std::string> &arguments) {
        out.str({});
        err.str({});
        CommandLineTool tool(out, err, fileSystem);
        const int status = tool.run(arguments);
        stopSignal = tool.stopSignal();
        return status;
    }

    // What the folder holds besides the named files: nothing may be left behind.
    std::vector<std::string> namesBut(std::initializer_list<std::string> expected) const {
        std::vector<std::string> rest;
        for (const auto &entry : std::filesystem::directory_iterator(m_dir.path())) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end())
                rest.push_back(name);
        }
        return rest;
    }

    FaultyFileSystem fileSystem;
    std::ostringstream out;
    std::ostringstream err;
    int stopSignal = 0;

private:
    test::TempDir m_dir;
    std::filesystem::path m_previous;
};

const Bytes ThreeRecords =
    makeLog({makeRecord("20m", 14074000.0, 1), makeRecord("30m", 10136000.0, 2),
             makeRecord("160m", 1840000.0, 3)},
            Bytes{9, 9});

Bytes corrected(Bytes log) {
    log.resize(log.size() / LogRecordSize * LogRecordSize);
    for (std::size_t at = 0; at < log.size(); at += LogRecordSize) {
        LogRecord record;
        std::copy_n(log.begin() + at, LogRecordSize, record.begin());
        CorrectRecord(record);
        std::copy(record.begin(), record.end(), log.begin() + at);
    }
    return log;
}

TEST_F(CommandLineToolTest, ConvertsEveryLogAndReportsEachFailureWithItsCause) {
    for (const char *name : {"a.log", "b.log", "c.log", "d.log", "e.log", "f.log"})
        test::writeFile(name, ThreeRecords);
    std::filesystem::create_directory("b.log.old");
    fileSystem.failWriteOf = "c.log";
    fileSystem.failCloseOf = "d.log";
    fileSystem.failMoveOf = "f.log";

    const int status = run({"a.log", "missing.log", "b.log", "c.log", "d.log", "f.log", "e.log"});

    EXPECT_EQ(status, CommandLineTool::ExitFailure);
    EXPECT_EQ(stopSignal, 0);
#ifdef _WIN32
    const std::string Exists; // Windows users know the code itself
#else
    const std::string Exists = " (File exists)";
#endif
    // d.log's corrected log fails to close once it is durable and in place: nothing is lost.
    EXPECT_EQ(out.str(), "a.log: All right!\n"
                         "c.log: Error!\n"
                         "d.log: All right!\n"
                         "e.log: All right!\n");
    // A code outside the table carries the system's words; one inside keeps its own.
    EXPECT_EQ(err.str(),
              "missing.log: File not found.\n"
              "b.log: I/O error 183" +
                  Exists +
                  ".\n"
                  "c.log: I/O error 112 (No space left on device).\n"
                  "f.log: I/O error 1921 (Too many levels of symbolic links). The log could "
                  "not be put back and is now at f.log.old.\n");
    // f.log is where the conversion left it: the corrected log at its path, the log at its
    // backup's.
    for (const char *name : {"a.log", "d.log", "e.log", "f.log"}) {
        EXPECT_EQ(test::readFile(name), corrected(ThreeRecords)) << name;
        EXPECT_EQ(test::readFile(std::string(name) + ".old"), ThreeRecords) << name;
    }
    for (const char *name : {"b.log", "c.log"})
        EXPECT_EQ(test::readFile(name), ThreeRecords) << name;
    EXPECT_EQ(namesBut({"a.log", "a.log.old", "b.log", "b.log.old", "c.log", "d.log", "d.log.old",
                        "e.log", "e.log.old", "f.log", "f.log.old"}),
              std::vector<std::string>{});

    // "Error!" alone is enough for a failing exit status.
    EXPECT_EQ(run({"c.log"}), CommandLineTool::ExitFailure);
    EXPECT_EQ(out.str(), "c.log: Error!\n");
    EXPECT_EQ(err.str(), "c.log: I/O error 112 (No space left on device).\n");
}

TEST_F(CommandLineToolTest, EveryLogAllRightExitsWithSuccess) {
    test::writeFile("a.log", ThreeRecords);
    test::writeFile("-x", Bytes{});
    EXPECT_EQ(run({"a.log", "--", "-x"}), CommandLineTool::ExitSuccess);
    EXPECT_EQ(out.str(), "a.log: All right!\n-x: All right!\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(test::readFile("a.log"), corrected(ThreeRecords));
}

TEST_F(CommandLineToolTest, ReportsAnyFailureWithThePeriodRule) {
    test::writeFile("a.log", ThreeRecords);
    test::writeFile("b.log", ThreeRecords);
    test::writeFile("c.log", ThreeRecords);
    fileSystem.onOpenLog = [](const std::string &path) {
        if (path == "a.log")
            throw std::runtime_error("Out of luck");
        if (path == "b.log")
            throw std::runtime_error("Out of luck!");
        if (path == "c.log")
            throw 42;
    };
    EXPECT_EQ(run({"a.log", "b.log", "c.log"}), CommandLineTool::ExitFailure);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "a.log: Out of luck.\nb.log: Out of luck!\nc.log: Unknown failure.\n");
}

// A name with control characters is quoted as a shell reads it, in every line that names it,
// so that each log is one line and no line can pass for another log's.
TEST_F(CommandLineToolTest, QuotesNamesWithControlCharacters) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows file names cannot hold control characters";
#endif
    const std::string name = "a\nb: Error!";
    test::writeFile(name, ThreeRecords);
    fileSystem.failMoveOf = "tab\there";
    test::writeFile("tab\there", ThreeRecords);

    EXPECT_EQ(run({name, "tab\there", "es\033c"}), CommandLineTool::ExitFailure);
    EXPECT_EQ(out.str(), "'a'$'\\n''b: Error!': All right!\n");
    EXPECT_EQ(err.str(), "'tab'$'\\t''here': I/O error 1921 (Too many levels of symbolic links). "
                         "The log could not be put back and is now at 'tab'$'\\t''here.old'.\n"
                         "'es'$'\\033''c': File not found.\n");
    EXPECT_EQ(test::readFile(name), corrected(ThreeRecords));

    EXPECT_EQ(run({"--check", name}), CommandLineTool::ExitSuccess);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n') + 1), "'a'$'\\n''b: Error!':\n");
}

#ifdef _WIN32
// The console's events reach a process on a thread of the system's; the process test sends
// them. Here the request they make is made directly.
constexpr int StopSignalNumbers[] = {SIGINT, SIGBREAK, SIGTERM};
void sendStop(int signal) {
    requestStop(signal);
}
#else
constexpr int StopSignalNumbers[] = {SIGINT, SIGTERM, SIGHUP};
void sendStop(int signal) {
    std::raise(signal);
}
#endif

// A Ctrl+C, kill or hangup while a log is converted stops the copy: the log is as it was, no
// temporary file is left, the user is told, and no later log is begun. One that comes after
// the corrected log is in place ends the run after it.
TEST_F(CommandLineToolTest, StopSignalsPutTheLogBackAndEndTheRun) {
    const Bytes log = makeLog({makeRecord("20m", 14074000.0, 1), makeRecord("40m", 7074000.0, 2),
                               makeRecord("30m", 10136000.0, 3), makeRecord("80m", 3573000.0, 4),
                               makeRecord("10m", 28074000.0, 5)},
                              Bytes{7});
    const struct {
        const char *when;
        int record; // the record before which the signal comes; 0: at the flush; -1: later
    } moments[] = {{"first record", 1},
                   {"middle", 3},
                   {"last record", 5},
                   {"flush", 0},
                   {"after the move", -1}};
    for (const int signal : StopSignalNumbers) {
        for (const auto &moment : moments) {
            SCOPED_TRACE(std::string(moment.when) + ", signal " + std::to_string(signal));
            std::filesystem::remove("a.log.old");
            test::writeFile("a.log", log);
            test::writeFile("b.log", log);
            fileSystem.onWrite = [&](int record) {
                if (record == moment.record)
                    sendStop(signal);
            };
            fileSystem.onSyncFolder = [&] {
                if (moment.record < 0)
                    sendStop(signal);
            };

            EXPECT_EQ(run({"a.log", "b.log"}), CommandLineTool::ExitFailure);
            clearStopRequest();

            EXPECT_EQ(stopSignal, signal);
            if (moment.record >= 0) {
                EXPECT_EQ(out.str(), "");
                EXPECT_EQ(err.str(), "a.log: Interrupted; the log was left as it was.\n");
                EXPECT_EQ(test::readFile("a.log"), log);
                EXPECT_EQ(namesBut({"a.log", "b.log"}), std::vector<std::string>{});
            } else {
                EXPECT_EQ(out.str(), "a.log: All right!\n");
                EXPECT_EQ(err.str(), "");
                EXPECT_EQ(test::readFile("a.log"), corrected(log));
                EXPECT_EQ(test::readFile("a.log.old"), log);
                EXPECT_EQ(namesBut({"a.log", "a.log.old", "b.log"}), std::vector<std::string>{});
            }
            EXPECT_EQ(test::readFile("b.log"), log);
        }
    }
    fileSystem.onWrite = [](int) {};
    fileSystem.onSyncFolder = [] {};

    // The signals are the system's again: a run without a stop goes through.
    std::filesystem::remove("a.log.old");
    EXPECT_EQ(run({"a.log", "b.log"}), CommandLineTool::ExitSuccess);
    EXPECT_EQ(stopSignal, 0);
}

// A log whose line cannot be written is one the user never hears of: none follows it.
TEST_F(CommandLineToolTest, StopsAtTheFirstLostLine) {
    test::writeFile("a.log", ThreeRecords);
    test::writeFile("b.log", ThreeRecords);
    std::ostream lost(nullptr);
    EXPECT_EQ(CommandLineTool(lost, err, fileSystem).run({"a.log", "b.log"}),
              CommandLineTool::ExitFailure);
    EXPECT_EQ(test::readFile("a.log"), corrected(ThreeRecords));
    EXPECT_EQ(test::readFile("b.log"), ThreeRecords);
    EXPECT_FALSE(std::filesystem::exists("b.log.old"));
}

// The empty path is a log path like any other: refused, and a file named ".old" is not
// touched on its account.
TEST_F(CommandLineToolTest, EmptyPathIsRefusedAsFileNotFound) {
    test::writeFile(".old", Bytes{1, 2, 3});
    test::writeFile("a.log", ThreeRecords);
    for (const bool check : {false, true}) {
        SCOPED_TRACE(check);
        std::vector<std::string> arguments = {"", "a.log"};
        if (check)
            arguments.insert(arguments.begin(), "--check");
        EXPECT_EQ(run(arguments), CommandLineTool::ExitFailure);
        EXPECT_EQ(err.str(), ": File not found.\n");
        EXPECT_EQ(test::readFile(".old"), (Bytes{1, 2, 3}));
    }
}

TEST_F(CommandLineToolTest, CheckTellsWhatAConversionWouldDoAndWritesNothing) {
    const Bytes log = makeLog({makeRecord("20m", 14000000.0, 1), makeRecord("20m", 14074000.0, 2),
                               makeRecord("10m", 28500000.0, 3), makeRecord("10M", 28500000.0, 4),
                               makeRecord("80m", 3500000.0, 5)},
                              Bytes(7, 0));
    test::writeFile("cq.log", log);
    test::writeFile("empty.log", Bytes{});

    const int status = run({"--check", "cq.log", "missing.log", "empty.log"});

    EXPECT_EQ(status, CommandLineTool::ExitFailure);
    EXPECT_EQ(out.str(), "cq.log:\n"
                         "  whole records: 5\n"
                         "  trailing bytes: 7\n"
                         "  10m: 1 to change, 0 already at 28000000 Hz\n"
                         "  15m: 0 to change, 0 already at 21000000 Hz\n"
                         "  20m: 1 to change, 1 already at 14000000 Hz\n"
                         "  40m: 0 to change, 0 already at 7000000 Hz\n"
                         "  80m: 0 to change, 1 already at 3500000 Hz\n"
                         "  160m: 0 to change, 0 already at 1800000 Hz\n"
                         "  other labels: 1\n"
                         "empty.log:\n"
                         "  whole records: 0\n"
                         "  trailing bytes: 0\n"
                         "  10m: 0 to change, 0 already at 28000000 Hz\n"
                         "  15m: 0 to change, 0 already at 21000000 Hz\n"
                         "  20m: 0 to change, 0 already at 14000000 Hz\n"
                         "  40m: 0 to change, 0 already at 7000000 Hz\n"
                         "  80m: 0 to change, 0 already at 3500000 Hz\n"
                         "  160m: 0 to change, 0 already at 1800000 Hz\n"
                         "  other labels: 0\n");
    EXPECT_EQ(err.str(), "missing.log: File not found.\n");
    EXPECT_EQ(test::readFile("cq.log"), log);
    EXPECT_FALSE(std::filesystem::exists("cq.log.old"));

    EXPECT_EQ(run({"empty.log", "--check"}), CommandLineTool::ExitSuccess);
    EXPECT_EQ(out.str().substr(0, 11), "empty.log:\n");
}

TEST_F(CommandLineToolTest, OptionsAndUsageErrors) {
    const std::string usage = "Usage: convert-from-zentu [--check] [--] LOG...\n";
    const std::string tryHelp = "Try 'convert-from-zentu --help' for more.\n";
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{}, 2, "", "convert-from-zentu: no log given\n" + usage + tryHelp},
        {{"--check"}, 2, "", "convert-from-zentu: no log given\n" + usage + tryHelp},
        {{"--"}, 2, "", "convert-from-zentu: no log given\n" + usage + tryHelp},
        {{"a.log", "-x"}, 2, "", "convert-from-zentu: unknown option '-x'\n" + usage + tryHelp},
        {{"--check=yes", "a.log"},
         2,
         "",
         "convert-from-zentu: unknown option '--check=yes'\n" + usage + tryHelp},
        {{"--version", "--bogus"}, 0, "convert-from-zentu " ZENTU_VERSION "\n", ""},
        {{"-", "--", "--help"}, 1, "", "-: File not found.\n--help: File not found.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(run(c.arguments), c.status);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
    // Nothing was converted or created by any of them.
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));

    test::writeFile("a.log", ThreeRecords);
    EXPECT_EQ(run({"a.log", "--help"}), CommandLineTool::ExitSuccess);
    EXPECT_EQ(out.str().substr(0, usage.size()), usage);
    EXPECT_NE(out.str().find("--check"), std::string::npos);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(test::readFile("a.log"), ThreeRecords);
}

} // namespace
} // namespace zentu
