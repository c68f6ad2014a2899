#include "Conversion.h"
#include "CorrectLogFile.h"
#include "EInOutError.h"
#include "FailingFileSystem.h"
#include "LogFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A log of three records in a fresh folder, with a backup from an earlier run beside it.
struct Scene {
    test::TempDir dir;
    std::string log = dir.file("cq.log");
    std::string backup = log + ".old";
    Bytes original = test::makeLog({
        test::makeRecord("20m", 14250000.0, 1),
        test::makeRecord("30m", 10120000.0, 2),
        test::makeRecord("160m", 1840000.0, 3),
    });

    Scene() {
        test::writeFile(log, original);
        test::writeFile(backup, Bytes(500, 0xEE));
    }

    Bytes corrected() const {
        Bytes bytes = original;
        test::setFrequencyBytes(bytes, 0, test::edgeBytesOf("20m"));
        test::setFrequencyBytes(bytes, 2, test::edgeBytesOf("160m"));
        return bytes;
    }
};

Conversion failureWith(int code) {
    Conversion conversion;
    conversion.errorCode = code;
    conversion.errorMessage = EInOutError::messageForCode(code);
    return conversion;
}

// What the user must be told when the first failing operation is the one named.
Conversion expectedReport(const std::string &failed, Mode mode, int code) {
    const bool once = mode == Mode::Once;
    const std::set<std::string> copying{"size", "position", "read", "write", "flush"};
    if (copying.count(failed)) {
        // "Error!" while the files are open; from then on the closes fail too.
        Conversion conversion = once ? Conversion{} : failureWith(code);
        conversion.messages = {"Error!"};
        return conversion;
    }
    if (failed == "close") {
        Conversion conversion = failureWith(code);
        conversion.messages = {"All right!"};
        return conversion;
    }
    if (once && failed == "directoryExists")
        return Conversion{{"All right!"}, std::nullopt, {}};
    // An existence test or delete that fails leaves the earlier backup in the rename's way.
    if (once && (failed == "fileExists" || failed == "remove"))
        return failureWith(183);
    return failureWith(code);
}

class CorrectLogFileFaultTest : public testing::TestWithParam<SweepCase> {};

// Fails every operation of a conversion in turn. Whatever fails, the log is never lost: it is
// either corrected with "All right!" shown, or back at its path as it was, or, only where putting
// it back was made to fail as well, still whole at the backup path.
TEST_P(CorrectLogFileFaultTest, NeverLosesTheLog) {
    const SweepCase sweep = GetParam();

    // A clean run gives the number of operations to sweep over. "All right!" must come once the
    // new log is on stable storage and before either file is closed.
    int operationCount = 0;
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
        const auto isFlushOfLog = [&](const auto &op) {
            return op.name == "flush" && op.path == scene.log;
        };
        const auto isClose = [](const auto &op) { return op.name == "close"; };
        EXPECT_TRUE(std::any_of(beforeMessage.begin(), beforeMessage.end(), isFlushOfLog));
        EXPECT_FALSE(std::any_of(beforeMessage.begin(), beforeMessage.end(), isClose));
        operationCount = static_cast<int>(counting.operations().size());
    }
    ASSERT_GT(operationCount, 0);

    for (int failAt = 1; failAt <= operationCount; ++failAt) {
        Scene scene;
        FailingFileSystem failing(systemFileSystem(), failAt, sweep.code, sweep.mode);
        const Conversion conversion = test::runConversion(scene.log, failing);

        const auto &operations = failing.operations();
        ASSERT_GE(static_cast<int>(operations.size()), failAt);
        const std::string failed = operations[failAt - 1].name;
        ASSERT_TRUE(operations[failAt - 1].failed);
        SCOPED_TRACE("operation " + std::to_string(failAt) + " (" + failed + ") failed");

        const Conversion expected = expectedReport(failed, sweep.mode, sweep.code);
        EXPECT_EQ(conversion.toString(), expected.toString());

        const bool fileAtLog = std::filesystem::exists(scene.log);
        const Bytes atLog = fileAtLog ? test::readFile(scene.log) : Bytes{};
        if (!expected.errorCode && expected.messages == std::vector<std::string>{"All right!"}) {
            EXPECT_EQ(atLog, scene.corrected());
            EXPECT_EQ(test::readFile(scene.backup), scene.original);
            continue;
        }
        if (fileAtLog && atLog == scene.original)
            continue;
        bool restoreMadeToFail = false;
        for (std::size_t i = static_cast<std::size_t>(failAt); i < operations.size(); ++i) {
            if (operations[i].failed &&
                (operations[i].name == "rename" || operations[i].name == "remove"))
                restoreMadeToFail = true;
        }
        EXPECT_TRUE(restoreMadeToFail) << "the log is not back at its path";
        ASSERT_TRUE(std::filesystem::exists(scene.backup)) << "the log is lost";
        EXPECT_EQ(test::readFile(scene.backup), scene.original) << "the log is lost";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, CorrectLogFileFaultTest,
                         testing::Values(SweepCase{Mode::Once, 5}, SweepCase{Mode::Once, 112},
                                         SweepCase{Mode::FromThenOn, 5},
                                         SweepCase{Mode::FromThenOn, 112}),
                         caseName);

} // namespace
} // namespace zentu
