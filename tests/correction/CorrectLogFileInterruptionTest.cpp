// A conversion interrupted after each of its operations in turn: by a stop request, and by a
// second conversion of the same log or of another one in the same folder.

#include "ChangesOnDisk.h"
#include "ConversionScene.h"
#include "CorrectLogFile.h"
#include "FailingFileSystem.h"
#include "InterruptingFileSystem.h"
#include "LogFixtures.h"
#include "RunConversion.h"
#include "StopRequest.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <future>
#include <thread>

namespace zentu {
namespace {

using test::Bytes;
using test::Conversion;
using test::InterruptingFileSystem;

// The log of three records with a backup from an earlier run beside it.
struct Scene : test::ConversionScene {
    // The log and the old backup as they were, and nothing else.
    void expectUntouched() const {
        EXPECT_EQ(test::readFile(log), original);
        EXPECT_EQ(test::readFile(backup), oldBackup);
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"cq.log", "cq.log.old"}));
    }
};

// The operations of a clean conversion.
std::vector<std::string> operationsOfACleanRun() {
    Scene scene;
    InterruptingFileSystem counting(systemFileSystem(), 0);
    EXPECT_EQ(test::runConversion(scene.log, counting).toString(), "All right!");
    return counting.operationNames();
}

// 1 for the first operation.
std::size_t numberOf(const std::vector<std::string> &operations, const std::string &name) {
    const auto at = std::find(operations.begin(), operations.end(), name);
    EXPECT_NE(at, operations.end()) << name;
    return static_cast<std::size_t>(at - operations.begin()) + 1;
}

// Clears a stop request when the test ends, however it ends.
struct StopRequestGuard {
    ~StopRequestGuard() { clearStopRequest(); }
};

// A stop asked for before the call or after any operation up to the moment the log is asked for
// itself to be moved ends the conversion with nothing shown and nothing changed; asked for later,
// when the files are being moved, it lets the conversion finish, so that the outcome is never
// half done.
TEST(CorrectLogFileInterruptionTest, StopRequestAtEveryOperation) {
    StopRequestGuard guard;
    const std::vector<std::string> clean = operationsOfACleanRun();
    // The log is asked for itself once before the copy and once before the moves.
    const std::size_t firstAsk = numberOf(clean, "beginExclusive");
    const std::vector<std::string> rest(clean.begin() + static_cast<std::ptrdiff_t>(firstAsk),
                                        clean.end());
    const std::size_t lastStop = firstAsk + numberOf(rest, "beginExclusive") - 1;
    ASSERT_LT(lastStop, clean.size());

    for (std::size_t stopAfter = 0; stopAfter <= clean.size(); ++stopAfter) {
        SCOPED_TRACE("stop after operation " + std::to_string(stopAfter) +
                     (stopAfter ? " (" + clean[stopAfter - 1] + ")" : std::string()));
        Scene scene;
        if (stopAfter == 0)
            requestStop(SIGINT);
        InterruptingFileSystem interrupting(systemFileSystem(), static_cast<int>(stopAfter),
                                            [] { requestStop(SIGTERM); });
        const Conversion conversion = test::runConversion(scene.log, interrupting);
        EXPECT_NE(stopRequest(), 0) << "the request was forgotten";
        clearStopRequest();

        if (stopAfter <= lastStop) {
            EXPECT_EQ(conversion.outcome, CorrectionOutcome::Stopped);
            EXPECT_EQ(conversion.toString(), "(nothing)");
            scene.expectUntouched();
        } else {
            EXPECT_EQ(conversion.outcome, CorrectionOutcome::AllRight);
            EXPECT_EQ(conversion.toString(), "All right!");
            EXPECT_EQ(test::readFile(scene.log), scene.corrected());
            EXPECT_EQ(test::readFile(scene.backup), scene.original);
        }
    }
    // Once the request is cleared, conversions run again.
    Scene scene;
    EXPECT_EQ(test::runConversion(scene.log).toString(), "All right!");
    EXPECT_EQ(test::readFile(scene.log), scene.corrected());
}

// While a conversion holds its log, from opening it to closing it, a second conversion of the
// same log fails at once with a sharing violation and changes nothing, whatever the first is
// doing; a conversion of another log in the same folder is not held up.
TEST(CorrectLogFileInterruptionTest, SecondConversionAtEveryOperation) {
    const std::vector<std::string> clean = operationsOfACleanRun();
    const std::size_t opened = numberOf(clean, "openLog");

    for (std::size_t at = opened; at < clean.size(); ++at) {
        SCOPED_TRACE("second conversion after operation " + std::to_string(at) + " (" +
                     clean[at - 1] + ")");
        Scene scene;
        const std::string other = scene.dir.file("other.log");
        test::writeFile(other, scene.original);
        Conversion second;
        std::vector<std::string> secondChanges;
        Conversion third;
        InterruptingFileSystem interrupting(systemFileSystem(), static_cast<int>(at), [&] {
            // The promise holds at every instant, the old backup included.
            EXPECT_EQ(scene.brokenPromise(), "");
            test::FailingFileSystem watched(systemFileSystem(), 0, 0,
                                            test::FailingFileSystem::Mode::Once);
            second = test::runConversion(scene.log, watched);
            secondChanges = test::changesOnDisk(watched);
            third = test::runConversion(other);
        });
        EXPECT_EQ(test::runConversion(scene.log, interrupting).toString(), "All right!");

        // Where a move cannot replace an open file (Windows), the log is let go for the last
        // move; a second conversion then finds the log and its backup two names of one file,
        // which it refuses as well.
        const std::string oneFile =
            "EInOutError 5: The log and its backup " + scene.backup + " are one file";
        EXPECT_TRUE(
            second.toString() == "EInOutError 32: I/O error 32" ||
            (!systemFileSystem().capabilities().replacesOpenFiles && second.toString() == oneFile))
            << second.toString();
        EXPECT_EQ(secondChanges, std::vector<std::string>{});
        EXPECT_EQ(third.toString(), "All right!");
        EXPECT_EQ(test::readFile(scene.log), scene.corrected());
        EXPECT_EQ(test::readFile(scene.backup), scene.original);
        EXPECT_EQ(test::readFile(other + ".old"), scene.original);
        EXPECT_EQ(scene.dir.names(),
                  (std::vector<std::string>{"cq.log", "cq.log.old", "other.log", "other.log.old"}));
    }
}

