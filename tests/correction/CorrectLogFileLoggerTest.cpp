// A logger writing the log while it is converted, in another process: one that keeps the log
// open, and one that opens it for every record, as the programs that make these logs do. No
// record it wrote may end up only in the backup after "All right!".

#include "ChildProcess.h"
#include "CorrectLogFile.h"
#include "LogFixtures.h"
#include "RunConversion.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <thread>
#include <unistd.h>

namespace zentu {
namespace {

using test::Bytes;
using namespace std::chrono_literals;

// Record number n: its number in its first four bytes, which no conversion changes.
LogRecord numbered(std::uint32_t n) {
    LogRecord record = test::makeRecord("20m", 14'100'000.0, static_cast<std::uint8_t>(n));
    std::memcpy(record.data(), &n, sizeof n);
    return record;
}

std::set<std::uint32_t> numbersIn(const Bytes &log) {
    std::set<std::uint32_t> numbers;
    for (std::size_t at = 0; at + LogRecordSize <= log.size(); at += LogRecordSize) {
        std::uint32_t n = 0;
        std::memcpy(&n, log.data() + at, sizeof n);
        numbers.insert(n);
    }
    return numbers;
}

constexpr std::uint32_t FirstRecords = 20'000;

struct LoggedLog {
    test::TempDir dir;
    std::string log = dir.file("cq.log");
    std::string done = dir.file("logger-done");

    LoggedLog() {
        std::vector<LogRecord> records;
        for (std::uint32_t n = 0; n < FirstRecords; ++n)
            records.push_back(numbered(n));
        test::writeFile(log, test::makeLog(records));
    }
};

// Appends records FirstRecords, FirstRecords + 1, ... to the log, count of them, one every
// interval, in bursts with pauses between; opens the log for each record, or once for all.
std::string runLogger(const LoggedLog &scene, std::uint32_t count, bool openPerRecord) {
    int fd = -1;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (fd < 0)
            fd = ::open(scene.log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0)
            return "open failed: " + std::string(std::strerror(errno));
        const LogRecord record = numbered(FirstRecords + i);
        if (::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size()))
            return "write failed";
        if (openPerRecord) {
            ::close(fd);
            fd = -1;
        }
        std::this_thread::sleep_for(i % 40 == 39 ? 60ms : 1ms);
    }
    test::writeFile(scene.done, {});
    if (fd >= 0) {
        // Longer than a conversion waits for a program that has the log open for a moment.
        std::this_thread::sleep_for(500ms);
        ::close(fd);
    }
    return "logged";
}

// Converts the log again and again while the logger writes; returns the reports.
std::multiset<std::string> convertWhileLogging(const LoggedLog &scene) {
    std::multiset<std::string> reports;
    while (!std::filesystem::exists(scene.done)) {
        reports.insert(test::runConversion(scene.log).toString());
        std::this_thread::sleep_for(5ms);
    }
    return reports;
}

TEST(CorrectLogFileLoggerTest, ALoggerOpeningTheLogForEveryRecordNeverLosesOne) {
    LoggedLog scene;
    constexpr std::uint32_t Logged = 600;
    test::ChildProcess logger([&] { return runLogger(scene, Logged, true); });
    const std::multiset<std::string> reports = convertWhileLogging(scene);
    ASSERT_EQ(logger.wait().text, "logged");

    for (const std::string &report : reports)
        EXPECT_TRUE(report == "All right!" || report == "EInOutError 32: I/O error 32") << report;
    // Every record is at the log's path, whatever the conversions did meanwhile.
    const std::set<std::uint32_t> numbers = numbersIn(test::readFile(scene.log));
    EXPECT_EQ(numbers.size(), FirstRecords + Logged);
    EXPECT_EQ(test::readFile(scene.log).size(), (FirstRecords + Logged) * LogRecordSize);
    EXPECT_EQ(scene.dir.names().size(), reports.count("All right!") ? 3u : 2u);
}

// A logger that keeps the log open writes to whatever file it opened, moved or not: the log is
// refused while it is open, and nothing is touched.
TEST(CorrectLogFileLoggerTest, ALoggerKeepingTheLogOpenMakesItRefused) {
    LoggedLog scene;
    constexpr std::uint32_t Logged = 200;
    test::ChildProcess logger([&] { return runLogger(scene, Logged, false); });
    std::this_thread::sleep_for(20ms);
    const std::multiset<std::string> reports = convertWhileLogging(scene);
    ASSERT_EQ(logger.wait().text, "logged");

    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.count("EInOutError 32: I/O error 32"), reports.size());
    EXPECT_EQ(numbersIn(test::readFile(scene.log)).size(), FirstRecords + Logged);
    EXPECT_EQ(scene.dir.names(), (std::vector<std::string>{"cq.log", "logger-done"}));
}

} // namespace
} // namespace zentu
