#include "ConversionScene.h"
#include "CorrectLogFile.h"
#include "EInOutError.h"
#include "FailingFileSystem.h"
#include "ForwardingFileSystem.h"
#include "ForwardingFolder.h"
#include "IoErrorCode.h"
#include "LogFixtures.h"
#include "NoLinksFileSystem.h"
#include "RunConversion.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zentu {
namespace {

using test::Bytes;
using test::Conversion;
using test::FailingFileSystem;
using test::NoLinksFileSystem;
using Mode = FailingFileSystem::Mode;

struct SweepCase {
    Mode mode;
    int code;
};

std::string caseName(const testing::TestParamInfo<SweepCase> &info) {
    return (info.param.mode == Mode::Once ? "Once" : "FromThenOn") + std::string("Code") +
           std::to_string(info.param.code);
}

using Scene = test::ConversionScene;

// What an operation names: its kind and which of the scene's names it acts on.
std::string roleOf(const FailingFileSystem::Operation &op, const Scene &scene) {
    return op.name + (op.path.empty()                        ? " corrected"
                      : op.path == scene.log                 ? " log"
                      : op.path == scene.backup              ? " backup"
                      : op.path == scene.dir.path().string() ? " folder"
                                                             : " temporary");
}

bool isTemporary(const std::string &path, const Scene &scene) {
    return path.starts_with(scene.log + ".~");
}

// A link that the system refuses with code 5, of the log itself or of the older backup: the
// conversion moves the one instead of linking it, and goes on.
bool refusesLink(const FailingFileSystem::Operation &failed, const Scene &scene, int code) {
    const auto is = [&](const std::string &path) {
        return std::filesystem::path(failed.path).filename() ==
               std::filesystem::path(path).filename();
    };
    return code == 5 && ((failed.name == "linkTo" && is(scene.log)) ||
                         (failed.name == "link" && is(scene.backup)));
}

// What the user must be told when operation failed is the only one to fail (last is the last
// operation of a clean run): the report of runConversion, and for "Error!" the code of the
// failure behind it.
std::string expectedReport(const FailingFileSystem::Operation &failed, bool tidyingUp,
                           const Scene &scene, int code) {
    const std::string &name = failed.name;
    const std::string failure =
        "EInOutError " + std::to_string(code) + ": " + EInOutError::messageForCode(code);
    if (name == "pathFits")
        return failed.path == scene.backup ? "EInOutError 3: Invalid filename: the name of its "
                                             "backup " +
                                                 scene.backup + " would be too long"
                                           : "EInOutError 3: Invalid filename";
    const std::set<std::string> copying{"size",  "position",      "read",
                                        "write", "setAttributes", "attributes"};
    // The corrected log's flush ends the copy; the log's own comes after it.
    if (copying.count(name) || (name == "flush" && failed.path != scene.log))
        return "Error! (" + std::to_string(code) + ")";
    // An existence test that fails says why, before anything is touched.
    if (name == "fileExists" && failed.path == scene.backup)
        return failure;
    // Questions that answer "no" cost nothing but a look, a failed removal of the old backup's
    // spare name leaves a leftover for the next run, and another program wanting the log during
    // the moves makes the conversion try again. Closing files that are durable and in place
    // cannot lose data, nor can the last sync, which follows the durable moves.
    const std::set<std::string> harmless{
        "fileExists", "isHeld",       "identityOfName", "pathsStartingWith",
        "remove",     "endExclusive", "close"};
    // Once the log is let go, what is left only tidies up.
    if (harmless.count(name) || tidyingUp)
        return "All right!";
    // A log, or an older backup, that the system will not give a second name is moved instead.
    if (refusesLink(failed, scene, code))
        return "All right!";
    return failure;
}

std::string reportOf(const Conversion &conversion) {
    std::string report = conversion.toString();
    if (conversion.copyFailureCode)
        report += " (" + std::to_string(*conversion.copyFailureCode) + ")";
    return report;
}

class CorrectLogFileFaultTest : public testing::TestWithParam<SweepCase> {};

// Fails every operation of a conversion in turn. Whatever fails, the log is never lost: it is
// either corrected with "All right!" shown, or back at its path as it was with the old backup
// beside it, or, only where putting it back was made to fail as well, still whole at the backup
// path with the failure saying so; at every instant the log's path holds the log or the
// corrected log and the backup path the old backup or the log.
TEST_P(CorrectLogFileFaultTest, NeverLosesTheLog) {
    const SweepCase sweep = GetParam();
    const bool once = sweep.mode == Mode::Once;

    // A clean run gives the operations to sweep over. "All right!" comes only once everything
    // is done: the corrected log durable and in place.
    std::vector<FailingFileSystem::Operation> clean;
    {
        Scene scene;
        FailingFileSystem counting(systemFileSystem(), 0, sweep.code, sweep.mode);
        std::vector<std::string> messages;
        std::vector<FailingFileSystem::Operation> beforeMessage;
        CorrectLogFile(
            scene.log,
            [&](const std::string &text) {
                messages.push_back(text);
                beforeMessage = counting.operations();
            },
            counting);
        ASSERT_EQ(messages, std::vector<std::string>{"All right!"});
        clean = counting.operations();
        EXPECT_EQ(beforeMessage.size(), clean.size()) << "operations after the message";
        // Durable in order: the corrected log, then the log, before any name changes; the
        // folder before and after each move.
        const std::set<std::string> changing{"flush",    "linkTo", "link",   "remove",    "replace",
                                             "exchange", "rename", "moveTo", "syncFolder"};
        std::vector<std::string> order;
        for (const auto &op : clean) {
            if (changing.count(op.name))
                order.push_back(roleOf(op, scene));
        }
        // The corrected log is named once it is complete where it can go without a name.
        const bool unnamed = std::count(order.begin(), order.end(), "flush corrected") == 1;
        // The corrected log goes in place by an exchange where the system has one, which keeps
        // the log's displaced name until the end; else by a replace.
        const bool exchanges = std::count(order.begin(), order.end(), "exchange temporary") == 2;
        // The older backup goes to the log's second name by an exchange too, which keeps it there
        // until the end; without an exchange it gets a spare name first and is replaced.
        std::vector<std::string> durable{
            "syncFolder folder",  "flush corrected",   "flush log",          "linkTo corrected",
            "linkTo log",         "syncFolder folder", "exchange temporary", "syncFolder folder",
            "exchange temporary", "syncFolder folder", "remove temporary",   "remove temporary",
            "syncFolder folder"};
        if (!exchanges) {
            durable = {"syncFolder folder", "flush corrected",   "flush log",
                       "linkTo corrected",  "linkTo log",        "link backup",
                       "syncFolder folder", "replace temporary", "syncFolder folder",
                       "replace temporary", "syncFolder folder", "remove temporary",
                       "syncFolder folder"};
        }
        if (!unnamed) {
            durable[1] = "flush temporary";
            durable.erase(durable.begin() + 3);
        }
        EXPECT_EQ(order, durable);
    }
    ASSERT_FALSE(clean.empty());
    // The operation that lets the log go after the moves: every one after it only tidies up.
    // Where the log was closed for the last move (Windows), that is the last look of the check
    // that the corrected log is in place: the look at LOG.old after the look at LOG.
    std::size_t lastMove = 0;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const std::string &name = clean[i].name;
        if (name == "exchange" || name == "replace" || name == "rename" || name == "moveTo")
            lastMove = i + 1;
    }
    std::size_t lastLetGo = 0;
    for (std::size_t i = lastMove; i < clean.size() && lastLetGo == 0; ++i) {
        if (clean[i].name == "endExclusive")
            lastLetGo = i + 1;
    }
    for (std::size_t i = lastMove; i + 1 < clean.size() && lastLetGo == 0; ++i) {
        if (clean[i].name == "identityOf" && clean[i].path.ends_with("cq.log") &&
            clean[i + 1].path.ends_with("cq.log.old"))
            lastLetGo = i + 2;
    }

