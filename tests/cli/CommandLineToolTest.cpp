#include "CommandLineTool.h"

#include "CorrectRecord.h"
#include "EInOutError.h"
#include "IoErrorCode.h"
#include "LogFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace zentu {
namespace {

using test::Bytes;
using test::makeLog;
using test::makeRecord;

// The system's file system, with failures injected for chosen paths.
class FaultyFileSystem final : public FileSystem {
public:
    // Paths whose new log fails its second write, or fails to close.
    std::string failWriteOf;
    std::string failCloseOf;
    // Called before every rename; may throw.
    std::function<void(const std::string &from)> beforeRename = [](const std::string &) {};

    bool fileExists(const std::string &path) override { return real().fileExists(path); }
    bool directoryExists(const std::string &path) override { return real().directoryExists(path); }
    bool remove(const std::string &path) override { return real().remove(path); }
    void rename(const std::string &from, const std::string &to) override {
        beforeRename(from);
        real().rename(from, to);
    }
    std::unique_ptr<File> openExisting(const std::string &path) override {
        return real().openExisting(path);
    }
    std::unique_ptr<File> openForReading(const std::string &path) override {
        return real().openForReading(path);
    }
    std::unique_ptr<File> create(const std::string &path) override {
        return std::make_unique<FaultyFile>(real().create(path), path == failWriteOf,
                                            path == failCloseOf);
    }

private:
    class FaultyFile final : public File {
    public:
        FaultyFile(std::unique_ptr<File> file, bool failWrite, bool failClose)
            : m_file(std::move(file)), m_failWrite(failWrite), m_failClose(failClose) {}
        void read(std::span<std::uint8_t> buffer) override { m_file->read(buffer); }
        void write(std::span<const std::uint8_t> buffer) override {
            if (m_failWrite && ++m_writes == 2)
                throw EInOutError(IoErrorCode::DiskFull);
            m_file->write(buffer);
        }
        std::uint64_t position() override { return m_file->position(); }
        std::uint64_t size() override { return m_file->size(); }
        void flush() override { m_file->flush(); }
        void close() override {
            m_file->close();
            if (m_failClose)
                throw EInOutError(IoErrorCode::CloseFailed);
        }

    private:
        std::unique_ptr<File> m_file;
        bool m_failWrite;
        bool m_failClose;
        int m_writes = 0;
    };

    static FileSystem &real() { return systemFileSystem(); }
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
        return CommandLineTool(out, err, fileSystem).run(arguments);
    }

    FaultyFileSystem fileSystem;
    std::ostringstream out;
    std::ostringstream err;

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

TEST_F(CommandLineToolTest, ConvertsEveryLogAndReportsEachFailureOnItsOwn) {
    for (const char *name : {"a.log", "b.log", "c.log", "d.log", "e.log"})
        test::writeFile(name, ThreeRecords);
    std::filesystem::create_directory("b.log.old");
    fileSystem.failWriteOf = "c.log";
    fileSystem.failCloseOf = "d.log";

    const int status = run({"a.log", "missing.log", "b.log", "c.log", "d.log", "e.log"});

    EXPECT_EQ(status, CommandLineTool::ExitFailure);
    EXPECT_EQ(out.str(), "a.log: All right!\n"
                         "c.log: Error!\n"
                         "d.log: All right!\n"
                         "e.log: All right!\n");
    EXPECT_EQ(err.str(), "missing.log: File not found.\n"
                         "b.log: I/O error 183.\n"
                         "d.log: I/O error 1.\n");
    for (const char *name : {"a.log", "e.log"}) {
        EXPECT_EQ(test::readFile(name), corrected(ThreeRecords)) << name;
        EXPECT_EQ(test::readFile(std::string(name) + ".old"), ThreeRecords) << name;
    }
    for (const char *name : {"b.log", "c.log", "d.log"})
        EXPECT_EQ(test::readFile(name), ThreeRecords) << name;

    // "Error!" alone is enough for a failing exit status.
    EXPECT_EQ(run({"c.log"}), CommandLineTool::ExitFailure);
    EXPECT_EQ(out.str(), "c.log: Error!\n");
    EXPECT_EQ(err.str(), "");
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
    fileSystem.beforeRename = [](const std::string &from) {
        if (from == "a.log")
            throw std::runtime_error("Out of luck");
        if (from == "b.log")
            throw std::runtime_error("Out of luck!");
        if (from == "c.log")
            throw 42;
    };
    EXPECT_EQ(run({"a.log", "b.log", "c.log"}), CommandLineTool::ExitFailure);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "a.log: Out of luck.\nb.log: Out of luck!\nc.log: Unknown failure.\n");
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
