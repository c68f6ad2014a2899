#include "Conversion.h"
#include "ConversionScene.h"
#include "CorrectLogFile.h"
#include "EInOutError.h"
#include "FailingFileSystem.h"
#include "ForwardingFile.h"
#include "ForwardingFileSystem.h"
#include "IoErrorCode.h"
#include "LogFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

namespace zentu {
namespace {

using test::Bytes;
using test::Conversion;
using test::FailingFileSystem;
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

bool isTemporary(const std::string &path, const Scene &scene) {
    return path.starts_with(scene.log + ".~");
}

// What the user must be told when the first failing operation is the one given (next is the
// one after it in a clean run): the report of runConversion, and for "Error!" the code of the
// failure behind it.
std::string expectedReport(const FailingFileSystem::Operation &failed,
                           const FailingFileSystem::Operation &next, const Scene &scene, Mode mode,
                           int code) {
    const bool once = mode == Mode::Once;
    const std::string &name = failed.name;
    const std::string failure =
        "EInOutError " + std::to_string(code) + ": " + EInOutError::messageForCode(code);
    const bool onLog = failed.path == scene.log || failed.path == scene.backup;
    if (name == "pathFits")
        return "EInOutError 3: Invalid filename";
    // Questions that answer "no": the backup is not the log, nobody holds it.
    if (once && (name == "isHeld" || (name == "identityOf" && failed.path == scene.backup)))
        return "All right!";
    // What comes next fails too: the creation of the temporary file, or the move of the log.
    if (name == "isHeld" || (name == "identityOf" && failed.path == scene.backup))
        return failure;
    // The log's path no longer leads to the log, unless the comparison with the log's identity
    // comes next and fails too.
    if (name == "identityOf")
        return !once && next.name == "identity" ? failure : "EInOutError 32: I/O error 32";
    const std::set<std::string> copying{"size",          "position", "read",      "write",
                                        "setAttributes", "flush",    "attributes"};
    if (copying.count(name))
        return "Error! (" + std::to_string(code) + ")";
    // An existence test or delete that fails leaves the old backup in the move's way.
    if (name == "fileExists" || name == "remove")
        return once ? "EInOutError 183: I/O error 183" : failure;
    // The log is never written through, so a failed close of it loses nothing.
    if (name == "close" && onLog)
        return "All right!";
    // Putting the log back fails too from here on.
    if (!once && (name == "rename" || name == "syncFolder"))
        return failure + ". The log could not be put back and is now at " + scene.backup;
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
// either corrected with "All right!" shown, or back at its path as it was, or, only where putting
// it back was made to fail as well, still whole at the backup path, and the failure says so.
TEST_P(CorrectLogFileFaultTest, NeverLosesTheLog) {
    const SweepCase sweep = GetParam();

    // A clean run gives the operations to sweep over. "All right!" comes only once everything
    // is done: the corrected log durable, closed and in place, and the log closed.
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
        const std::set<std::string> changing{"flush",  "close",      "remove",
                                             "moveTo", "syncFolder", "rename"};
        std::vector<std::string> order;
        for (const auto &op : clean) {
            if (changing.count(op.name))
                order.push_back(op.name + (isTemporary(op.path, scene) ? " temporary"
                                           : op.path == scene.log      ? " log"
                                                                       : " backup"));
        }
        EXPECT_EQ(order, (std::vector<std::string>{
                             "flush temporary", "close temporary", "remove backup", "moveTo log",
                             "rename temporary", "syncFolder log", "close backup"}));
    }
    ASSERT_FALSE(clean.empty());

    for (std::size_t failAt = 1; failAt <= clean.size(); ++failAt) {
        Scene scene;
        FailingFileSystem failing(systemFileSystem(), static_cast<int>(failAt), sweep.code,
                                  sweep.mode);
        const Conversion conversion = test::runConversion(scene.log, failing);

        const auto &operations = failing.operations();
        ASSERT_GE(operations.size(), failAt);
        const FailingFileSystem::Operation failed = operations[failAt - 1];
        ASSERT_TRUE(failed.failed);
        SCOPED_TRACE("operation " + std::to_string(failAt) + " (" + failed.name + " " +
                     failed.path + ") failed");

        const FailingFileSystem::Operation &next = clean[std::min(failAt, clean.size() - 1)];
        EXPECT_EQ(reportOf(conversion),
                  expectedReport(failed, next, scene, sweep.mode, sweep.code));

        namespace fs = std::filesystem;
        const auto contentOf = [](const std::string &path) {
            return fs::exists(path) ? std::optional<Bytes>(test::readFile(path)) : std::nullopt;
        };
        const std::optional<Bytes> atLog = contentOf(scene.log);
        const std::optional<Bytes> atBackup = contentOf(scene.backup);
        std::vector<std::string> temporaries;
        for (const std::string &name : scene.dir.names()) {
            if (isTemporary(scene.dir.file(name), scene))
                temporaries.push_back(name);
        }
        const bool removeMadeToFail =
            std::any_of(operations.begin(), operations.end(),
                        [](const auto &op) { return op.failed && op.name == "remove"; });
        EXPECT_TRUE(temporaries.empty() || removeMadeToFail) << "a temporary file is left";

        if (conversion.outcome == CorrectionOutcome::AllRight) {
            EXPECT_TRUE(conversion.messages.size() == 1 && conversion.messages[0] == "All right!");
            EXPECT_EQ(atLog, scene.corrected());
            EXPECT_EQ(atBackup, scene.original);
        } else if (atLog == scene.original) {
            // Back as it was; the old backup is gone only once the log was moved.
            EXPECT_TRUE(!atBackup || *atBackup == Bytes(500, 0xEE));
        } else {
            EXPECT_TRUE(conversion.errorMessage.ends_with("is now at " + scene.backup))
                << "the log is not back at its path and nobody is told";
            EXPECT_EQ(atBackup, scene.original) << "the log is lost";
            EXPECT_TRUE(!atLog || *atLog == scene.corrected()) << "a partial log at the path";
        }
    }
}

// The failures that come once the copy is done, each injected alone: what the user is told,
// and where the log is.
struct LateFaults {
    bool closeTemporary = false; // closing the corrected log fails (code 1, as a real close)
    bool rename = false;         // moving the corrected log to the log's path fails
    bool syncFolder = false;     // making the moves durable fails (EIO)
    bool moveBack = false;       // and then putting the log back fails too
};

class LateFaultFileSystem final : public test::ForwardingFileSystem {
public:
    explicit LateFaultFileSystem(const LateFaults &faults)
        : ForwardingFileSystem(systemFileSystem()), m_faults(faults) {}