    for (std::size_t failAt = 1; failAt <= clean.size(); ++failAt) {
        Scene scene;
        std::string brokenAtSomeInstant;
        const bool movesLog = refusesLink(clean[failAt - 1], scene, sweep.code) && once;
        FailingFileSystem failing(systemFileSystem(), static_cast<int>(failAt), sweep.code,
                                  sweep.mode, [&](int) {
                                      // Moved, the log is at one of its two names at every
                                      // instant, and the older backup at LOG.old or its spare
                                      // name; linked, the promise holds for both names.
                                      if (!brokenAtSomeInstant.empty())
                                          return;
                                      if (!movesLog)
                                          brokenAtSomeInstant = scene.brokenPromise();
                                      else if (scene.contentAt(scene.log) != scene.original &&
                                               scene.contentAt(scene.backup) != scene.original &&
                                               scene.contentAt(scene.log) != scene.corrected())
                                          brokenAtSomeInstant = "the log is lost";
                                  });
        const Conversion conversion = test::runConversion(scene.log, failing);

        const auto &operations = failing.operations();
        ASSERT_GE(operations.size(), failAt);
        const FailingFileSystem::Operation failed = operations[failAt - 1];
        ASSERT_TRUE(failed.failed);
        SCOPED_TRACE("operation " + std::to_string(failAt) + " (" + failed.name + " " +
                     failed.path + ") failed");
        EXPECT_EQ(brokenAtSomeInstant, "");

        if (once) {
            EXPECT_EQ(reportOf(conversion),
                      expectedReport(failed, failAt > lastLetGo, scene, sweep.code));
        }

        const std::optional<Bytes> atLog = Scene::contentOf(scene.log);
        const std::optional<Bytes> atBackup = Scene::contentOf(scene.backup);
        EXPECT_EQ(scene.brokenPromise(atLog, atBackup), "");
        // A temporary name is left only where its removal, or the look at it right before, was
        // made to fail, and it is told.
        const bool removeMadeToFail =
            std::any_of(operations.begin(), operations.end(), [](const auto &op) {
                return op.failed && (op.name == "remove" || op.name == "identityOf" ||
                                     op.name == "identityOfName");
            });
        for (const std::string &name : scene.dir.names()) {
            const std::string path = scene.dir.file(name);
            if (!isTemporary(path, scene))
                continue;
            EXPECT_TRUE(removeMadeToFail) << name << " is left";
            EXPECT_TRUE(
                std::count(conversion.leftBehind.begin(), conversion.leftBehind.end(), path) == 1 ||
                conversion.errorMessage.find(path) != std::string::npos || !once)
                << name << " is left untold";
        }

        if (conversion.outcome == CorrectionOutcome::AllRight) {
            EXPECT_EQ(conversion.messages, std::vector<std::string>{"All right!"});
            EXPECT_EQ(atLog, scene.corrected());
            EXPECT_EQ(atBackup, scene.original);
        } else if (!conversion.errorMessage.ends_with("is now at " + scene.backup) &&
                   conversion.errorMessage.find("could not be put back") == std::string::npos) {
            // Back as it was, the old backup included.
            EXPECT_EQ(atLog, scene.original);
            EXPECT_EQ(atBackup, scene.oldBackup);
        } else {
            EXPECT_FALSE(once) << "a single failure could not be undone";
        }
    }
}

