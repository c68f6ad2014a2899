#include "CommandLineTool.h"

#include "CorrectRecord.h"
#include "EInOutError.h"
#include "ForwardingFile.h"
#include "ForwardingFileSystem.h"
#include "ForwardingFolder.h"
#include "InterruptingFileSystem.h"
#include "IoErrorCode.h"
#include "LogFixtures.h"
#include "StopRequest.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "win32/Win32ErrorCode.h"
#include "win32/WindowsApi.h"
#endif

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
    FaultyFileSystem()
        : ForwardingFileSystem(systemFileSystem(), [this](std::unique_ptr<Folder> folder) {
              return std::make_unique<Faulty>(std::move(folder), *this);
          }) {}

    // Logs whose corrected log fails its second write, or fails to close.
    std::string failWriteOf;
    std::string failCloseOf;
    // Logs whose corrected log cannot be moved into place, and which cannot be moved back.
    std::string failMoveOf;
    // A log of which the system can tell no conversion whether another program has it open.
    std::string unseenHoldersOf;
    // A log whose temporary and spare names cannot be removed.
    std::string keepTemporariesOf;
    // Called when a log is opened; may throw.
    std::function<void(const std::string &path)> onOpenLog = [](const std::string &) {};

private:
    // The folders it holds, in which the failures are injected.
    class Faulty final : public test::ForwardingFolder {
    public:
        Faulty(std::unique_ptr<Folder> folder, FaultyFileSystem &fileSystem)
            : ForwardingFolder(std::move(folder)), m_fs(fileSystem) {}

        std::unique_ptr<File> openLog(const std::string &path) override {
            m_fs.onOpenLog(path);
            m_fs.m_movedIn.erase(path);
            m_fs.m_converting = path;
            return std::make_unique<Log>(ForwardingFolder::openLog(path), path == m_fs.failMoveOf,
                                         path == m_fs.unseenHoldersOf);
        }
        std::unique_ptr<File> createNew(const std::string &path) override {
            const auto of = [&](const std::string &log) {
                return !log.empty() && startsWith(path, log + ".~");
            };
            return std::make_unique<Corrected>(ForwardingFolder::createNew(path),
                                               of(m_fs.failWriteOf), of(m_fs.failCloseOf));
        }
        // Beside the log opened last.
        std::unique_ptr<File> createUnnamed() override {
            return std::make_unique<Corrected>(ForwardingFolder::createUnnamed(),
                                               m_fs.m_converting == m_fs.failWriteOf,
                                               m_fs.m_converting == m_fs.failCloseOf);
        }
        // The corrected log of failMoveOf is moved in, but that cannot be made durable, and the
        // log cannot be moved back.
        void replace(const std::string &from, const std::string &to) override {
            failMoveBack(to);
            ForwardingFolder::replace(from, to);
            m_fs.m_movedIn.insert(to);
        }
        void exchange(const std::string &a, const std::string &b) override {
            failMoveBack(b);
            ForwardingFolder::exchange(a, b);
            m_fs.m_movedIn.insert(b);
        }
        void rename(const std::string &from, const std::string &to) override {
            failMoveBack(to);
            ForwardingFolder::rename(from, to);
            m_fs.m_movedIn.insert(to);
        }
        bool remove(const std::string &path) override {
            if (!m_fs.keepTemporariesOf.empty() && startsWith(path, m_fs.keepTemporariesOf + ".~"))
                return false;
            return ForwardingFolder::remove(path);
        }
        void sync() override {
            if (!m_fs.failMoveOf.empty() && m_fs.m_converting == m_fs.failMoveOf &&
                m_fs.m_movedIn.count(m_fs.failMoveOf))
                throw tooManyLinks();
            ForwardingFolder::sync();
        }

    private:
        static EInOutError tooManyLinks() {
            return EInOutError::ofCode(IoErrorCode::CantResolveFilename,
                                       "Too many levels of symbolic links");
        }
        void failMoveBack(const std::string &to) const {
            if (!m_fs.failMoveOf.empty() && to == m_fs.failMoveOf && m_fs.m_movedIn.count(to))
                throw tooManyLinks();
        }

        FaultyFileSystem &m_fs;
    };

    // A log that cannot be moved back to its path once it was moved to its backup's.
    class Log final : public test::ForwardingFile {
    public:
        Log(std::unique_ptr<File> file, bool failMoveBack, bool unseenHolders)
            : ForwardingFile(std::move(file)), m_failMoveBack(failMoveBack),
              m_unseenHolders(unseenHolders), m_logPath(ForwardingFile::path()) {}
        ExclusiveAccess beginExclusive() override {
            return m_unseenHolders ? ExclusiveAccess::NotSupported
                                   : ForwardingFile::beginExclusive();
        }
        void moveTo(const std::string &path) override {
            if (m_failMoveBack && path == m_logPath)
                throw EInOutError::ofCode(IoErrorCode::CantResolveFilename,
                                          "Too many levels of symbolic links");
            ForwardingFile::moveTo(path);
        }

    private:
        bool m_failMoveBack;
        bool m_unseenHolders;
        std::string m_logPath;
    };

    std::set<std::string> m_movedIn;
    std::string m_converting;

    class Corrected final : public test::ForwardingFile {
    public:
        Corrected(std::unique_ptr<File> file, bool failWrite, bool failClose)
            : ForwardingFile(std::move(file)), m_failWrite(failWrite), m_failClose(failClose) {}
        void write(std::span<const std::uint8_t> buffer) override {
            ++m_writes;
            if (m_failWrite && m_writes == 2)
                throw EInOutError::ofCode(IoErrorCode::DiskFull, "No space left on device");
            ForwardingFile::write(buffer);
        }
        void close() override {
            ForwardingFile::close();
            if (m_failClose)
                throw EInOutError::ofCode(IoErrorCode::CloseFailed, "Input/output error");
        }

    private:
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

    int run(const std::vector<std::string> &arguments, const std::vector<bool> &inexact = {}) {
        out.str({});
        err.str({});
        CommandLineTool tool(out, err, fileSystem);
        const int status = tool.run(arguments, inexact);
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

// A temporary name that the tidy-up after the moves cannot remove is told beside "All right!",
// and stays for the next conversion to remove.
TEST_F(CommandLineToolTest, TellsATemporaryFileLeftAfterAllRight) {
    test::writeFile("g.log", ThreeRecords);
    test::writeFile("g.log.old", Bytes(20, 7));
    fileSystem.keepTemporariesOf = "g.log";

    EXPECT_EQ(run({"g.log"}), CommandLineTool::ExitSuccess);
    EXPECT_EQ(out.str(), "g.log: All right!\n");
    // The older backup's spare name, and where the log goes in place by an exchange its second
    // name too, all told on one line.
    const std::vector<std::string> left = namesBut({"g.log", "g.log.old"});
    const std::string told = err.str();
    ASSERT_FALSE(left.empty());
    EXPECT_TRUE(startsWith(told, "g.log: A temporary file is left at ") ||
                startsWith(told, "g.log: Temporary files are left at "))
        << told;
    for (const std::string &name : left)
        EXPECT_NE(told.find(name), std::string::npos) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_EQ(
        std::count_if(left.begin(), left.end(),
                      [](const std::string &name) { return test::readFile(name) == Bytes(20, 7); }),
        1);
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
    const std::string Exists = " (" + systemWordsFor(ERROR_ALREADY_EXISTS) + ")";
#else
    const std::string Exists = " (File exists)";
#endif
    // d.log's corrected log fails to close once it is durable and in place: nothing is lost.
    EXPECT_EQ(out.str(), "a.log: All right!\n"
                         "c.log: Error!\n"
                         "d.log: All right!\n"
                         "e.log: All right!\n");
    // A code outside the table carries the system's words, on every system; one inside keeps
    // its own.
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

// Where no conversion could make sure that no other program had the log open, the companion says
// so after the outcome, and where such a program goes on writing; the log is converted all the
// same.
TEST_F(CommandLineToolTest, SaysWhenItCouldNotSeeOtherProgramsHoldingTheLog) {
    test::writeFile("a.log", ThreeRecords);
    test::writeFile("b.log", ThreeRecords);
    fileSystem.unseenHoldersOf = "a.log";
    EXPECT_EQ(run({"a.log", "b.log"}), CommandLineTool::ExitSuccess);
    EXPECT_EQ(out.str(), "a.log: All right!\nb.log: All right!\n");
    EXPECT_EQ(err.str(), "a.log: Could not make sure that no other program had the log open; one "
                         "that had it open goes on writing to a.log.old, not to the log.\n");
    EXPECT_EQ(test::readFile("a.log"), corrected(ThreeRecords));
}

// A log reached through a symbolic link: the outcome's line names the file converted, quoted as
// any name is, and so does the note about a logger that writes on into the backup.
TEST_F(CommandLineToolTest, NamesTheFileALinkLedTo) {
#ifdef _WIN32
    GTEST_SKIP() << "a symbolic link on Windows takes a privilege a test does not have";
#endif
    std::filesystem::create_directory("home");
    for (const char *folder : {"data", "da\tta"}) {
        std::filesystem::create_directory(folder);
        test::writeFile(std::string(folder) + "/cq.log", ThreeRecords);
    }
    std::filesystem::create_symlink("../data/cq.log", "home/cq.log");
    std::filesystem::create_symlink("../da\tta/cq.log", "home/tab.log");
    std::filesystem::current_path("home");
    fileSystem.unseenHoldersOf = "../da\tta/cq.log";

    EXPECT_EQ(run({"cq.log", "tab.log"}), CommandLineTool::ExitSuccess);
    EXPECT_EQ(out.str(), "cq.log: All right! (converted ../data/cq.log)\n"
                         "tab.log: All right! (converted '../da'$'\\t''ta/cq.log')\n");
    EXPECT_EQ(err.str(), "tab.log: Could not make sure that no other program had the log open; "
                         "one that had it open goes on writing to '../da'$'\\t''ta/cq.log.old', "
                         "not to the log.\n");
    for (const char *folder : {"../data", "../da\tta"}) {
        EXPECT_EQ(test::readFile(std::string(folder) + "/cq.log"), corrected(ThreeRecords));
        EXPECT_EQ(test::readFile(std::string(folder) + "/cq.log.old"), ThreeRecords);
    }
    EXPECT_TRUE(std::filesystem::is_symlink("cq.log"));
    EXPECT_EQ(test::namesIn("."), (std::vector<std::string>{"cq.log", "tab.log"}));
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
    // A backup that is the log itself by a symbolic link, named in the failure's words.
    test::writeFile("link\there.old", ThreeRecords);
    std::filesystem::create_symlink("link\there.old", "link\there");

    EXPECT_EQ(run({name, "tab\there", "link\there", "es\033c"}), CommandLineTool::ExitFailure);
    EXPECT_EQ(out.str(), "'a'$'\\n''b: Error!': All right!\n");
    EXPECT_EQ(err.str(), "'tab'$'\\t''here': I/O error 1921 (Too many levels of symbolic links). "
                         "The log could not be put back and is now at 'tab'$'\\t''here.old'.\n"
                         "'link'$'\\t''here': The log and its backup 'link'$'\\t''here.old' are "
                         "one file.\n"
                         "'es'$'\\033''c': File not found.\n");
    EXPECT_EQ(test::readFile(name), corrected(ThreeRecords));

    EXPECT_EQ(run({"--check", name}), CommandLineTool::ExitSuccess);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n') + 1), "'a'$'\\n''b: Error!':\n");
}

// Quoted too, byte by byte as GNU ls does: the C1 controls that a terminal acts on, the
// bidirectional marks and overrides that show a name reordered ("gol.exe" for "exe.log"), and
// bytes that are no UTF-8. Letters of any script are printed as they are.
TEST_F(CommandLineToolTest, QuotesC1ControlsBidirectionalOverridesAndInvalidUtf8) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names are in the 8-bit code page";
#endif
    const struct {
        const char *name;
        const char *printed;
    } cases[] = {
        {"csi\xC2\x9B"
         "2J.log",
         "'csi'$'\\302\\233''2J.log'"},
        {"line\xC2\x85next.log", "'line'$'\\302\\205''next.log'"},
        {"report\xE2\x80\xAEgol.exe", "'report'$'\\342\\200\\256''gol.exe'"},
        {"\xE2\x81\xA6"
         "isolate.log",
         "$'\\342\\201\\246''isolate.log'"},
        {"mark\xE2\x80\x8F.log", "'mark'$'\\342\\200\\217''.log'"},
        {"latin1-\xFC.log", "'latin1-'$'\\374''.log'"},
        {"cut-\xE2\x80.log", "'cut-'$'\\342\\200''.log'"},
        {"overlong-\xC0\xAF.log", "'overlong-'$'\\300\\257''.log'"},
        {"surrogate-\xED\xA0\x80.log", "'surrogate-'$'\\355\\240\\200''.log'"},
        {"it's\xC2\x85.log", "'it'\\''s'$'\\302\\205''.log'"},
        {"M\xC3\xBCller \xCE\xB1\xE2\x82\xAC\xF0\x9F\x93\xBB.log",
         "M\xC3\xBCller \xCE\xB1\xE2\x82\xAC\xF0\x9F\x93\xBB.log"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(run({c.name}), CommandLineTool::ExitFailure);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), std::string(c.printed) + ": File not found.\n");
    }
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

// A Ctrl+C, kill or hangup after any operation of a conversion in turn. Up to the point of no
// return it stops the copy: the log is as it was, no temporary file is left, and the user is
// told. After it, through the moves, the conversion finishes with "All right!" and the run says
// that it stopped after that log. Either way no later log is begun and the run ends by the
// signal.
TEST_F(CommandLineToolTest, StopSignalsPutTheLogBackAndEndTheRun) {
    const Bytes log = makeLog({makeRecord("20m", 14074000.0, 1), makeRecord("40m", 7074000.0, 2),
                               makeRecord("30m", 10136000.0, 3), makeRecord("80m", 3573000.0, 4),
                               makeRecord("10m", 28074000.0, 5)},
                              Bytes{7});
    test::writeFile("a.log", log);
    test::InterruptingFileSystem counting(systemFileSystem(), 0);
    ASSERT_EQ(CommandLineTool(out, err, counting).run({"a.log"}), CommandLineTool::ExitSuccess);
    const std::size_t operations = counting.operationNames().size();

    for (const int signal : StopSignalNumbers) {
        std::size_t stopped = 0;
        std::size_t late = 0;
        for (std::size_t after = 1; after <= operations; ++after) {
            SCOPED_TRACE("signal " + std::to_string(signal) + " after operation " +
                         std::to_string(after) + " (" + counting.operationNames()[after - 1] + ")");
            std::filesystem::remove("a.log.old");
            test::writeFile("a.log", log);
            test::writeFile("b.log", log);
            test::InterruptingFileSystem interrupting(systemFileSystem(), static_cast<int>(after),
                                                      [&] { sendStop(signal); });
            out.str({});
            err.str({});
            CommandLineTool tool(out, err, interrupting);

            EXPECT_EQ(tool.run({"a.log", "b.log"}), CommandLineTool::ExitFailure);
            clearStopRequest();

            EXPECT_EQ(tool.stopSignal(), signal);
            if (out.str().empty()) {
                ++stopped;
                EXPECT_EQ(late, 0u) << "stopped after a later stop had let the conversion finish";
                EXPECT_EQ(err.str(), "a.log: Interrupted; the log was left as it was.\n");
                EXPECT_EQ(test::readFile("a.log"), log);
                EXPECT_EQ(namesBut({"a.log", "b.log"}), std::vector<std::string>{});
            } else {
                ++late;
                EXPECT_EQ(out.str(), "a.log: All right!\n");
                EXPECT_EQ(err.str(), "convert-from-zentu: stopped after a.log.\n");
                EXPECT_EQ(test::readFile("a.log"), corrected(log));
                EXPECT_EQ(test::readFile("a.log.old"), log);
                EXPECT_EQ(namesBut({"a.log", "a.log.old", "b.log"}), std::vector<std::string>{});
            }
            EXPECT_EQ(test::readFile("b.log"), log);
        }
        // A stop during the copy stops it; one during the moves lets them finish.
        EXPECT_GT(stopped, 5u);
        EXPECT_GT(late, 0u);
    }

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

// An argument the system could not hand over exactly is no name of a file, not even of the one
// its text spells ("Ωmega.log" handed over as "Omega.log"): refused, converted or checked alike,
// and even where it reads like an option. On Windows the refusal carries the system's words, as
// every 123 does.
TEST_F(CommandLineToolTest, InexactNamesAreRefusedAndTouchNothing) {
#ifdef _WIN32
    const std::string refused = ": I/O error 123 (" + systemWordsFor(ERROR_INVALID_NAME) + ").\n";
#else
    const std::string refused = ": I/O error 123.\n";
#endif
    test::writeFile("Omega.log", ThreeRecords);
    test::writeFile("a.log", ThreeRecords);
    EXPECT_EQ(run({"Omega.log", "a.log", "--check"}, {true, false, true}),
              CommandLineTool::ExitFailure);
    EXPECT_EQ(out.str(), "a.log: All right!\n");
    EXPECT_EQ(err.str(), "Omega.log" + refused + "--check" + refused);
    EXPECT_EQ(test::readFile("Omega.log"), ThreeRecords);
    EXPECT_EQ(run({"--check", "Omega.log"}, {false, true}), CommandLineTool::ExitFailure);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "Omega.log" + refused);
    EXPECT_EQ(namesBut({"Omega.log", "a.log", "a.log.old"}), std::vector<std::string>{});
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
