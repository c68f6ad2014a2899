// Conversions on the file systems that users keep logs on, mounted for real: NTFS through
// ntfs-3g, FAT through FUSE and in the kernel, and a folder on another machine through sshfs
// (served on loopback here). Each has its own refusals (ntfs-3g exchanges no names, FAT keeps
// no modes, owners or hard links), so only what the user sees is checked, never the plan taken:
// "All right!", the corrected log at the log's path and the log as it was at its backup, and
// nothing else left in the folder, also after a conversion killed in the middle.

#include "ChildProcess.h"
#include "FailingFileSystem.h"
#include "InterruptingFileSystem.h"
#include "IoErrorCode.h"
#include "LogFixtures.h"
#include "MountedFileSystem.h"
#include "RunConversion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

namespace zentu {
namespace {

using test::Bytes;
using test::FailingFileSystem;
using test::InterruptingFileSystem;
using test::MountedFileSystem;

std::vector<LogRecord> records() {
    return {
        test::makeRecord("20m", 14250000.0, 1),
        test::makeRecord("30m", 10120000.0, 2),
        test::makeRecord("160m", 1840000.0, 3),
    };
}

// A log of three records with trailing bytes, and the backup of an earlier run beside it, in a
// folder of its own on the mounted file system.
struct Scene {
    explicit Scene(const std::filesystem::path &folder)
        : folder(folder), log((folder / "cq.log").string()), backup(log + ".old") {
        std::filesystem::create_directory(folder);
        test::writeFile(log, original);
        test::writeFile(backup, oldBackup);
        // Written an hour ago, as a user's log is: FAT keeps times to two seconds, so that a
        // file system that changes a time it should not is seen.
        const auto anHourAgo =
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        std::filesystem::last_write_time(log, anHourAgo);
        std::filesystem::last_write_time(backup, anHourAgo);
    }

    static std::optional<Bytes> contentOf(const std::string &path) {
        std::error_code error;
        if (!std::filesystem::exists(path, error))
            return std::nullopt;
        return test::readFile(path);
    }

    // Why what is at the log's path and its backup breaks the promise of a conversion, or ""
    // when it keeps it: the log's path holds the log or the corrected log, the backup path the
    // old backup or the log, and the log is whole at one of them.
    //
    // Without hard links the two names move one after the other (docs/safety.md, "Stopped,
    // killed or run twice"), and a kill between two moves may leave the backup path empty with
    // the old backup at a spare name, or the log's path empty with the log at its backup.
    std::string brokenPromise(const std::optional<Bytes> &atLog,
                              const std::optional<Bytes> &atBackup, bool hardLinks) const {
        if (!hardLinks && !atBackup && atLog == original && spareHoldsOldBackup())
            return {};
        if (!hardLinks && !atLog && atBackup == original)
            return {};
        const auto what = [&](const std::optional<Bytes> &bytes) -> std::string {
            if (!bytes)
                return "nothing";
            if (*bytes == original)
                return "the log";
            if (*bytes == corrected)
                return "the corrected log";
            if (*bytes == oldBackup)
                return "the old backup";
            return std::to_string(bytes->size()) + " strange bytes";
        };
        const std::string found =
            " (the log's path holds " + what(atLog) + ", the backup path " + what(atBackup) + ")";
        if (atLog != original && atLog != corrected)
            return "the log's path lost its log" + found;
        if (atBackup != oldBackup && atBackup != original)
            return "the backup path lost its backup" + found;
        if (atLog != original && atBackup != original)
            return "the log is lost" + found;
        return {};
    }

    bool spareHoldsOldBackup() const {
        for (const std::string &name : others()) {
            if (name.starts_with("cq.log.~-") && contentOf((folder / name).string()) == oldBackup)
                return true;
        }
        return false;
    }

    // The entries of the folder other than the log and its backup.
    std::vector<std::string> others() const {
        std::vector<std::string> names = test::namesIn(folder);
        std::erase_if(names, [](const std::string &name) {
            return name == "cq.log" || name == "cq.log.old";
        });
        return names;
    }

    std::filesystem::path folder;
    std::string log;
    std::string backup;
    Bytes original = test::makeLog(records(), Bytes(9, 0x5A));
    Bytes oldBackup = Bytes(500, 0xEE);
    Bytes corrected = [] {
        Bytes bytes = test::makeLog(records());
        test::setFrequencyBytes(bytes, 0, test::edgeBytesOf("20m"));
        test::setFrequencyBytes(bytes, 2, test::edgeBytesOf("160m"));
        return bytes;
    }();
};

struct MountedCase {
    const char *name;
    MountedFileSystem::Kind kind;
    // The log keeps its name throughout: hard links that show as one file. Where there are none
    // (FAT), or two names of one file show as two (sshfs), the log is moved.
    bool hardLinks;
};

class CorrectLogFileMountedTest : public testing::TestWithParam<MountedCase> {
protected:
    void SetUp() override {
        m_mount = std::make_unique<MountedFileSystem>(GetParam().kind);
        if (!m_mount->mounted())
            GTEST_SKIP() << m_mount->whyNot();
    }