// Another program deletes the corrected log or puts a file of its own at its name, once it has
// one and before it is in place: the conversion fails, saying so, and the log and the old
// backup stay as they were; nothing is moved into place that the conversion did not write, and
// the other program's file stays where it put it, told.
TEST(CorrectLogFileInterruptionTest, CorrectedLogDeletedOrSwappedBeforeItIsInPlace) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps the name of a deleted file while the conversion holds it open";
#endif
    const std::vector<std::string> clean = operationsOfACleanRun();
    // Named when it is complete where it can be without a name, else when it is created.
    const bool unnamed = std::find(clean.begin(), clean.end(), "createUnnamed") != clean.end() &&
                         std::find(clean.begin(), clean.end(), "createNew") == clean.end();
    const std::size_t named = numberOf(clean, unnamed ? "linkTo" : "createNew");
    for (const bool swap : {false, true}) {
        SCOPED_TRACE(swap ? "swapped" : "deleted");
        Scene scene;
        InterruptingFileSystem interrupting(systemFileSystem(), static_cast<int>(named), [&] {
            for (const std::string &name : scene.dir.names()) {
                if (!name.starts_with("cq.log.~"))
                    continue;
                std::filesystem::remove(scene.dir.file(name));
                if (swap)
                    test::writeFile(scene.dir.file(name), Bytes(312, 0x66));
            }
        });
        const Conversion conversion = test::runConversion(scene.log, interrupting);
        EXPECT_TRUE(conversion.toString().starts_with(
            "EInOutError 32: I/O error 32: the corrected log was moved, replaced or deleted by "
            "another program before it was in place"))
            << conversion.toString();
        std::vector<std::string> others;
        for (const std::string &name : scene.dir.names()) {
            if (name.starts_with("cq.log.~")) {
                others.push_back(name);
                EXPECT_EQ(test::readFile(scene.dir.file(name)), Bytes(312, 0x66));
                EXPECT_NE(conversion.errorMessage.find(scene.dir.file(name)), std::string::npos)
                    << conversion.errorMessage;
            }
        }
        EXPECT_EQ(others.size(), swap ? 1u : 0u);
        EXPECT_EQ(test::readFile(scene.log), scene.original);
        EXPECT_EQ(test::readFile(scene.backup), scene.oldBackup);
    }
}

// A conversion of the backup itself, started while the log's conversion copies, holds the
// backup: the log's conversion must not delete it when it moves its files into place, or the
// backup would exist nowhere once the other conversion found it gone.
TEST(CorrectLogFileInterruptionTest, BackupTakenForConversionMeanwhileIsNotDeleted) {
    const std::vector<std::string> clean = operationsOfACleanRun();
    const int firstRead = static_cast<int>(numberOf(clean, "read"));
    Scene scene;

    std::promise<void> backupHeld;
    std::promise<void> logDone;
    std::shared_future<void> logDoneFuture = logDone.get_future().share();
    Conversion ofBackup;
    std::thread backupConversion;
    InterruptingFileSystem logFiles(systemFileSystem(), firstRead, [&] {
        backupConversion = std::thread([&] {
            // Waits, holding the backup, until the log's conversion has ended.
            InterruptingFileSystem backupFiles(systemFileSystem(), firstRead, [&] {
                backupHeld.set_value();
                logDoneFuture.wait();
            });
            ofBackup = test::runConversion(scene.backup, backupFiles);
        });
        backupHeld.get_future().wait();
    });
    const Conversion ofLog = test::runConversion(scene.log, logFiles);
    logDone.set_value();
    backupConversion.join();

    EXPECT_EQ(ofLog.toString(), "EInOutError 32: I/O error 32");
    EXPECT_EQ(ofBackup.toString(), "All right!");
    EXPECT_EQ(test::readFile(scene.log), scene.original);
    EXPECT_EQ(test::readFile(scene.backup + ".old"), scene.oldBackup);
    EXPECT_EQ(scene.dir.names(),
              (std::vector<std::string>{"cq.log", "cq.log.old", "cq.log.old.old"}));
}

} // namespace
} // namespace zentu
