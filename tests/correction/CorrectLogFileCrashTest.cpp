// A conversion killed right after each of its file operations in turn, in a child process that
// dies with no clean-up at all, and a second conversion run afterwards, as a user would.

#include "ChildProcess.h"
#include "Conversion.h"
#include "ConversionScene.h"
#include "CorrectLogFile.h"
#include "InterruptingFileSystem.h"
#include "LogFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

namespace zentu {
namespace {

using test::Bytes;
using test::InterruptingFileSystem;

// The log of three records, with trailing bytes, and a backup from an earlier run beside it.
struct Scene : test::ConversionScene {
    Scene() : ConversionScene(Bytes(9, 0x5A)) {}

    std::optional<Bytes> contentOf(const std::string &path) const {
        if (!std::filesystem::exists(path))
            return std::nullopt;
        return test::readFile(path);
    }

    // The files a killed run may leave beside the log, by name, with their bytes.
    std::map<std::string, Bytes> leftovers() const {
        std::map<std::string, Bytes> found;
        for (const std::string &name : dir.names()) {
            if (name != "cq.log" && name != "cq.log.old")
                found[name] = test::readFile(dir.file(name));
        }
        return found;
    }
};

TEST(CorrectLogFileCrashTest, KilledAfterAnyOperationTheLogSurvivesAndASecondRunKeepsIt) {
    int operations = 0;
    {
        Scene scene;
        InterruptingFileSystem counting(systemFileSystem(), 0);
        ASSERT_EQ(test::runConversion(scene.log, counting).toString(), "All right!");
        operations = static_cast<int>(counting.operations().size());
    }
    ASSERT_GT(operations, 0);

    for (int killedAfter = 1; killedAfter <= operations; ++killedAfter) {
        SCOPED_TRACE("killed after operation " + std::to_string(killedAfter));
        Scene scene;
        test::ChildProcess child([&] {
            InterruptingFileSystem crashing(systemFileSystem(), killedAfter);
            return "not killed: " + test::runConversion(scene.log, crashing).toString();
        });
        const test::ChildProcess::Ending ending = child.wait();
        ASSERT_TRUE(ending.exitedWith(InterruptingFileSystem::CrashExitCode)) << ending.text;

        // The log's path holds the log, nothing or the finished corrected log; the backup
        // path the old backup, nothing or the log; and the log is whole at one of them.
        const std::optional<Bytes> atLog = scene.contentOf(scene.log);
        const std::optional<Bytes> atBackup = scene.contentOf(scene.backup);
        EXPECT_TRUE(!atLog || *atLog == scene.original || *atLog == scene.corrected())
            << "a partial log at the log's path";
        EXPECT_TRUE(!atBackup || *atBackup == scene.oldBackup || *atBackup == scene.original);
        ASSERT_TRUE(atLog == scene.original || atBackup == scene.original) << "the log is lost";
        const auto leftovers = scene.leftovers();
        for (const auto &[name, bytes] : leftovers)
            EXPECT_TRUE(name.starts_with("cq.log.~")) << name;

        // The second run converts what is at the log's path or, with nothing there, keeps the
        // backup; either way it leaves what the killed run left behind alone.
        const test::Conversion second = test::runConversion(scene.log);
        EXPECT_EQ(second.toString(), atLog ? "All right!" : "EInOutError 2: File not found");
        const std::optional<Bytes> finalLog = scene.contentOf(scene.log);
        const std::optional<Bytes> finalBackup = scene.contentOf(scene.backup);
        if (atLog == scene.corrected()) {
            // The first run had finished its work: the second backs up the corrected log.
            EXPECT_EQ(finalBackup, scene.corrected());
        } else {
            EXPECT_TRUE(finalLog == scene.original || finalBackup == scene.original)
                << "the second run destroyed the log";
        }
        EXPECT_TRUE(!finalLog || *finalLog == scene.corrected());
        EXPECT_EQ(scene.leftovers(), leftovers);
    }
}

} // namespace
} // namespace zentu
