#include "posix/OtherWriters.h"

#include "ChildProcess.h"
#include "LogFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zentu {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

FileIdentity identityAt(const std::string &path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// What one process of a listing has open: the log for writing or for reading only, another
// file, a descriptor it closed while the listing was read, or open files this process may not
// read.
enum class Holds { Log, LogForReading, Other, Closed, Unreadable };

struct Process {
    std::string number;
    std::vector<Holds> holds;
};

struct Listing {
    const char *name;
    std::vector<Process> processes;
    ExclusiveAccess expected;
};

const std::string Self = std::to_string(::getpid());

// A listing of processes built as /proc shows them, each open file a link to it in the process's
// "fd" folder; the look follows the links as it follows /proc's.
TEST(OtherWritersTest, AnswersFromTheOpenFilesOfEveryOtherProcess) {
    using enum Holds;
    const Listing listings[] = {
        {"another process has the log open",
         {{"1", {Other}}, {"200", {Other, Log}}},
         ExclusiveAccess::OpenElsewhere},
        {"another process reads the log",
         {{"1", {Other}}, {"200", {LogForReading}}},
         ExclusiveAccess::NoOtherOpenSeen},
        {"only this process has it open",
         {{"1", {}}, {Self, {Log}}, {"200", {Other, Closed}}},
         ExclusiveAccess::NoOtherOpenSeen},
        {"a process whose open files cannot be read",
         {{"1", {Other}}, {"200", {Unreadable}}},
         ExclusiveAccess::NotSupported},
        {"one holder seen among processes that cannot be read",
         {{"1", {Unreadable}}, {"200", {Log}}},
         ExclusiveAccess::OpenElsewhere},
        {"a listing that hides processes (no process 1)",
         {{"200", {Other}}},
         ExclusiveAccess::NotSupported},
    };
    for (const Listing &listing : listings) {
        SCOPED_TRACE(listing.name);
        test::TempDir dir;
        const std::string log = dir.file("cq.log");
        const std::string other = dir.file("other.log");
        test::writeFile(log, Bytes(3, 1));
        test::writeFile(other, Bytes(3, 2));
        const std::string processes = dir.file("proc");
        fs::create_directories(processes + "/net");
        test::writeFile(processes + "/uptime", Bytes(1, 0));
        for (const Process &process : listing.processes) {
            const std::string folder = processes + "/" + process.number + "/fd";
            if (process.holds == std::vector<Holds>{Unreadable}) {
                // A "fd" that cannot be listed, as another user's is.
                fs::create_directories(processes + "/" + process.number);
                test::writeFile(folder, Bytes(1, 0));
                continue;
            }
            fs::create_directories(folder);
            const std::string info = processes + "/" + process.number + "/fdinfo";
            fs::create_directories(info);
            for (std::size_t fd = 0; fd < process.holds.size(); ++fd) {
                const Holds held = process.holds[fd];
                const bool isLog = held == Log || held == LogForReading;
                fs::create_symlink(isLog           ? log
                                   : held == Other ? other
                                                   : dir.file("closed"),
                                   folder + "/" + std::to_string(fd));
                // As /proc shows them: the open's flags in octal, O_RDONLY or O_WRONLY|O_APPEND.
                const std::string flags = held == LogForReading ? "pos:\t0\nflags:\t0100000\n"
                                                                : "pos:\t0\nflags:\t02102001\n";
                test::writeFile(info + "/" + std::to_string(fd), Bytes(flags.begin(), flags.end()));
            }
        }
        EXPECT_EQ(otherWritersOf(identityAt(log), processes), listing.expected);
    }
    EXPECT_EQ(otherWritersOf({}, "/nonexistent/proc"), ExclusiveAccess::NotSupported);
}

// The system's own listing: a child process that holds the log open is seen, whoever runs the
// test; once it has ended, nobody else is.
TEST(OtherWritersTest, SeesAnotherProcessOfTheSystemHoldingTheLog) {
    test::TempDir dir;
    const std::string log = dir.file("cq.log");
    test::writeFile(log, Bytes(3, 1));
    const FileIdentity identity = identityAt(log);
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    test::ChildProcess holder([&] {
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
        char byte = fd >= 0 ? 'y' : 'n';
        if (::write(ready[1], &byte, 1) != 1)
            return std::string("no word");
        // Until the test closes its end.
        const bool released = ::read(release[0], &byte, 1) == 0;
        return std::string(fd < 0 ? "not opened" : released ? "held" : "no release");
    });
    ::close(ready[1]);
    ::close(release[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(byte, 'y');
    EXPECT_EQ(otherWritersOf(identity), ExclusiveAccess::OpenElsewhere);
    const int reading = ::open(log.c_str(), O_RDONLY);
    ASSERT_GE(reading, 0);
    ::close(release[1]);
    EXPECT_EQ(holder.wait().text, "held");
    // This process's own reading is not another's; a child's that only reads is not writing.
    test::ChildProcess reader([&] {
        const int fd = ::open(log.c_str(), O_RDONLY);
        const std::string seen = std::to_string(static_cast<int>(otherWritersOf(identity)));
        ::close(fd);
        return fd < 0 ? std::string("not opened") : seen;
    });
    EXPECT_NE(reader.wait().text, std::to_string(static_cast<int>(ExclusiveAccess::OpenElsewhere)));
    ::close(reading);
    EXPECT_NE(otherWritersOf(identity), ExclusiveAccess::OpenElsewhere);
}

} // namespace
} // namespace zentu
