// Another program saves a new version of the log by renaming it onto the log, as an editor
// saves, right after each operation of a conversion in turn: its version is never lost, never
// undone away, and "All right!" never comes without it.

#include "CorrectLogFile.h"
#include "FailingFileSystem.h"
#include "NewVersionScene.h"
#include "NoLinksFileSystem.h"
#include "RunConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace zentu {
namespace {

using test::FailingFileSystem;

struct PlanCase {
    const char *name;
    bool hardLinks; // the system's own file system, else one without hard links
};

class CorrectLogFileNewVersionTest : public testing::TestWithParam<PlanCase> {
protected:
    std::unique_ptr<FileSystem> base() const {
        if (GetParam().hardLinks)
            return std::make_unique<test::ForwardingFileSystem>(systemFileSystem());
        return std::make_unique<test::NoLinksFileSystem>();
    }
};

// No save between two operations finds a window: with hard links, the exchange keeps what it
// displaced and the check after it finds the corrected log replaced; without them, the log is
// moved by name and checked after the move, and the corrected log's move to LOG refuses a name
// that is taken. (The window of one system call is the plan that replaces LOG, which needs a
// system without an exchange.)
TEST_P(CorrectLogFileNewVersionTest, SavedByRenameAfterAnyOperation) {
#ifdef _WIN32
    GTEST_SKIP() << "a save by rename needs a rename that replaces the log, which Windows "
                    "refuses while the conversion holds it";
#endif
    std::vector<FailingFileSystem::Operation> clean;
    {
        test::NewVersionScene scene;
        const std::unique_ptr<FileSystem> fileSystem = base();
        FailingFileSystem counting(*fileSystem, 0, 5, FailingFileSystem::Mode::Once);
        ASSERT_EQ(test::runConversion(scene.log, counting).toString(), "All right!");
        clean = counting.operations();
    }
    ASSERT_FALSE(clean.empty());
    const auto hasStep = [&](const char *name) {
        return std::any_of(clean.begin(), clean.end(),
                           [&](const auto &op) { return op.name == name; });
    };
    // The sweep goes over the plan it is meant for.
    EXPECT_EQ(hasStep("exchange"), GetParam().hardLinks);
    EXPECT_EQ(hasStep("moveTo"), !GetParam().hardLinks);

    for (std::size_t savedAfter = 1; savedAfter <= clean.size(); ++savedAfter) {
        SCOPED_TRACE("saved after operation " + std::to_string(savedAfter) + " (" +
                     clean[savedAfter - 1].name + " " + clean[savedAfter - 1].path + ")");
        test::NewVersionScene scene;
        const std::unique_ptr<FileSystem> fileSystem = base();
        bool saved = false;
        bool convertedNewVersion = false;
        bool logHadOtherName = false;
        std::string saveFailure;
        FailingFileSystem *watched = nullptr;
        FailingFileSystem saving(*fileSystem, 0, 5, FailingFileSystem::Mode::Once, [&](int number) {
            if (number != static_cast<int>(savedAfter))
                return;
            const auto &done = watched->operations();
            convertedNewVersion = std::none_of(done.begin(), done.end(),
                                               [](const auto &op) { return op.name == "openLog"; });
            logHadOtherName = scene.logHasOtherName();
            try {
                scene.saveNewVersion();
                saved = true;
            } catch (const std::exception &error) {
                saveFailure = error.what();
            }
        });
        watched = &saving;
        const test::Conversion conversion = test::runConversion(scene.log, saving);
        ASSERT_TRUE(saved) << saveFailure;
        EXPECT_EQ(scene.brokenPromise(conversion, convertedNewVersion, logHadOtherName), "")
            << conversion.toString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothPlans, CorrectLogFileNewVersionTest,
                         testing::Values(PlanCase{"HardLinks", true},
                                         PlanCase{"NoHardLinks", false}),
                         [](const testing::TestParamInfo<PlanCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace zentu

namespace zentu {
namespace {

// A new version saved at LOG right before the exchange that puts the corrected log there, and
// the look that follows the exchange failing (a failing disk): the new version is never lost,
// whatever the clean-up does; the failure tells where it and the log are.
TEST(CorrectLogFileNewVersionTest, SavedBeforeAnExchangeWhoseLookFails) {
    std::vector<FailingFileSystem::Operation> clean;
    {
        test::NewVersionScene scene;
        FailingFileSystem counting(systemFileSystem(), 0, 5, FailingFileSystem::Mode::Once);
        ASSERT_EQ(test::runConversion(scene.log, counting).toString(), "All right!");
        clean = counting.operations();
    }
    // The last exchange is the one of C and LOG.
    std::size_t exchange = 0;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        if (clean[i].name == "exchange")
            exchange = i + 1;
    }
    if (exchange == 0)
        GTEST_SKIP() << "the system has no exchange of names";
    test::NewVersionScene scene;
    bool saved = false;
    FailingFileSystem failing(systemFileSystem(), static_cast<int>(exchange) + 1, 1117,
                              FailingFileSystem::Mode::Once, [&](int number) {
                                  if (number == static_cast<int>(exchange) - 1) {
                                      scene.saveNewVersion();
                                      saved = true;
                                  }
                              });
    const test::Conversion conversion = test::runConversion(scene.log, failing);
    ASSERT_TRUE(saved);
    EXPECT_EQ(conversion.errorCode, 1117) << conversion.toString();
    // The new version is in the folder, and at a name the failure gives if not at LOG.
    std::string newVersionAt;
    for (const std::string &name : scene.dir.names()) {
        if (test::ConversionScene::contentOf(scene.dir.file(name)) == scene.newVersion)
            newVersionAt = scene.dir.file(name);
    }
    ASSERT_FALSE(newVersionAt.empty()) << conversion.toString();
    EXPECT_TRUE(newVersionAt == scene.log ||
                conversion.errorMessage.find(newVersionAt) != std::string::npos)
        << conversion.toString();
    // The log as it was is at LOG.old, and the failure says so.
    EXPECT_EQ(test::ConversionScene::contentOf(scene.backup), scene.original);
}

} // namespace
} // namespace zentu