// The failures that come once the copy is done, each injected alone: what the user is told,
// and where the log and the old backup are.
struct LateFaults {
    bool folderNeverSyncs = false; // the folder cannot be made durable at all (EIO)
    bool intoPlace = false;        // moving the corrected log to the log's path fails
    bool syncAfterMove = false;    // making that move durable fails (EIO)
    bool moveBack = false;         // and then putting the log back fails too
};

class LateFaultFolder final : public test::ForwardingFolder {
public:
    LateFaultFolder(std::unique_ptr<Folder> folder, const LateFaults &faults,
                    const std::string &log, bool &movedIn)
        : ForwardingFolder(std::move(folder)), m_faults(faults), m_log(log), m_movedIn(movedIn) {}

    void replace(const std::string &from, const std::string &to) override {
        if (to == m_log && (m_faults.intoPlace || (m_faults.moveBack && m_movedIn)))
            throw EInOutError::ofCode(IoErrorCode::AccessDenied);
        ForwardingFolder::replace(from, to);
        m_movedIn = m_movedIn || to == m_log;
    }
    // Where the corrected log is put in place by an exchange, that is the move into place, and
    // exchanging back the move that puts the log back.
    void exchange(const std::string &a, const std::string &b) override {
        if (b == m_log && (m_faults.intoPlace || (m_faults.moveBack && m_movedIn)))
            throw EInOutError::ofCode(IoErrorCode::AccessDenied);
        ForwardingFolder::exchange(a, b);
        m_movedIn = m_movedIn || b == m_log;
    }
    void sync() override {
        if (m_faults.folderNeverSyncs || (m_faults.syncAfterMove && m_movedIn))
            throw EInOutError::ofCode(IoErrorCode::DeviceIoError);
        ForwardingFolder::sync();
    }

private:
    LateFaults m_faults;
    std::string m_log;
    bool &m_movedIn;
};