    void rename(const std::string &from, const std::string &to) override {
        if (m_faults.rename)
            throw EInOutError(IoErrorCode::AccessDenied);
        ForwardingFileSystem::rename(from, to);
    }
    void syncFolder(const std::string &path) override {
        if (m_faults.syncFolder)
            throw EInOutError(IoErrorCode::DeviceIoError);
        ForwardingFileSystem::syncFolder(path);
    }
    std::unique_ptr<File> openLog(const std::string &path) override {
        return std::make_unique<Log>(ForwardingFileSystem::openLog(path), m_faults.moveBack);
    }
    std::unique_ptr<File> createNew(const std::string &path) override {
        return std::make_unique<Temporary>(ForwardingFileSystem::createNew(path),
                                           m_faults.closeTemporary);
    }

private:
    // Fails every move after the first, that is the move back.
    class Log final : public test::ForwardingFile {
    public:
        Log(std::unique_ptr<File> file, bool failMoveBack)
            : ForwardingFile(std::move(file)), m_failMoveBack(failMoveBack) {}
        void moveTo(const std::string &path) override {
            if (m_failMoveBack && m_moves++ > 0)
                throw EInOutError(IoErrorCode::AccessDenied);
            ForwardingFile::moveTo(path);
        }

    private:
        bool m_failMoveBack;
        int m_moves = 0;
    };

    // Closes, and then reports the close failed.
    class Temporary final : public test::ForwardingFile {
    public:
        Temporary(std::unique_ptr<File> file, bool failClose)
            : ForwardingFile(std::move(file)), m_failClose(failClose) {}
        void close() override {
            ForwardingFile::close();
            if (m_failClose && !m_failed) {
                m_failed = true;
                throw EInOutError(IoErrorCode::CloseFailed);
            }
        }

    private:
        bool m_failClose;
        bool m_failed = false;
    };

    LateFaults m_faults;
};

// Nothing is shown: neither "All right!", since the outcome was not final, nor "Error!", which
// would say the log is back. The failure says where the log is when it is not back.
TEST(CorrectLogFileFaultReportTest, LateFailuresTellWhereTheLogIs) {
    const std::string notBack = ". The log could not be put back and is now at ";
    const struct {
        const char *name;
        LateFaults faults;
        std::string report; // the backup's path follows when it ends with notBack
        bool logBack;
        bool oldBackupKept;
    } cases[] = {
        {"close of the corrected log",
         {.closeTemporary = true},
         "EInOutError 1: I/O error 1",
         true,
         true},
        {"move into place", {.rename = true}, "EInOutError 5: File access denied", true, false},
        {"move into place and back",
         {.rename = true, .moveBack = true},
         "EInOutError 5: File access denied" + notBack,
         false,
         false},
        {"folder sync", {.syncFolder = true}, "EInOutError 1117: I/O error 1117", true, false},
        {"folder sync and move back",
         {.syncFolder = true, .moveBack = true},
         "EInOutError 1117: I/O error 1117" + notBack,
         false,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        LateFaultFileSystem faulty(c.faults);
        const Conversion conversion = test::runConversion(scene.log, faulty);

        const bool toldWhere = c.report.ends_with(notBack);
        EXPECT_EQ(conversion.toString(), c.report + (toldWhere ? scene.backup : ""));
        std::vector<std::string> names;
        if (c.logBack) {
            EXPECT_EQ(test::readFile(scene.log), scene.original);
            names.push_back("cq.log");
        } else {
            EXPECT_EQ(test::readFile(scene.backup), scene.original);
        }
        if (c.oldBackupKept) {
            EXPECT_EQ(test::readFile(scene.backup), Bytes(500, 0xEE));
        }
        if (c.oldBackupKept || !c.logBack)
            names.push_back("cq.log.old");
        // Neither the corrected log nor a temporary file is left.
        EXPECT_EQ(scene.dir.names(), names);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, CorrectLogFileFaultTest,
                         testing::Values(SweepCase{Mode::Once, 5}, SweepCase{Mode::Once, 112},
                                         SweepCase{Mode::FromThenOn, 5},
                                         SweepCase{Mode::FromThenOn, 112}),
                         caseName);

} // namespace
} // namespace zentu
