/*
 * Runs checkLogFile, which counts what a conversion would change, on logs written into temporary
 * folders, and compares its counts with known ones. ReadOnlyFileSystem wraps the real file system
 * in layers: it wraps the folders, and a folder wraps the file it opens for reading. Calls that
 * could write thus end in a test failure, while reads and size queries add to counters kept in the
 * outermost object. One test also runs the real conversion and compares the log with its backup,
 * so that the two cannot drift apart.
 */
#include "LogCheck.h"

#include "CorrectLogFile.h"
#include "EInOutError.h"
#include "ForwardingFile.h"
#include "ForwardingFileSystem.h"
#include "ForwardingFolder.h"
#include "IoErrorCode.h"
#include "LogFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace zentu {
namespace {

using test::Bytes;
using test::makeLog;
using test::makeRecord;

// Passes reads through to the system and fails the test on anything that could change a file.
class ReadOnlyFileSystem final : public test::ForwardingFileSystem {
public:
    // The counters are references into the ReadOnlyFileSystem, so the totals can still be read
    // once the file is gone; in turn that object must outlive the file.
    class CountingFile final : public test::ForwardingFile {
    public:
        CountingFile(std::unique_ptr<File> file, int &sizeCalls, int &readCalls)
            : ForwardingFile(std::move(file)), m_sizeCalls(sizeCalls), m_readCalls(readCalls) {}
        // Counted before the call is passed on, so a read that throws is counted too.
        void read(std::span<std::uint8_t> buffer) override {
            ++m_readCalls;
            ForwardingFile::read(buffer);
        }
        void write(std::span<const std::uint8_t>) override { fail("write"); }
        std::uint64_t size() override {
            ++m_sizeCalls;
            return ForwardingFile::size();
        }
        void flush() override { fail("flush"); }
        void setAttributes(const FileAttributes &) override { fail("setAttributes"); }
        void moveTo(const std::string &) override { fail("moveTo"); }

    private:
        int &m_sizeCalls;
        int &m_readCalls;
    };

    // Of the operations overridden here only openForReading goes through. Even openLog is refused,
    // so the check has to get its file by the read-only way.
    class ReadOnlyFolder final : public test::ForwardingFolder {
    public:
        ReadOnlyFolder(std::unique_ptr<Folder> folder, ReadOnlyFileSystem &fileSystem)
            : ForwardingFolder(std::move(folder)), m_fileSystem(fileSystem) {}

        // No return value is needed here or in the overrides below, as fail never returns.
        bool remove(const std::string &) override { fail("remove"); }
        void rename(const std::string &, const std::string &) override { fail("rename"); }
        void replace(const std::string &, const std::string &) override { fail("replace"); }
        void exchange(const std::string &, const std::string &) override { fail("exchange"); }
        void link(const std::string &, const std::string &) override { fail("link"); }
        void sync() override { fail("sync"); }
        std::unique_ptr<File> openLog(const std::string &) override { fail("openLog"); }
        // The qualified call reaches the real folder; an unqualified one would call this override
        // again without end.
        std::unique_ptr<File> openForReading(const std::string &path) override {
            return std::make_unique<CountingFile>(ForwardingFolder::openForReading(path),
                                                  m_fileSystem.sizeCalls, m_fileSystem.readCalls);
        }
        std::unique_ptr<File> createNew(const std::string &) override { fail("createNew"); }
        std::unique_ptr<File> createUnnamed() override { fail("createUnnamed"); }

    private:
        ReadOnlyFileSystem &m_fileSystem;
    };

    // The lambda holds this, and each folder it makes refers back to the object, which must
    // therefore stay in place and outlive its folders.
    ReadOnlyFileSystem()
        : ForwardingFileSystem(systemFileSystem(), [this](std::unique_ptr<Folder> folder) {
              return std::make_unique<ReadOnlyFolder>(std::move(folder), *this);
          }) {}

    // Totals over all files opened through this object. They are never reset, so a test that
    // counts needs a fresh object.
    int sizeCalls = 0;
    int readCalls = 0;

private:
    // ADD_FAILURE marks the test as failed even if a caller swallows the exception; the throw
    // keeps the forbidden call from reaching the system.
    [[noreturn]] static void fail(const char *operation) {
        ADD_FAILURE() << "the check called " << operation;
        throw std::logic_error(operation);
    }
};

// Row indexes of BandFrequencyTable.
constexpr std::size_t Band10m = 0, Band20m = 2, Band160m = 5;

// The tests rely on these sums: 20m has one record at the edge and two off it, 160m one and one,
// 10m none and one, and four have other labels, so 3 + 2 + 1 + 4 = 10. A record added here changes
// the numbers expected in the first test. The 10m value is the nearest double below its edge, so a
// comparison with a tolerance would miscount it.
Bytes mixedLog() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return makeLog(
        {
            makeRecord("20m", 14000000.0, 1), // already at the edge
            makeRecord("20m", 14074000.0, 2),
            makeRecord("20m", -14000000.0, 3),
            makeRecord("160m", nan, 4),
            makeRecord("160m", 1800000.0, 5),
            makeRecord("10m", std::nextafter(28000000.0, 0.0), 6),
            makeRecord("10M", 28000000.0, 7),  // other: case counts
            makeRecord(" 10m", 28000000.0, 8), // other: blanks count
            makeRecord("30m", 10100000.0, 9),
            makeRecord("", 0.0, 10),
        },
        Bytes(7, 0xAB));
}