class LateFaultFileSystem final : public test::ForwardingFileSystem {
public:
    LateFaultFileSystem(const LateFaults &faults, const std::string &log)
        : ForwardingFileSystem(systemFileSystem(), [this, faults, log](std::unique_ptr<Folder> f) {
              return std::make_unique<LateFaultFolder>(std::move(f), faults, log, m_movedIn);
          }) {}

private:
    bool m_movedIn = false;
};

// Nothing is shown: neither "All right!", since the outcome was not final, nor "Error!", which
// would say the log is back. The old backup is kept whenever the log is back; the failure says
// where the files are when it is not.
TEST(CorrectLogFileFaultReportTest, LateFailuresTellWhereTheLogIs) {
    const struct {
        const char *name;
        LateFaults faults;
        std::string report; // what follows it names the files' places
        bool logBack;
    } cases[] = {
        {"folder that cannot be synced",
         {.folderNeverSyncs = true},
         "EInOutError 1117: I/O error 1117",
         true},
        {"move into place", {.intoPlace = true}, "EInOutError 5: File access denied", true},
        {"folder sync", {.syncAfterMove = true}, "EInOutError 1117: I/O error 1117", true},
        {"folder sync and move back",
         {.syncAfterMove = true, .moveBack = true},
         "EInOutError 1117: I/O error 1117. The older backup could not be put back and is now "
         "at ",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        LateFaultFileSystem faulty(c.faults, scene.log);
        const Conversion conversion = test::runConversion(scene.log, faulty);

        EXPECT_EQ(scene.brokenPromise(), "");
        if (c.logBack) {
            EXPECT_EQ(conversion.toString(), c.report);
            EXPECT_EQ(test::readFile(scene.log), scene.original);
            EXPECT_EQ(test::readFile(scene.backup), scene.oldBackup);
            // Neither the corrected log nor a temporary file is left.
            EXPECT_EQ(scene.dir.names(), (std::vector<std::string>{"cq.log", "cq.log.old"}));
        } else {
            // The log is the backup, the corrected log in place, and the old backup kept under
            // a name the message gives.
            const std::string told = conversion.toString();
            const std::string logAt =
                ". The log could not be put back and is now at " + scene.backup;
            ASSERT_TRUE(told.starts_with(c.report) && told.ends_with(logAt)) << told;
            const std::string spare =
                told.substr(c.report.size(), told.size() - c.report.size() - logAt.size());
            EXPECT_EQ(test::readFile(spare), scene.oldBackup);
            EXPECT_EQ(test::readFile(scene.backup), scene.original);
            EXPECT_EQ(test::readFile(scene.log), scene.corrected());
        }
    }
}

// A file system with hard links that refuses to exchange two names, as some network and FUSE
// file systems do: the corrected log replaces the log's name instead, and the conversion ends
// as anywhere else.
TEST(CorrectLogFileNoExchangeTest, TheCorrectedLogReplacesTheLogsName) {
    class NoExchange final : public test::ForwardingFolder {
    public:
        NoExchange(std::unique_ptr<Folder> folder, const std::string &log, int &replacedLog)
            : ForwardingFolder(std::move(folder)), m_log(log), m_replacedLog(replacedLog) {}
        void exchange(const std::string &, const std::string &) override {
            throw EInOutError::ofCode(IoErrorCode::NotSupported);
        }
        void replace(const std::string &from, const std::string &to) override {
            ForwardingFolder::replace(from, to);
            m_replacedLog += to == m_log;
        }

    private:
        std::string m_log;
        int &m_replacedLog;
    };
    Scene scene;
    int replacedLog = 0;
    test::ForwardingFileSystem noExchange(systemFileSystem(), [&](std::unique_ptr<Folder> folder) {
        return std::make_unique<NoExchange>(std::move(folder), scene.log, replacedLog);
    });
    EXPECT_EQ(test::runConversion(scene.log, noExchange).toString(), "All right!");
    EXPECT_EQ(replacedLog, 1);
    EXPECT_EQ(test::readFile(scene.log), scene.corrected());
    EXPECT_EQ(test::readFile(scene.backup), scene.original);
    EXPECT_EQ(scene.dir.names(), (std::vector<std::string>{"cq.log", "cq.log.old"}));
}

// Without hard links the files are moved one after the other; still, whichever operation fails,
// the log and the old backup are put back as they were, and at every instant the log is whole
// at its path or at the backup path, and the old backup at the backup path or a spare name.
TEST(CorrectLogFileNoLinksTest, EveryFailurePutsBackTheLogAndTheOldBackup) {
    std::size_t operations = 0;
    {
        Scene scene;
        NoLinksFileSystem noLinks;
        FailingFileSystem counting(noLinks, 0, 5, Mode::Once);
        ASSERT_EQ(test::runConversion(scene.log, counting).toString(), "All right!");
        EXPECT_EQ(test::readFile(scene.log), scene.corrected());
        EXPECT_EQ(test::readFile(scene.backup), scene.original);
        EXPECT_EQ(scene.dir.names(), (std::vector<std::string>{"cq.log", "cq.log.old"}));
        operations = counting.operations().size();
    }
    for (std::size_t failAt = 1; failAt <= operations; ++failAt) {
        SCOPED_TRACE("operation " + std::to_string(failAt) + " failed");
        Scene scene;
        NoLinksFileSystem noLinks;
        std::string lost;
        FailingFileSystem failing(noLinks, static_cast<int>(failAt), 5, Mode::Once, [&](int) {
            const auto atLog = scene.contentAt(scene.log);
            const auto atBackup = scene.contentAt(scene.backup);
            if (atLog != scene.original && atBackup != scene.original && lost.empty())
                lost = "the log is lost";
        });
        const Conversion conversion = test::runConversion(scene.log, failing);
        EXPECT_EQ(lost, "");
        if (conversion.outcome == CorrectionOutcome::AllRight) {
            EXPECT_EQ(test::readFile(scene.log), scene.corrected());
            EXPECT_EQ(test::readFile(scene.backup), scene.original);
        } else {
            EXPECT_EQ(test::readFile(scene.log), scene.original) << conversion.toString();
            EXPECT_EQ(test::readFile(scene.backup), scene.oldBackup) << conversion.toString();
        }
        // A name left behind is one whose removal, or the look at it before, failed, and it is
        // told.
        for (const std::string &name : scene.dir.names()) {
            const std::string path = scene.dir.file(name);
            if (path == scene.log || path == scene.backup)
                continue;
            EXPECT_TRUE(
                std::count(conversion.leftBehind.begin(), conversion.leftBehind.end(), path) == 1 ||
                conversion.errorMessage.find(path) != std::string::npos)
                << name << " is left untold";
            const std::string failed = failing.operations()[failAt - 1].name;
            EXPECT_TRUE(failed == "remove" || failed == "identityOf" || failed == "identityOfName")
                << name << " is left after " << failed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, CorrectLogFileFaultTest,
                         testing::Values(SweepCase{Mode::Once, 5}, SweepCase{Mode::Once, 112},
                                         SweepCase{Mode::FromThenOn, 5},
                                         SweepCase{Mode::FromThenOn, 112}),
                         caseName);

} // namespace
} // namespace zentu

namespace zentu {
namespace {

// The sweeps above fail each operation of a clean run in turn: they reach every step of both
// plans, and between them every undo of a step that changes a name.
TEST(CorrectLogFileSweepTest, ReachesEveryStepAndEveryUndoOfBothPlans) {
    // Where the system has no exchange of names (Windows), the corrected log replaces the log's
    // name, and an undo replaces it back.
    const bool exchanges = systemFileSystem().capabilities().exchange;
    const std::string intoPlace = exchanges ? "exchange temporary" : "replace temporary";
    const struct {
        const char *name;
        bool hardLinks;
        std::set<std::string> steps; // of a clean run
        std::set<std::string> undos; // after a failure
    } plans[] = {
        // With an exchange the older backup's name goes to the log by an exchange as well;
        // without one it gets a spare name and is replaced.
        {"hard links",
         true,
         exchanges ? std::set<std::string>{"linkTo log", "exchange temporary", "remove temporary",
                                           "syncFolder folder"}
                   : std::set<std::string>{"linkTo log", "link backup", "replace temporary",
                                           "remove temporary", "syncFolder folder"},
         // The older backup's name is given back, and the move into place is undone.
         {exchanges ? "exchange temporary" : "replace temporary", intoPlace}},
        {"no hard links",
         false,
         {"rename backup", "moveTo log", "rename temporary", "remove temporary",
          "syncFolder folder"},
         // The corrected log goes back to C, the log to LOG, the older backup to LOG.old.
         {"rename log", "moveTo backup", "rename temporary"}},
    };
    for (const auto &plan : plans) {
        SCOPED_TRACE(plan.name);
        std::size_t operations = 0;
        {
            Scene scene;
            NoLinksFileSystem noLinks;
            FileSystem &base = plan.hardLinks ? systemFileSystem() : noLinks;
            FailingFileSystem counting(base, 0, 5, Mode::Once);
            ASSERT_EQ(test::runConversion(scene.log, counting).toString(), "All right!");
            std::set<std::string> taken;
            for (const auto &op : counting.operations())
                taken.insert(roleOf(op, scene));
            for (const std::string &step : plan.steps)
                EXPECT_TRUE(taken.count(step)) << step << " is not taken";
            operations = counting.operations().size();
        }
        std::set<std::string> undone;
        for (std::size_t failAt = 1; failAt <= operations; ++failAt) {
            Scene scene;
            NoLinksFileSystem noLinks;
            FileSystem &base = plan.hardLinks ? systemFileSystem() : noLinks;
            FailingFileSystem failing(base, static_cast<int>(failAt), 5, Mode::Once);
            if (test::runConversion(scene.log, failing).outcome == CorrectionOutcome::AllRight)
                continue;
            const auto &ops = failing.operations();
            for (std::size_t i = failAt; i < ops.size(); ++i)
                undone.insert(roleOf(ops[i], scene));
        }
        for (const std::string &undo : plan.undos)
            EXPECT_TRUE(undone.count(undo)) << undo << " is never undone";
    }
}

} // namespace
} // namespace zentu
