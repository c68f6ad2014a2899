// What an open file does on Linux that the file layer's contract leaves to each system: owners
// that a file system or the process cannot change, and a lease that tells it is wanted.

#include "ChildProcess.h"
#include "IoErrorCodeOf.h"
#include "LogFixtures.h"
#include "SystemCallFilter.h"
#include "TempDir.h"
#include "posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace zentu {
namespace {

const std::string SkipPrefix = "skip: ";

struct OwnerRefusal {
    const char *name;
    int error;
};

class PosixFileOwnerTest : public testing::TestWithParam<OwnerRefusal> {};

// File systems that cannot change owners (FAT through FUSE answers ENOSYS, others EOPNOTSUPP)
// are rare on a test machine, so a child process filters the system calls to answer as one
// would.

// An owner that cannot be given is no failure: where it need not change the copy has it anyway,
// and where it must, the copy stays the converting user's. The permission bits are set all the
// same.
TEST_P(PosixFileOwnerTest, AnOwnerThatCannotBeGivenIsNoFailure) {
    test::TempDir dir;
    const std::string path = dir.file("copy");
    const auto self = static_cast<std::int64_t>(::geteuid());
    const auto ownGroup = static_cast<std::int64_t>(::getegid());
    const std::string outcome = test::runInChild([&] {
        if (!test::refuseSystemCalls(
                {{SYS_fchown, GetParam().error}, {SYS_fchownat, GetParam().error}}))
            return SkipPrefix + "cannot install a system call filter";
        PosixFileSystem fileSystem;
        const auto copy = fileSystem.createNew(path);
        std::string codes;
        for (const FileAttributes &wanted :
             {FileAttributes{0640, self, ownGroup, {}}, FileAttributes{0604, 12345, 23456, {}}})
            codes +=
                std::to_string(test::ioErrorCodeOf([&] { copy->setAttributes(wanted); })) + " ";
        return codes;
    });
    if (outcome.starts_with(SkipPrefix))
        GTEST_SKIP() << outcome.substr(SkipPrefix.size());

    EXPECT_EQ(outcome, "0 0 ");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_gid, ::getegid());
}

INSTANTIATE_TEST_SUITE_P(Refusals, PosixFileOwnerTest,
                         testing::Values(OwnerRefusal{"NotImplemented", ENOSYS},
                                         OwnerRefusal{"NotSupported", EOPNOTSUPP},
                                         OwnerRefusal{"NotPermitted", EPERM}),
                         [](const auto &info) { return std::string(info.param.name); });

// The lease says it is wanted while another program waits to open the file for writing, before
// the holder lets it in: not before it is granted, not while nobody waits, not once it has ended.
TEST(PosixFileLeaseTest, ExclusiveWantedWhileAnotherProgramWaits) {
    test::TempDir dir;
    const std::string log = dir.file("cq.log");
    test::writeFile(log, test::Bytes(312, 4));
    PosixFileSystem fileSystem;
    auto held = fileSystem.openLog(log);
    EXPECT_FALSE(held->exclusiveWanted());
    const ExclusiveAccess access = held->beginExclusive();
    if (access == ExclusiveAccess::NotSupported)
        GTEST_SKIP() << "no leases here";
    ASSERT_EQ(access, ExclusiveAccess::Granted);
    EXPECT_FALSE(held->exclusiveWanted());

    // An open for writing that waits, as a logger's does, until the lease ends (or the system's
    // break time, 45 seconds by default, is up).
    test::ChildProcess reader([&] {
        const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
        if (fd < 0)
            return std::string("open failed");
        ::close(fd);
        return std::string("opened");
    });
    bool wanted = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!wanted && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        wanted = held->exclusiveWanted();
    }
    EXPECT_TRUE(wanted);
    EXPECT_FALSE(held->endExclusive());
    EXPECT_FALSE(held->exclusiveWanted());
    const test::ChildProcess::Ending ending = reader.wait();
    EXPECT_EQ(ending.text, "opened");
    EXPECT_TRUE(ending.exitedWith(0));
}

} // namespace
} // namespace zentu