    std::filesystem::path folder(const std::string &name) const { return m_mount->root() / name; }

private:
    std::unique_ptr<MountedFileSystem> m_mount;
};

TEST_P(CorrectLogFileMountedTest, ConvertsTwiceLeavingOnlyTheLogAndItsBackup) {
    Scene scene(folder("logs"));

    ASSERT_EQ(test::runConversion(scene.log).toString(), "All right!");
    EXPECT_EQ(scene.contentOf(scene.log), scene.corrected);
    EXPECT_EQ(scene.contentOf(scene.backup), scene.original);
    EXPECT_EQ(scene.others(), std::vector<std::string>{});

    // The second run backs up the corrected log, which it leaves as it is.
    ASSERT_EQ(test::runConversion(scene.log).toString(), "All right!");
    EXPECT_EQ(scene.contentOf(scene.log), scene.corrected);
    EXPECT_EQ(scene.contentOf(scene.backup), scene.corrected);
    EXPECT_EQ(scene.others(), std::vector<std::string>{});
}

// A long log on a slow stick takes seconds to copy: FAT keeps times to two seconds, so the moves
// come at another time than the log was read.
TEST_P(CorrectLogFileMountedTest, ALogThatTakesSecondsToCopyConverts) {
    Scene scene(folder("slow"));
    bool slowed = false;
    FailingFileSystem slow(systemFileSystem(), 0, 0, FailingFileSystem::Mode::Once, [&](int) {
        if (!slowed && slow.operations().back().name == "write") {
            slowed = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        }
    });

    ASSERT_EQ(test::runConversion(scene.log, slow).toString(), "All right!");
    EXPECT_TRUE(slowed);
    EXPECT_EQ(scene.contentOf(scene.log), scene.corrected);
    EXPECT_EQ(scene.contentOf(scene.backup), scene.original);
    EXPECT_EQ(scene.others(), std::vector<std::string>{});
}

TEST_P(CorrectLogFileMountedTest, KilledAfterAnyOperationASecondRunConverges) {
    std::vector<std::string> operations;
    {
        Scene scene(folder("counted"));
        InterruptingFileSystem counting(systemFileSystem(), 0);
        ASSERT_EQ(test::runConversion(scene.log, counting).toString(), "All right!");
        operations = counting.operationNames();
    }
    ASSERT_FALSE(operations.empty());

    for (int killedAfter = 1; killedAfter <= static_cast<int>(operations.size()); ++killedAfter) {
        SCOPED_TRACE("killed after operation " + std::to_string(killedAfter) + " (" +
                     operations[static_cast<std::size_t>(killedAfter) - 1] + ")");
        Scene scene(folder("killed-" + std::to_string(killedAfter)));
        test::ChildProcess child([&] {
            InterruptingFileSystem crashing(systemFileSystem(), killedAfter);
            return "not killed: " + test::runConversion(scene.log, crashing).toString();
        });
        const test::ChildProcess::Ending ending = child.wait();
        ASSERT_TRUE(ending.exitedWith(InterruptingFileSystem::CrashExitCode)) << ending.text;

        const std::optional<Bytes> atLog = scene.contentOf(scene.log);
        EXPECT_EQ(scene.brokenPromise(atLog, scene.contentOf(scene.backup), GetParam().hardLinks),
                  "");

        // The second run converts what is at the log's path and removes what the killed run
        // left behind. Where the log was left at its backup, the run refuses and says so, and
        // the user puts it back, as the message asks, and converts again.
        test::Conversion second = test::runConversion(scene.log);
        if (!atLog && second.errorCode == IoErrorCode::FileNotFound) {
            std::filesystem::rename(scene.backup, scene.log);
            second = test::runConversion(scene.log);
        }
        EXPECT_EQ(second.toString(), "All right!");
        EXPECT_EQ(scene.contentOf(scene.log), scene.corrected);
        EXPECT_EQ(scene.contentOf(scene.backup),
                  atLog == scene.corrected ? scene.corrected : scene.original);
        EXPECT_EQ(scene.others(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, CorrectLogFileMountedTest,
    testing::Values(MountedCase{"Ntfs3g", MountedFileSystem::Kind::Ntfs3g, true},
                    MountedCase{"FuseFat", MountedFileSystem::Kind::FuseFat, false},
                    MountedCase{"KernelVfat", MountedFileSystem::Kind::KernelVfat, false},
                    MountedCase{"Sshfs", MountedFileSystem::Kind::Sshfs, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace zentu
