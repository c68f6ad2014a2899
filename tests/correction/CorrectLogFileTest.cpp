#include "CorrectLogFile.h"

#include "ChangesOnDisk.h"
#include "FailingFileSystem.h"
#include "LogFixtures.h"
#include "LogPath.h"
#include "RunConversion.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>

namespace zentu {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Conversion;
using test::makeLog;
using test::makeRecord;
using test::readFile;
using test::runConversion;
using test::writeFile;

const std::string AllRight = "All right!";

// Puts the current folder back when a test that changed it ends.
class CurrentFolderGuard {
public:
    CurrentFolderGuard() : m_saved(fs::current_path()) {}
    ~CurrentFolderGuard() { fs::current_path(m_saved); }

private:
    fs::path m_saved;
};

// The log's file name is a column of the cases that hold for every name: a plain one, and one
// with a blank, as a path picked in the window's browse dialog may have.
class CorrectLogFileNameTest : public testing::TestWithParam<std::string> {
protected:
    test::TempDir dir;
    const std::string log = dir.file(GetParam());
    const std::vector<std::string> logAndBackup{GetParam(), GetParam() + ".old"};
};

TEST_P(CorrectLogFileNameTest, CorrectsEveryRecordAndKeepsTheLogAsBackup) {
    const Bytes original = makeLog({
        makeRecord("20m", 14123456.7, 1),
        makeRecord("17m", 18100000.0, 2),
        makeRecord("160m", std::numeric_limits<double>::quiet_NaN(), 3),
        makeRecord("10M", 28500000.0, 4),
        makeRecord("80m", -std::numeric_limits<double>::infinity(), 5),
    });
    writeFile(log, original);

    Bytes expected = original;
    test::setFrequencyBytes(expected, 0, test::edgeBytesOf("20m"));
    test::setFrequencyBytes(expected, 2, test::edgeBytesOf("160m"));
    test::setFrequencyBytes(expected, 4, test::edgeBytesOf("80m"));

    EXPECT_EQ(runConversion(log).toString(), AllRight);
    EXPECT_EQ(readFile(log), expected);
    EXPECT_EQ(readFile(log + ".old"), original);
    EXPECT_EQ(dir.names(), logAndBackup);
}

// Only whole records are copied; bytes after the last one stay in the backup alone.
TEST(CorrectLogFileTest, CopiesWholeRecordsOnly) {
    const struct {
        std::size_t records;
        std::size_t trailing;
    } cases[] = {{0, 0}, {0, 1}, {0, 311}, {1, 0}, {2, 1}, {2, 311}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records, " << c.trailing << " bytes");
        test::TempDir dir;
        const std::string log = dir.file("cq.log");
        std::vector<LogRecord> records;
        for (std::size_t i = 0; i < c.records; ++i)
            records.push_back(makeRecord("40m", 7123000.0, static_cast<std::uint8_t>(i)));
        const Bytes trailing(c.trailing, 0x5A);
        const Bytes original = makeLog(records, trailing);
        writeFile(log, original);

        Bytes expected = makeLog(records);
        for (std::size_t i = 0; i < c.records; ++i)
            test::setFrequencyBytes(expected, i, test::edgeBytesOf("40m"));

        EXPECT_EQ(runConversion(log).toString(), AllRight);
        EXPECT_EQ(readFile(log), expected);
        EXPECT_EQ(readFile(log + ".old"), original);
    }
}

// One read and one write per record; the end test asks the size only when the position reaches
// the size last seen, not for every record.
TEST(CorrectLogFileTest, ReadsAndWritesEachRecordOnce) {
    test::TempDir dir;
    const std::string log = dir.file("cq.log");
    writeFile(log, makeLog(std::vector<LogRecord>(100, makeRecord("20m", 14100000.0))));

    test::FailingFileSystem counted(systemFileSystem(), 0, 0, test::FailingFileSystem::Mode::Once);
    EXPECT_EQ(runConversion(log, counted).toString(), AllRight);
    std::map<std::string, int> calls;
    for (const auto &operation : counted.operations())
        ++calls[operation.name];
    EXPECT_EQ(calls["read"], 100);
    EXPECT_EQ(calls["write"], 100);
    EXPECT_LE(calls["size"] + calls["position"], 2);
}

TEST(CorrectLogFileTest, ReplacesAnEarlierBackup) {
    test::TempDir dir;
    const std::string log = dir.file("cq.log");
    const Bytes original = makeLog({makeRecord("15m", 21074000.0)});
    writeFile(log, original);
    writeFile(log + ".old", Bytes(1000, 0xEE));

    EXPECT_EQ(runConversion(log).toString(), AllRight);
    EXPECT_EQ(readFile(log + ".old"), original);
}

// The second run backs up the once-corrected log, so the values from before the first are gone.
TEST(CorrectLogFileTest, SecondRunCorrectsTheCorrectedLog) {
    test::TempDir dir;
    const std::string log = dir.file("cq.log");
    const Bytes original = makeLog({makeRecord("20m", 14070000.0), makeRecord("6m", 50100000.0)});
    writeFile(log, original);
    Bytes corrected = original;
    test::setFrequencyBytes(corrected, 0, test::edgeBytesOf("20m"));

    EXPECT_EQ(runConversion(log).toString(), AllRight);
    EXPECT_EQ(runConversion(log).toString(), AllRight);
    EXPECT_EQ(readFile(log), corrected);
    EXPECT_EQ(readFile(log + ".old"), corrected);
}

TEST(CorrectLogFileTest, UsesTheCurrentFolderAndRefusesAnEmptyPath) {
    test::TempDir dir;
    CurrentFolderGuard guard;
    fs::current_path(dir.path());
    const Bytes original = makeLog({makeRecord("10m", 28074000.0)});
    writeFile("cq.log", original);
    EXPECT_EQ(runConversion("cq.log").toString(), AllRight);
    EXPECT_EQ(readFile(dir.file("cq.log.old")), original);

    // The backup of an empty path would be ".old"; a file of that name must survive.
    const Bytes dotOld = makeLog({makeRecord("10m", 1.0)});
    writeFile(".old", dotOld);
    EXPECT_EQ(runConversion("").toString(), "EInOutError 2: File not found");
    EXPECT_EQ(readFile(dir.file(".old")), dotOld);
}

#ifdef _WIN32
// The backup path must fit 259 bytes: a log path of 255 bytes is the longest taken. (Elsewhere
// the system's own limits hold; see CorrectLogFileHostileFileTest.)
TEST(CorrectLogFileTest, RefusesAPathTooLongBeforeTouchingAnything) {
    test::TempDir dir;
    const std::string folder = dir.file("");
    ASSERT_LT(folder.size(), 200u) << "temporary folder path too long for this test";
    const Bytes original = makeLog({makeRecord("80m", 3573000.0)});

    const std::string longest = folder + std::string(255 - folder.size(), 'a');
    ASSERT_EQ(longest.size(), 255u);
    writeFile(longest, original);
    EXPECT_EQ(runConversion(longest).toString(), AllRight);
    EXPECT_TRUE(fs::exists(longest + ".old"));

    const std::string tooLong = folder + std::string(256 - folder.size(), 'b');
    writeFile(tooLong, original);
    const auto before = dir.names();
    EXPECT_EQ(runConversion(tooLong).toString(),
              "EInOutError 3: Invalid filename: the name of its backup " + tooLong +
                  ".old would be too long");
    EXPECT_EQ(readFile(tooLong), original);
    EXPECT_EQ(dir.names(), before);
}
#endif

// The system reads a path up to its first zero byte, so with one inside, the log and its backup
// would be the same file and deleting the old backup would delete the log.
TEST(CorrectLogFileTest, RefusesAPathWithAZeroByte) {
    test::TempDir dir;
    const std::string log = dir.file("cq.log");
    const Bytes original = makeLog({makeRecord("20m", 14020000.0)});
    writeFile(log, original);

    for (const std::string &path : {log + '\0', log + std::string("\0.txt", 5)}) {
        EXPECT_EQ(runConversion(path).toString(), "EInOutError 3: Invalid filename");
        ASSERT_TRUE(fs::exists(log));
        EXPECT_EQ(readFile(log), original);
        EXPECT_FALSE(fs::exists(log + ".old"));
    }
}

TEST(CorrectLogFileTest, RefusesAFolderWithoutTouchingIt) {
    test::TempDir dir;
    const std::string folder = dir.file("logs");
    fs::create_directory(folder);
    writeFile(folder + "/cq.log", Bytes(312, 1));

    // A folder moved away and back would look the same afterwards; the calls tell.
    test::FailingFileSystem watched(systemFileSystem(), 0, 0, test::FailingFileSystem::Mode::Once);
    EXPECT_EQ(runConversion(folder, watched).toString(), "EInOutError 5: File access denied");
    EXPECT_EQ(test::changesOnDisk(watched), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(readFile(folder + "/cq.log"), Bytes(312, 1));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"logs"});
}

