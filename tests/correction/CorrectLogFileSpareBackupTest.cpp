// A conversion on a file system without hard links killed between its first two moves, with the
// older backup moved to its spare name and the log not yet moved: the next conversion puts the
// older backup back at the backup path, and keeps it there whatever makes that run fail.

#include "ChildProcess.h"
#include "ConversionScene.h"
#include "CorrectLogFile.h"
#include "FailingFileSystem.h"
#include "InterruptingFileSystem.h"
#include "LogPath.h"
#include "NoLinksFileSystem.h"
#include "RunConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentu {
namespace {

using test::FailingFileSystem;
using test::InterruptingFileSystem;
using Scene = test::ConversionScene;

// The spare names in the scene's folder.
std::vector<std::string> sparesOf(const Scene &scene) {
    std::vector<std::string> spares;
    for (const std::string &name : scene.dir.names()) {
        if (isSparePathOf(scene.log, scene.dir.file(name)))
            spares.push_back(scene.dir.file(name));
    }
    return spares;
}

// Kills a conversion right after operation killedAfter.
void killAfter(const Scene &scene, int killedAfter) {
    test::ChildProcess child([&] {
        test::NoLinksFileSystem noLinks;
        InterruptingFileSystem crashing(noLinks, killedAfter);
        return "not killed: " + test::runConversion(scene.log, crashing).toString();
    });
    const test::ChildProcess::Ending ending = child.wait();
    ASSERT_TRUE(ending.exitedWith(InterruptingFileSystem::CrashExitCode)) << ending.text;
}

TEST(CorrectLogFileSpareBackupTest, PutBackAfterAKillBetweenTheMoves) {
    // The kills of a clean run after the older backup moved to its spare name and before the log
    // moved.
    std::vector<int> kills;
    {
        Scene scene;
        test::NoLinksFileSystem noLinks;
        InterruptingFileSystem counting(noLinks, 0);
        ASSERT_EQ(test::runConversion(scene.log, counting).toString(), "All right!");
        const auto &operations = counting.operations();
        bool aside = false;
        for (std::size_t i = 0; i < operations.size(); ++i) {
            if (operations[i].name == "moveTo")
                break;
            aside = aside || (operations[i].name == "rename" && operations[i].path == scene.backup);
            if (aside)
                kills.push_back(static_cast<int>(i) + 1);
        }
    }
    ASSERT_FALSE(kills.empty()) << "the older backup is never moved aside";

    for (const int killedAfter : kills) {
        SCOPED_TRACE("killed after operation " + std::to_string(killedAfter));
        // The second run, clean: where it puts the older backup back.
        std::size_t operations = 0;
        std::size_t putBack = 0;
        {
            Scene scene;
            killAfter(scene, killedAfter);
            ASSERT_FALSE(Scene::contentOf(scene.backup));
            const std::vector<std::string> spares = sparesOf(scene);
            ASSERT_EQ(spares.size(), 1u);
            ASSERT_EQ(Scene::contentOf(spares[0]), scene.oldBackup);
            test::NoLinksFileSystem noLinks;
            FailingFileSystem counting(noLinks, 0, 5, FailingFileSystem::Mode::Once);
            ASSERT_EQ(test::runConversion(scene.log, counting).toString(), "All right!");
            EXPECT_EQ(scene.dir.names(), (std::vector<std::string>{"cq.log", "cq.log.old"}));
            for (std::size_t i = 0; i < counting.operations().size(); ++i) {
                const auto &op = counting.operations()[i];
                if (op.name == "rename" && op.path == spares[0] && putBack == 0)
                    putBack = i + 1;
            }
            operations = counting.operations().size();
        }
        ASSERT_NE(putBack, 0u) << "the older backup is not put back";

        // The second run failing at each operation in turn: once the older backup is back, a
        // failure leaves it there; before, it is at its spare name still.
        for (std::size_t failAt = 1; failAt <= operations; ++failAt) {
            SCOPED_TRACE("second run failed at operation " + std::to_string(failAt));
            Scene scene;
            killAfter(scene, killedAfter);
            const std::vector<std::string> spares = sparesOf(scene);
            ASSERT_EQ(spares.size(), 1u);
            test::NoLinksFileSystem noLinks;
            FailingFileSystem failing(noLinks, static_cast<int>(failAt), 5,
                                      FailingFileSystem::Mode::Once);
            const test::Conversion conversion = test::runConversion(scene.log, failing);
            if (conversion.outcome == CorrectionOutcome::AllRight) {
                EXPECT_EQ(Scene::contentOf(scene.log), scene.corrected());
                EXPECT_EQ(Scene::contentOf(scene.backup), scene.original);
                continue;
            }
            EXPECT_EQ(Scene::contentOf(scene.log), scene.original) << conversion.toString();
            if (failAt > putBack) {
                EXPECT_EQ(Scene::contentOf(scene.backup), scene.oldBackup) << conversion.toString();
            } else {
                EXPECT_TRUE(Scene::contentOf(scene.backup) == scene.oldBackup ||
                            Scene::contentOf(spares[0]) == scene.oldBackup)
                    << conversion.toString();
            }
        }
    }
}

} // namespace
} // namespace zentu
