// Other programs acting on real files while a conversion changes the names: a link on the way
// to the log's folder swapped to another folder, a system that refuses a hard link of another
// user's file (fs.protected_hardlinks), and another program that opens the log to read it or to
// write it. Each acts between two operations of the conversion, through FailingFileSystem's
// function that runs after every operation.

#include "BecomeUser.h"
#include "ChildProcess.h"
#include "CorrectLogFile.h"
#include "FailingFileSystem.h"
#include "IoErrorCode.h"
#include "LogFixtures.h"
#include "RunConversion.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zentu {
namespace {

using test::Bytes;
using test::FailingFileSystem;
using namespace std::chrono_literals;

// The operations that change a name.
bool changesAName(const std::string &operation) {
    static const std::set<std::string> names{"link",    "linkTo",   "rename",
                                             "replace", "exchange", "moveTo"};
    return names.contains(operation);
}

std::vector<std::string> namesOf(const std::vector<FailingFileSystem::Operation> &operations) {
    std::vector<std::string> names;
    for (const auto &operation : operations)
        names.push_back(operation.name);
    return names;
}

std::size_t count(const std::vector<std::string> &names, const std::string &name) {
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

// A file system that counts every operation and runs act after each, with the operation's name.
class ActingFileSystem {
public:
    using Act = std::function<void(const std::string &operation)>;

    explicit ActingFileSystem(Act act)
        : m_act(std::move(act)),
          m_fileSystem(systemFileSystem(), 0, 0, FailingFileSystem::Mode::Once, [this](int number) {
              m_act(m_fileSystem.operations()[static_cast<std::size_t>(number) - 1].name);
          }) {}

    FailingFileSystem &get() { return m_fileSystem; }
    std::vector<std::string> operationNames() const { return namesOf(m_fileSystem.operations()); }

private:
    Act m_act;
    FailingFileSystem m_fileSystem;
};

// --- A folder link swapped during the moves ---

// v1 and v2 each with a log and its backup, cur -> v1, and LOG -> cur/real.log: the log is
// converted by the path LOG, and cur may be swapped to v2 meanwhile.
struct TwoFolders {
    TwoFolders() {
        std::filesystem::create_directory(dir.path() / "v1");
        std::filesystem::create_directory(dir.path() / "v2");
        test::writeFile(dir.file("v1/real.log"), original);
        test::writeFile(dir.file("v1/real.log.old"), oldBackup);
        test::writeFile(dir.file("v2/real.log"), otherLog);
        test::writeFile(dir.file("v2/real.log.old"), otherBackup);
        std::filesystem::create_directory_symlink("v1", dir.path() / "cur");
        std::filesystem::create_symlink("cur/real.log", dir.path() / "LOG");
    }

    // cur -> v2 in one step, as a program that switches folders by a link does: a new link
    // renamed over the old one.
    void swapToV2() const {
        const std::string fresh = dir.file("cur.new");
        if (::symlink("v2", fresh.c_str()) != 0 ||
            ::rename(fresh.c_str(), dir.file("cur").c_str()) != 0)
            std::abort();
    }

    test::TempDir dir;
    std::string log = dir.file("LOG");
    Bytes original = test::twoRecordLog();
    Bytes corrected = test::correctedTwoRecordLog();
    Bytes oldBackup = Bytes(500, 0xEE);
    Bytes otherLog = test::makeLog({test::makeRecord("80m", 3'600'000.0, 7)});
    Bytes otherBackup = Bytes(300, 0x77);
};

TEST(CorrectLogFileSwappedFolderLinkTest, TheOtherFolderIsNeverTouchedAndTheFirstEndsWhole) {
    // How many name changes a clean run makes: the swap comes after each in turn.
    std::size_t nameChanges = 0;
    {
        TwoFolders scene;
        ActingFileSystem counting([](const std::string &) {});
        ASSERT_EQ(test::runConversion(scene.log, counting.get()).toString(), "All right!");
        const std::vector<std::string> names = counting.operationNames();
        nameChanges =
            static_cast<std::size_t>(std::count_if(names.begin(), names.end(), changesAName));
    }
    ASSERT_GT(nameChanges, 0u);

    for (std::size_t swapAfter = 1; swapAfter <= nameChanges; ++swapAfter) {
        SCOPED_TRACE("cur swapped to v2 after name change " + std::to_string(swapAfter));
        TwoFolders scene;
        std::size_t seen = 0;
        bool swapped = false;
        ActingFileSystem swapping([&](const std::string &operation) {
            if (!swapped && changesAName(operation) && ++seen == swapAfter) {
                scene.swapToV2();
                swapped = true;
            }
        });
        const std::string report = test::runConversion(scene.log, swapping.get()).toString();
        ASSERT_TRUE(swapped);

        // v2 is as it was, byte for byte, with nothing added.
        EXPECT_EQ(test::namesIn(scene.dir.path() / "v2"),
                  (std::vector<std::string>{"real.log", "real.log.old"}));
        EXPECT_EQ(test::readFile(scene.dir.file("v2/real.log")), scene.otherLog);
        EXPECT_EQ(test::readFile(scene.dir.file("v2/real.log.old")), scene.otherBackup);
        // v1 holds the whole outcome: converted, or as it was.
        EXPECT_EQ(test::namesIn(scene.dir.path() / "v1"),
                  (std::vector<std::string>{"real.log", "real.log.old"}));
        const bool converted = report == "All right!";
        EXPECT_EQ(test::readFile(scene.dir.file("v1/real.log")),
                  converted ? scene.corrected : scene.original)
            << report;
        EXPECT_EQ(test::readFile(scene.dir.file("v1/real.log.old")),
                  converted ? scene.original : scene.oldBackup)
            << report;
    }
}

// --- An older backup of another user where the system protects hard links ---

// fs.protected_hardlinks on for as long as this lives, as it was after.
class ProtectedHardLinks {
public:
    ProtectedHardLinks() {
        std::ifstream in(Setting);
        in >> m_was;
        if (m_was == "0" && write("1"))
            m_set = true;
    }
    ~ProtectedHardLinks() {
        if (m_set)
            write(m_was);
    }
    ProtectedHardLinks(const ProtectedHardLinks &) = delete;
    ProtectedHardLinks &operator=(const ProtectedHardLinks &) = delete;

    bool on() const { return m_set || m_was == "1"; }

private:
    static bool write(const std::string &value) {
        std::ofstream out(Setting);
        out << value << '\n';
        out.close();
        return static_cast<bool>(out);
    }
    static constexpr const char *Setting = "/proc/sys/fs/protected_hardlinks";
    std::string m_was;
    bool m_set = false;
};

TEST(CorrectLogFileProtectedLinksTest, AnOlderBackupOfRootNeverLeavesTheLogWithoutAName) {
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "an older backup of another user takes root and a user nobody";
    const ProtectedHardLinks protection;
    if (!protection.on())
        GTEST_SKIP() << "fs.protected_hardlinks is off and cannot be set";

    // nobody's log in nobody's folder, with the backup of a conversion that root ran once.
    test::TempDir dir;
    const std::string log = dir.file("cq.log");
    const std::string backup = log + ".old";
    const Bytes original = test::twoRecordLog();
    test::writeFile(log, original);
    test::writeFile(backup, Bytes(500, 0xEE));
    ASSERT_EQ(::chmod(backup.c_str(), 0644), 0);
    ASSERT_EQ(::chown(dir.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chown(log.c_str(), nobody->pw_uid, nobody->pw_gid), 0);

    const std::string outcome = test::runInChild([&] {
        if (!test::becomeUser(*nobody))
            return std::string("cannot become nobody");
        // Every operation after which the log's path named nothing.
        std::string nameless;
        ActingFileSystem watching([&](const std::string &operation) {
            struct stat st {};
            if (::lstat(log.c_str(), &st) != 0)
                nameless += " " + operation;
        });
        return test::runConversion(log, watching.get()).toString() + "; nameless after:" + nameless;
    });

    EXPECT_EQ(outcome, "All right!; nameless after:");
    EXPECT_EQ(test::readFile(log), test::correctedTwoRecordLog());
    EXPECT_EQ(test::readFile(backup), original);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cq.log", "cq.log.old"}));
}

// --- Another program that opens the log during the moves ---

// Record number n: its number in its first four bytes, which no conversion changes.
LogRecord numbered(std::uint32_t n) {
    LogRecord record = test::makeRecord("20m", 14'100'000.0, static_cast<std::uint8_t>(n));
    std::memcpy(record.data(), &n, sizeof n);
    return record;
}

bool holdsRecord(const Bytes &log, std::uint32_t n) {
    for (std::size_t at = 0; at + LogRecordSize <= log.size(); at += LogRecordSize) {
        std::uint32_t found = 0;
        std::memcpy(&found, log.data() + at, sizeof found);
        if (found == n)
            return true;
    }
    return false;
}

constexpr std::uint32_t Records = 5'000;

struct NumberedLog {
    NumberedLog() {
        std::vector<LogRecord> records;
        for (std::uint32_t n = 0; n < Records; ++n)
            records.push_back(numbered(n));
        test::writeFile(log, test::makeLog(records));
        test::writeFile(log + ".old", Bytes(500, 0xEE));
    }

    test::TempDir dir;
    std::string log = dir.file("cq.log");
    std::string stop = dir.file("reader-stop");
};

// Opens the log read-only, as `convert-from-zentu --check` does, again and again until told to
// stop; says how many opens there were and which failed.
std::string readAgainAndAgain(const NumberedLog &scene, int ready) {
    bool opened = false;
    std::string failures;
    for (bool told = false;; told = true) {
        const bool last = std::filesystem::exists(scene.stop);
        const int fd = ::open(scene.log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            opened = true;
        } else {
            failures += std::string(" ") + std::strerror(errno);
        }
        if (!told) {
            const char byte = 'r';
            [[maybe_unused]] const ssize_t sent = ::write(ready, &byte, 1);
        }
        if (last)
            return std::string(opened ? "opened" : "never opened") + ", failed:" + failures;
    }
}

TEST(CorrectLogFileReaderTest, AReaderNeverFindsTheLogMissingNorHoldsTheConversionUp) {
    NumberedLog scene;
    // The operations of a conversion that nobody disturbs.
    std::vector<std::string> undisturbed;
    {
        ActingFileSystem counting([](const std::string &) {});
        ASSERT_EQ(test::runConversion(scene.log, counting.get()).toString(), "All right!");
        undisturbed = counting.operationNames();
    }
    ASSERT_EQ(count(undisturbed, "openLog"), 1u);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    test::ChildProcess reader([&] {
        ::close(ready[0]);
        return readAgainAndAgain(scene, ready[1]);
    });
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    // Each conversion, with the reader opening the log all along, does what an undisturbed one
    // does: one open of the log, one attempt at the moves, "All right!".
    for (int run = 1; run <= 10; ++run) {
        SCOPED_TRACE("conversion " + std::to_string(run));
        ActingFileSystem counting([](const std::string &) {});
        EXPECT_EQ(test::runConversion(scene.log, counting.get()).toString(), "All right!");
        // (Compared by the steps that begin an attempt: a temporary name that happens to be
        // taken is tried again, which is no disturbance.)
        const std::vector<std::string> names = counting.operationNames();
        EXPECT_EQ(count(names, "openLog"), 1u);
        EXPECT_EQ(count(names, "beginExclusive"), count(undisturbed, "beginExclusive"));
    }
    test::writeFile(scene.stop, {});
    EXPECT_EQ(reader.wait().text, "opened, failed:");
}

// Whether a lease on some file is being broken now: an open for writing waits for its holder.
bool aLeaseIsBroken() {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        if (line.find("LEASE") != std::string::npos && line.find("BREAKING") != std::string::npos)
            return true;
    }
    return false;
}

TEST(CorrectLogFileReaderTest, AWriterDuringTheMovesMakesItRefuseOrTryAgain) {
    NumberedLog scene;
    std::vector<std::string> undisturbed;
    {
        NumberedLog reference;
        ActingFileSystem counting([](const std::string &) {});
        ASSERT_EQ(test::runConversion(reference.log, counting.get()).toString(), "All right!");
        undisturbed = counting.operationNames();
    }

    // A logger that opens the log to append a record right after the first name change, and
    // waits there while the conversion has the log to itself.
    constexpr std::uint32_t Appended = Records + 1;
    std::unique_ptr<test::ChildProcess> writer;
    ActingFileSystem disturbing([&](const std::string &operation) {
        if (writer || !changesAName(operation))
            return;
        writer = std::make_unique<test::ChildProcess>([&] {
            const int fd = ::open(scene.log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fd < 0)
                return std::string("open failed: ") + std::strerror(errno);
            const LogRecord record = numbered(Appended);
            const bool written =
                ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
            ::close(fd);
            return std::string(written ? "appended" : "write failed");
        });
        // Until its open waits for the conversion (or went through, where no lease is held).
        for (int waited = 0; waited < 200 && !aLeaseIsBroken(); ++waited)
            std::this_thread::sleep_for(5ms);
    });
    const test::Conversion conversion = test::runConversion(scene.log, disturbing.get());
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->wait().text, "appended");

    const std::vector<std::string> names = disturbing.operationNames();
    if (conversion.toString() == "All right!") {
        // Converted only by trying again, from the log with the record in it.
        EXPECT_NE(names, undisturbed);
        EXPECT_GT(names.size(), undisturbed.size());
    } else {
        EXPECT_EQ(conversion.errorCode, IoErrorCode::SharingViolation) << conversion.toString();
    }
    // The record is at the log's path, never only in the backup.
    EXPECT_TRUE(holdsRecord(test::readFile(scene.log), Appended)) << conversion.toString();
    EXPECT_TRUE(holdsRecord(test::readFile(scene.log), Records - 1));
}

} // namespace
} // namespace zentu