// With the log missing, the backup may be the only whole copy left (a run that was killed
// between its two moves on a file system without hard links): it is kept byte for byte, and the
// report says where it is, and where the corrected log of such a run is.
TEST(CorrectLogFileTest, MissingLogKeepsTheBackupAndSaysWhereItIs) {
    test::TempDir dir;
    const std::string log = dir.file("cq.log");
    const Bytes backup = makeLog({makeRecord("20m", 14010000.0)});
    writeFile(log + ".old", backup);

    test::FailingFileSystem watched(systemFileSystem(), 0, 0, test::FailingFileSystem::Mode::Once);
    EXPECT_EQ(runConversion(log, watched).toString(),
              "EInOutError 2: File not found. Its backup is at " + log + ".old");
    writeFile(temporaryPathOf(log, 7), backup);
    EXPECT_EQ(runConversion(log, watched).toString(),
              "EInOutError 2: File not found. Its backup is at " + log +
                  ".old; a conversion that was stopped left " + temporaryPathOf(log, 7));
    EXPECT_EQ(test::changesOnDisk(watched), std::vector<std::string>{});
    EXPECT_EQ(readFile(log + ".old"), backup);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cq.log.old", "cq.log.~07"}));
    fs::remove(log + ".old");
    EXPECT_EQ(runConversion(log).toString(), "EInOutError 2: File not found. A conversion that "
                                             "was stopped left " +
                                                 temporaryPathOf(log, 7));
}

