// A conversion killed right after each of its file operations in turn, in a child process that
// dies with no clean-up at all, and a second conversion run afterwards, as a user would.

#include "ChildProcess.h"
#include "ConversionScene.h"
#include "CorrectLogFile.h"
#include "InterruptingFileSystem.h"
#include "LogFixtures.h"
#include "RunConversion.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    std::vector<std::string> operations;
    {
        Scene scene;
        InterruptingFileSystem counting(systemFileSystem(), 0);
        ASSERT_EQ(test::runConversion(scene.log, counting).toString(), "All right!");
        operations = counting.operationNames();
    }
    ASSERT_FALSE(operations.empty());
    // The corrected log has no name until it is complete: the first link gives it one.
    const auto firstLink = std::find(operations.begin(), operations.end(), "linkTo");
    ASSERT_NE(firstLink, operations.end());
    const int named = static_cast<int>(firstLink - operations.begin()) + 1;

    for (int killedAfter = 1; killedAfter <= static_cast<int>(operations.size()); ++killedAfter) {
        SCOPED_TRACE("killed after operation " + std::to_string(killedAfter) + " (" +
                     operations[static_cast<std::size_t>(killedAfter) - 1] + ")");
        Scene scene;
        test::ChildProcess child([&] {
            InterruptingFileSystem crashing(systemFileSystem(), killedAfter);
            return "not killed: " + test::runConversion(scene.log, crashing).toString();
        });
        const test::ChildProcess::Ending ending = child.wait();
        ASSERT_TRUE(ending.exitedWith(InterruptingFileSystem::CrashExitCode)) << ending.text;

        // The log's path holds the log or the finished corrected log, never nothing; the backup
        // path the old backup or the log; and the log is whole at one of them.
        EXPECT_EQ(scene.brokenPromise(), "");
        const std::optional<Bytes> atLog = scene.contentOf(scene.log);
        const auto leftovers = scene.leftovers();
        for (const auto &[name, bytes] : leftovers)
            EXPECT_TRUE(name.starts_with("cq.log.~")) << name;
        // Killed while it copied, as nearly every kill is, it leaves nothing behind.
        if (killedAfter < named) {
            EXPECT_TRUE(leftovers.empty());
        }

        // The second run converts what is at the log's path and removes what the killed run
        // left behind.
        EXPECT_EQ(test::runConversion(scene.log).toString(), "All right!");
        EXPECT_EQ(scene.contentOf(scene.log), scene.corrected());
        // Once the first run had finished its work, the second backs up the corrected log.
        EXPECT_EQ(scene.contentOf(scene.backup),
                  atLog == scene.corrected() ? scene.corrected() : scene.original);
        EXPECT_EQ(scene.leftovers(), (std::map<std::string, Bytes>{}));
    }
}

} // namespace
} // namespace zentu
