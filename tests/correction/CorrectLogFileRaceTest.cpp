// Two conversions of one log started at the same instant, again and again, in two threads and
// in two processes: one wins, the other fails at once with a sharing violation and changes
// nothing, and the log is never lost or cut short.

#include "ChangesOnDisk.h"
#include "CorrectLogFile.h"
#include "FailingFileSystem.h"
#include "LogFixtures.h"
#include "RunConversion.h"
#include "SampleLog.h"
#include "TempDir.h"

#ifndef _WIN32
#include "ChildProcess.h"

#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <future>
#include <thread>

namespace zentu {
namespace {

using test::Bytes;

constexpr int Rounds = 12;
// Large enough that the two runs overlap: a conversion takes many milliseconds.
constexpr std::uint64_t Records = 8000;

const std::string Refused = "EInOutError 32: I/O error 32";

// A conversion of path through the system's file layer, reported as its outcome and, when it
// changed anything on disk, " changed files".
std::string convertAndWatch(const std::string &path) {
    test::FailingFileSystem watched(systemFileSystem(), 0, 0, test::FailingFileSystem::Mode::Once);
    std::string report = test::runConversion(path, watched).toString();
    if (!test::changesOnDisk(watched).empty())
        report += " changed files";
    return report;
}

// Runs two conversions of path at once, by start, and returns their reports.
using RaceStarter = std::function<std::array<std::string, 2>(const std::string &path)>;

void raceAgainAndAgain(const RaceStarter &start) {
    test::TempDir samples;
    sample::writeSampleLog(samples.file("log"), Records, 0, false);
    sample::writeSampleLog(samples.file("corrected"), Records, 0, true);
    const Bytes original = test::readFile(samples.file("log"));
    const Bytes corrected = test::readFile(samples.file("corrected"));
    ASSERT_NE(original, corrected);

    int overlapping = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::TempDir dir;
        const std::string log = dir.file("cq.log");
        test::writeFile(log, original);
        test::writeFile(log + ".old", Bytes(500, 0xEE));

        std::array<std::string, 2> reports = start(log);
        std::sort(reports.begin(), reports.end());
        const Bytes atLog = test::readFile(log);
        const Bytes atBackup = test::readFile(log + ".old");
        EXPECT_EQ(atLog.size(), corrected.size()) << "the log was cut short";
        // Compared as a whole: a difference of megabytes is no use printed.
        EXPECT_TRUE(atLog == corrected);
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"cq.log", "cq.log.old"}));
        // Sorted, "All right!" comes first.
        if (reports[1] == Refused) {
            ++overlapping;
            EXPECT_EQ(reports[0], "All right! changed files");
            EXPECT_TRUE(atBackup == original) << "the log is lost";
        } else {
            // One ran after the other had finished: the second corrected the corrected log.
            EXPECT_EQ(reports, (std::array<std::string, 2>{"All right! changed files",
                                                           "All right! changed files"}));
            EXPECT_TRUE(atBackup == corrected);
        }
    }
    // Runs that never overlap would test nothing.
    EXPECT_GE(overlapping, Rounds / 2);
}

TEST(CorrectLogFileRaceTest, TwoThreadsConvertingOneLog) {
    raceAgainAndAgain([](const std::string &path) {
        std::array<std::string, 2> reports;
        // Both wait until they are let go at once. (A promise rather than std::latch, whose
        // wait can miss its wake-up in the MinGW run time.)
        std::promise<void> go;
        const std::shared_future<void> started = go.get_future().share();
        const auto run = [&](std::string &report) {
            started.wait();
            report = convertAndWatch(path);
        };
        std::thread first(run, std::ref(reports[0]));
        std::thread second(run, std::ref(reports[1]));
        go.set_value();
        first.join();
        second.join();
        return reports;
    });
}

#ifndef _WIN32
TEST(CorrectLogFileRaceTest, TwoProcessesConvertingOneLog) {
    raceAgainAndAgain([](const std::string &path) {
        int go[2];
        if (::pipe(go) != 0)
            throw std::runtime_error("pipe failed");
        // Both wait until the parent lets them go at once.
        const auto run = [&] {
            ::close(go[1]);
            char byte;
            if (::read(go[0], &byte, 1) != 1)
                return std::string("no start");
            return convertAndWatch(path);
        };
        test::ChildProcess first(run);
        test::ChildProcess second(run);
        ::close(go[0]);
        const char start[2] = {1, 1};
        const bool started = ::write(go[1], start, 2) == 2;
        ::close(go[1]);
        EXPECT_TRUE(started);
        return std::array<std::string, 2>{first.wait().text, second.wait().text};
    });
}
#endif

} // namespace
} // namespace zentu