// The move of the log to the backup path refuses the folder; the corrected log written so far
// goes, and the log stays.
TEST_P(CorrectLogFileNameTest, BackupPathHoldingAFolderIsAnExistingTarget) {
    const Bytes original = makeLog({makeRecord("40m", 7050000.0)});
    writeFile(log, original);
    fs::create_directory(log + ".old");

    EXPECT_EQ(runConversion(log).toString(), "EInOutError 183: I/O error 183");
    EXPECT_EQ(readFile(log), original);
    EXPECT_TRUE(fs::is_directory(log + ".old"));
    EXPECT_EQ(dir.names(), logAndBackup);
}

// A corrected log that cannot be made, or whose second record cannot be written: the log stays
// as it was, and nothing else is left beside it.
TEST_P(CorrectLogFileNameTest, AFailureBeforeTheMovesLeavesTheLogAndNothingElse) {
    const Bytes original =
        makeLog({makeRecord("20m", 14250000.0, 1), makeRecord("80m", 3700000.0, 2),
                 makeRecord("6m", 50100000.0, 3)},
                Bytes(11, 0xAB));
    const struct {
        const char *failing; // the operation made to fail
        int occurrence;      // which of its calls, from 1
        const char *report;
    } cases[] = {
        {"create", 1, "EInOutError 112: I/O error 112"},
        {"write", 2, "Error!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing);
        // Where the call falls in a conversion of the same log, counted on a copy of it.
        int failAt = 0;
        {
            test::TempDir scratch;
            writeFile(scratch.file(GetParam()), original);
            test::FailingFileSystem counting(systemFileSystem(), 0, 0,
                                             test::FailingFileSystem::Mode::Once);
            ASSERT_EQ(runConversion(scratch.file(GetParam()), counting).toString(), AllRight);
            int seen = 0;
            const auto &operations = counting.operations();
            for (std::size_t i = 0; i < operations.size() && failAt == 0; ++i) {
                if (operations[i].name.starts_with(c.failing) && ++seen == c.occurrence)
                    failAt = static_cast<int>(i) + 1;
            }
            ASSERT_NE(failAt, 0);
        }
        writeFile(log, original);
        test::FailingFileSystem failing(systemFileSystem(), failAt, 112,
                                        test::FailingFileSystem::Mode::Once);
        EXPECT_EQ(runConversion(log, failing).toString(), c.report);
        EXPECT_EQ(readFile(log), original);
        EXPECT_EQ(dir.names(), std::vector<std::string>{GetParam()});
    }
}

INSTANTIATE_TEST_SUITE_P(Names, CorrectLogFileNameTest, testing::Values("cq.log", "a b.log"),
                         [](const testing::TestParamInfo<std::string> &info) {
                             return info.param == "cq.log" ? "Plain" : "WithABlank";
                         });

// Files with the log's temporary names are what killed runs left: the next conversion of the
// log removes them, every one of the names, but not one that a running conversion holds.
TEST(CorrectLogFileTest, RemovesLeftoversOfKilledRunsButNotAHeldOne) {
    constexpr unsigned Names = 36 * 36;
    test::TempDir dir;
    const std::string log = dir.file("cq.log");
    const Bytes original = makeLog({makeRecord("10m", 28010000.0)});
    writeFile(log, original);
    const Bytes leftover(100, 0x42);
    for (unsigned attempt = 1; attempt < Names; ++attempt)
        writeFile(temporaryPathOf(log, attempt), leftover);
    const auto held = systemFileSystem().createNew(temporaryPathOf(log, 0));
    // Not a temporary name: three letters, or none.
    writeFile(log + ".~abc", leftover);
    writeFile(log + ".~", leftover);

    EXPECT_EQ(runConversion(log).toString(), AllRight);
    EXPECT_EQ(readFile(log + ".old"), original);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cq.log", "cq.log.old", "cq.log.~",
                                                     "cq.log.~00", "cq.log.~abc"}));
}

} // namespace
} // namespace zentu
