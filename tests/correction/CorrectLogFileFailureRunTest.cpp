// Real failures of the operating system, each provoked in a child process so that the limits
// and the identity it takes on do not reach the test runner.

#include "BecomeUser.h"
#include "ChildProcess.h"
#include "CorrectLogFile.h"
#include "LogFixtures.h"
#include "RunConversion.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentu {
namespace {

using test::Bytes;

const std::string SkipPrefix = "skip: ";

Bytes threeRecords() {
    return test::makeLog({
        test::makeRecord("20m", 14250000.0, 1),
        test::makeRecord("40m", 7010000.0, 2),
        test::makeRecord("10m", 28400000.0, 3),
    });
}

// The disk fills up while the third record is written, whether the write stops short or is
// refused outright.
TEST(CorrectLogFileFailureRunTest, DiskFullShowsErrorAndPutsTheLogBack) {
    for (const rlim_t limit : {rlim_t{2 * LogRecordSize}, rlim_t{2 * LogRecordSize + 100}}) {
        SCOPED_TRACE("file size limit " + std::to_string(limit));
        test::TempDir dir;
        const std::string log = dir.file("cq.log");
        const Bytes original = threeRecords();
        test::writeFile(log, original);

        const std::string outcome = test::runInChild([&] {
            // Past the limit a write fails with EFBIG instead of killing the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit fileSize{limit, limit};
            if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
                return std::string("setrlimit failed");
            return test::runConversion(log).toString();
        });

        EXPECT_EQ(outcome, "Error!");
        EXPECT_EQ(test::readFile(log), original);
        // Neither a backup nor the partial corrected log is left.
        EXPECT_EQ(dir.names(), std::vector<std::string>{"cq.log"});
    }
}

// A read-only log cannot be opened for writing, so it is refused before anything is touched, the
// old backup included. Root ignores file modes, so as root the conversion runs as an
// unprivileged user.
TEST(CorrectLogFileFailureRunTest, ReadOnlyLogIsAccessDeniedBeforeAnythingIsTouched) {
    test::TempDir dir;
    const std::string folder = dir.file("logs");
    std::filesystem::create_directory(folder);
    const std::string log = folder + "/cq.log";
    const Bytes original = threeRecords();
    test::writeFile(log, original);
    const Bytes oldBackup(500, 0xEE);
    test::writeFile(log + ".old", oldBackup);
    ASSERT_EQ(::chmod(log.c_str(), 0444), 0);
    // Whoever runs the conversion must reach the folder and rename in it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);

    const passwd *nobody = nullptr;
    if (::geteuid() == 0) {
        nobody = ::getpwnam("nobody");
        if (!nobody)
            GTEST_SKIP() << "running as root and there is no user \"nobody\" to run as";
        // Where the user cannot be given the folder, anyone may write in it instead.
        if (::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        }
    }

    const std::string outcome = test::runInChild([&] {
        if (nobody && !test::becomeUser(*nobody))
            return SkipPrefix + "cannot drop root privileges to user \"nobody\"";
        if (::access(log.c_str(), W_OK) == 0)
            return SkipPrefix + "file modes are not enforced for this user";
        // The conversion must fail on opening the log for writing, not before.
        if (::access(log.c_str(), R_OK) != 0 || ::access(folder.c_str(), W_OK | X_OK) != 0)
            return std::string("the log cannot be read or the folder not written");
        return test::runConversion(log).toString();
    });
    if (outcome.starts_with(SkipPrefix))
        GTEST_SKIP() << outcome.substr(SkipPrefix.size());

    EXPECT_EQ(outcome, "EInOutError 5: File access denied");
    EXPECT_EQ(test::readFile(log), original);
    EXPECT_EQ(test::readFile(log + ".old"), oldBackup);
    EXPECT_EQ(test::namesIn(folder), (std::vector<std::string>{"cq.log", "cq.log.old"}));
}

// A folder its user may write and search but not read (mode 0300) cannot be synced: the
// conversion is refused before anything is touched, and the old backup is kept, however often
// it is tried.
TEST(CorrectLogFileFailureRunTest, AFolderThatCannotBeSyncedIsRefusedBeforeAnythingIsTouched) {
    test::TempDir dir;
    const std::string folder = dir.file("logs");
    std::filesystem::create_directory(folder);
    const std::string log = folder + "/cq.log";
    test::writeFile(log, threeRecords());
    const Bytes oldBackup(500, 0xEE);
    test::writeFile(log + ".old", oldBackup);
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() == 0 &&
        (!nobody || ::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
         ::chown(log.c_str(), nobody->pw_uid, nobody->pw_gid) != 0))
        GTEST_SKIP() << "running as root and cannot give the folder to the user nobody";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0300), 0);

    const std::string outcome = test::runInChild([&] {
        if (::geteuid() == 0 && !test::becomeUser(*nobody))
            return SkipPrefix + "cannot drop root privileges to user \"nobody\"";
        std::string reports;
        for (int run = 0; run < 2; ++run)
            reports += test::runConversion(log).toString() + "; ";
        return reports;
    });
    ::chmod(folder.c_str(), 0700);
    if (outcome.starts_with(SkipPrefix))
        GTEST_SKIP() << outcome.substr(SkipPrefix.size());

    EXPECT_EQ(outcome, "EInOutError 5: File access denied; EInOutError 5: File access denied; ");
    EXPECT_EQ(test::readFile(log), threeRecords());
    EXPECT_EQ(test::readFile(log + ".old"), oldBackup);
    EXPECT_EQ(test::namesIn(folder), (std::vector<std::string>{"cq.log", "cq.log.old"}));
}

} // namespace
} // namespace zentu