TEST(LogCheckTest, CountsWhatAConversionWouldDoAndTouchesNothing) {
    test::TempDir dir;
    const std::string log = dir.file("mixed.log");
    const Bytes original = mixedLog();
    test::writeFile(log, original);

    ReadOnlyFileSystem fileSystem;
    const LogCheck check = checkLogFile(log, fileSystem);

    EXPECT_EQ(check.wholeRecords, 10u);
    EXPECT_EQ(check.trailingBytes, 7u);
    EXPECT_EQ(check.otherLabels, 4u);
    for (std::size_t row = 0; row < BandFrequencyTable.size(); ++row) {
        SCOPED_TRACE(BandFrequencyTable[row].label);
        // The comparisons turn into counts of 1 or 0: 2 for 20m, 1 for 160m and 10m, 0 for the
        // other rows.
        const std::uint64_t toChange = row == Band20m ? 2 : row == Band160m || row == Band10m;
        const std::uint64_t atEdge = row == Band20m || row == Band160m;
        EXPECT_EQ(check.bands[row].toChange, toChange);
        EXPECT_EQ(check.bands[row].atEdge, atEdge);
    }
    // The size is asked once at the start and once when the last whole record has been read.
    EXPECT_EQ(fileSystem.sizeCalls, 2);

    EXPECT_EQ(test::readFile(log), original);
    // One entry means the log alone, with no backup or temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The records the check says would change are exactly those a conversion changes.
TEST(LogCheckTest, AgreesWithTheConversion) {
    test::TempDir dir;
    const std::string log = dir.file("mixed.log");
    test::writeFile(log, mixedLog());

    const LogCheck check = checkLogFile(log);
    std::uint64_t toChange = 0;
    for (const LogCheck::Band &band : check.bands)
        toChange += band.toChange;

    // A failed ASSERT_EQ leaves only the lambda, so the test still goes on to compare the files.
    CorrectLogFile(log, [](const std::string &text) { ASSERT_EQ(text, "All right!"); });
    const Bytes before = test::readFile(log + ".old");
    const Bytes after = test::readFile(log);
    // The loop below relies on this: with a partial record at the end it would compare past the
    // end of the log.
    ASSERT_EQ(after.size(), check.wholeRecords * LogRecordSize);
    std::uint64_t changed = 0;
    // Adds 1 for a record with any byte changed; mixedLog gives 2 + 1 + 1 = 4.
    for (std::size_t at = 0; at < after.size(); at += LogRecordSize)
        changed += !std::equal(after.begin() + at, after.begin() + at + LogRecordSize,
                               before.begin() + at);
    EXPECT_EQ(changed, toChange);
}

// The check reads many records at a time, not one per read as a conversion does, and still
// counts every record once, the last block's included.
TEST(LogCheckTest, ReadsALargeLogInLargeBlocks) {
    test::TempDir dir;
    const std::string log = dir.file("large.log");
    // An odd number makes the two kinds unequal, 501 records of 20m and 500 of 30m, so counts that
    // were swapped would show.
    constexpr std::size_t Records = 1001;
    std::vector<LogRecord> records;
    for (std::size_t i = 0; i < Records; ++i)
        records.push_back(i % 2 == 0 ? makeRecord("20m", 14074000.0, static_cast<std::uint8_t>(i))
                                     : makeRecord("30m", 10100000.0, static_cast<std::uint8_t>(i)));
    test::writeFile(log, makeLog(records, Bytes(5, 0x20)));

    ReadOnlyFileSystem fileSystem;
    const LogCheck check = checkLogFile(log, fileSystem);

    EXPECT_EQ(check.wholeRecords, Records);
    EXPECT_EQ(check.trailingBytes, 5u);
    EXPECT_EQ(check.bands[Band20m].toChange, (Records + 1) / 2);
    EXPECT_EQ(check.otherLabels, Records / 2);
    // The integer division gives 10, against 1001 reads if each record took its own.
    EXPECT_LE(fileSystem.readCalls, static_cast<int>(Records / 100));
    EXPECT_EQ(fileSystem.sizeCalls, 2);
}

// Each band's label at its edge and off it, and labels that differ from a band's in the length
// byte, one character or a blank, or that belong to other bands (one of them in the slot of each
// band, see bandSlot), each at every band's edge: every record is counted once, and only under
// its own label.
TEST(LogCheckTest, CountsEachBandApartFromTheLabelsNearIt) {
    // Takes the record by value, so one record can serve for several variants, and sets raw bytes,
    // so that single bits can be chosen.
    const auto withFrequency = [](LogRecord record, test::FrequencyBytes bytes) {
        std::copy(bytes.begin(), bytes.end(), record.begin() + FrequencyOffset);
        return record;
    };
    std::vector<LogRecord> records;
    for (std::size_t row = 0; row < test::BandEdges.size(); ++row) {
        const test::BandEdge &band = test::BandEdges[row];
        const LogRecord record = makeRecord(band.label, 0.0, static_cast<std::uint8_t>(row));
        test::FrequencyBytes negated = band.bytes, oneBitOff = band.bytes;
        // The last byte holds the sign, as the value is stored with its lowest byte first: for the
        // 10m edge 0x41 becomes 0xC1. The flip in byte 0 is the smallest change a double can have.
        negated[7] ^= 0x80;
        oneBitOff[0] ^= 0x01;
        records.push_back(withFrequency(record, band.bytes));
        records.push_back(withFrequency(record, negated));
        records.push_back(withFrequency(record, oneBitOff));
        // Another band's edge is still wrong for this label. Row 5 wraps round to row 0.
        records.push_back(withFrequency(record, test::BandEdges[(row + 1) % 6].bytes));
    }
    // Length and text are set apart so that they can disagree: length 3 with "160m" reads as
    // "160", and length 0 with "15m" as an empty label.
    const struct {
        std::uint8_t length;
        std::string field;
    } nearMisses[] = {
        {3, "10M"},    {4, "160M"},
        {3, "160m"},   {2, "10m"},
        {4, "10m "},   {4, std::string("20m\0", 4)},
        {5, "160m "},  {0, "15m"},
        {3, "1\xB0m"}, {255, std::string(255, 'm')},
        {3, "30m"},    {3, "17m"},
        {2, "6m"},     {3, "60m"},
        {3, "11m"},    {3, "21m"},
        {3, "12m"},
    };
    for (const auto &label : nearMisses) {
        for (const test::BandEdge &band : test::BandEdges) {
            LogRecord record = makeRecord("", 0.0, static_cast<std::uint8_t>(records.size()));
            record[BandLabelOffset] = label.length;
            std::copy(label.field.begin(), label.field.end(), record.begin() + BandLabelOffset + 1);
            // The frequency goes in last, so the 255-byte text cannot spoil it.
            records.push_back(withFrequency(record, band.bytes));
        }
    }
    test::TempDir dir;
    const std::string log = dir.file("near.log");
    test::writeFile(log, makeLog(records));

    const LogCheck check = checkLogFile(log);

    EXPECT_EQ(check.wholeRecords, records.size());
    EXPECT_EQ(check.otherLabels, std::size(nearMisses) * test::BandEdges.size());
    for (std::size_t row = 0; row < BandFrequencyTable.size(); ++row) {
        SCOPED_TRACE(BandFrequencyTable[row].label);
        // Of a band's four records only the one with its own edge counts here; the negated one,
        // the one a bit off and the one with the next band's edge are to change.
        EXPECT_EQ(check.bands[row].atEdge, 1u);
        EXPECT_EQ(check.bands[row].toChange, 3u);
    }
}

// Below one whole record every byte is trailing: 311 bytes give 0 records and 311 trailing bytes,
// without a failure.
TEST(LogCheckTest, EmptyAndShortLogs) {
    test::TempDir dir;
    for (const std::size_t length : {0u, 1u, 311u}) {
        SCOPED_TRACE(length);
        const std::string log = dir.file("short.log");
        test::writeFile(log, Bytes(length, 0x20));
        const LogCheck check = checkLogFile(log);
        EXPECT_EQ(check.wholeRecords, 0u);
        EXPECT_EQ(check.trailingBytes, length);
        EXPECT_EQ(check.otherLabels, 0u);
    }
}

TEST(LogCheckTest, RefusesWhatTheConversionRefuses) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder.log");
    // Read up to the zero byte, the path would name this log.
    test::writeFile(dir.file("cq.log"), Bytes(312, 1));
    const struct {
        std::string path;
        int code;
    } cases[] = {
        {"", IoErrorCode::FileNotFound},
        {dir.file("missing.log"), IoErrorCode::FileNotFound},
        {dir.file("folder.log"), IoErrorCode::AccessDenied},
        {dir.file("cq.log") + '\0', IoErrorCode::InvalidFilename},
        // Longer than the system takes, as a path on Windows and as a name elsewhere.
        {dir.file(std::string(300, 'a')), IoErrorCode::InvalidFilename},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // The read-only file system shows as well that a refusal changes nothing on disk.
        ReadOnlyFileSystem fileSystem;
        try {
            checkLogFile(c.path, fileSystem);
            ADD_FAILURE() << "no failure";
        } catch (const EInOutError &error) {
            EXPECT_EQ(error.code(), c.code);
        }
    }
}

} // namespace
} // namespace zentu
