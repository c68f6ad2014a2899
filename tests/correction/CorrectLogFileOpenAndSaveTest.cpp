// Another program opens the log during the moves of a conversion, which waits on the
// conversion's lease, and once the open returns saves a new version by renaming it onto the
// log: its version is never lost, never undone away, and "All right!" never comes without it.

#include "ChildProcess.h"
#include "CorrectLogFile.h"
#include "FailingFileSystem.h"
#include "NewVersionScene.h"
#include "RunConversion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zentu {
namespace {

using test::FailingFileSystem;

// How long the other program may wait for its open before it gives up, well below the
// system's own lease break time.
constexpr unsigned OpenTimeoutSeconds = 10;

// True when a lease on the file of that inode is being broken: an open of it is waiting.
bool leaseBreaking(ino_t inode) {
    std::ifstream locks("/proc/locks");
    const std::string ofInode = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(locks, line);) {
        if (line.find("BREAKING") != std::string::npos && line.find(ofInode) != std::string::npos)
            return true;
    }
    return false;
}

TEST(CorrectLogFileOpenAndSaveTest, OpenedAndSavedDuringTheMoves) {
    // The points of a clean run after which the other program begins: the log's second name,
    // the backup's name given to the log, and the exchange that puts the corrected log in place.
    std::vector<std::size_t> points;
    std::vector<FailingFileSystem::Operation> clean;
    {
        test::NewVersionScene scene;
        FailingFileSystem counting(systemFileSystem(), 0, 5, FailingFileSystem::Mode::Once);
        ASSERT_EQ(test::runConversion(scene.log, counting).toString(), "All right!");
        clean = counting.operations();
        for (std::size_t i = 0; i < clean.size(); ++i) {
            const auto &op = clean[i];
            if ((op.name == "linkTo" && op.path == scene.log) || op.name == "replace" ||
                op.name == "exchange")
                points.push_back(i + 1);
        }
    }
    ASSERT_EQ(points.size(), 3u) << "a system without hard links or without an exchange";

    for (const std::size_t point : points) {
        SCOPED_TRACE("opened after operation " + std::to_string(point) + " (" +
                     clean[point - 1].name + ")");
        test::NewVersionScene scene;
        struct stat logStat {};
        ASSERT_EQ(::stat(scene.log.c_str(), &logStat), 0);
        std::unique_ptr<test::ChildProcess> child;
        std::string waitedFor;
        FailingFileSystem watched(
            systemFileSystem(), 0, 5, FailingFileSystem::Mode::Once, [&](int number) {
                if (number != static_cast<int>(point))
                    return;
                int opened[2];
                if (::pipe(opened) != 0) {
                    waitedFor = "no pipe";
                    return;
                }
                child = std::make_unique<test::ChildProcess>([&] {
                    ::close(opened[0]);
                    ::alarm(OpenTimeoutSeconds);
                    const int fd = ::open(scene.log.c_str(), O_RDONLY | O_CLOEXEC);
                    if (fd < 0)
                        return std::string("open failed");
                    // The parent may have stopped listening once the open waited.
                    ::signal(SIGPIPE, SIG_IGN);
                    const char byte = 1;
                    [[maybe_unused]] const ssize_t told = ::write(opened[1], &byte, 1);
                    const bool logHadOtherName = scene.logHasOtherName();
                    scene.saveNewVersion();
                    ::close(fd);
                    return std::string(logHadOtherName ? "saved beside the log" : "saved");
                });
                ::close(opened[1]);
                // Goes on once the open returned or waits on the lease.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                waitedFor = "nothing";
                while (std::chrono::steady_clock::now() < until) {
                    pollfd word{opened[0], POLLIN, 0};
                    if (::poll(&word, 1, 10) > 0) {
                        waitedFor = "the open";
                        break;
                    }
                    if (leaseBreaking(logStat.st_ino)) {
                        waitedFor = "the lease";
                        break;
                    }
                }
                ::close(opened[0]);
            });
        const test::Conversion conversion = test::runConversion(scene.log, watched);
        ASSERT_TRUE(child) << "never reached";
        const test::ChildProcess::Ending ending = child->wait();
        ASSERT_TRUE(ending.exitedWith(0) && ending.text.starts_with("saved"))
            << ending.text << " (status " << ending.status << ", waited for " << waitedFor << ")";
        EXPECT_EQ(scene.brokenPromise(conversion, false, ending.text == "saved beside the log"), "")
            << conversion.toString() << " (waited for " << waitedFor << ")";
    }
}

} // namespace
} // namespace zentu
