// Owners that a file system or the process cannot change. Such file systems (FAT through FUSE
// answers ENOSYS, others EOPNOTSUPP) are rare on a test machine, so a child process filters the
// system calls to answer as one would.

#include "ChildProcess.h"
#include "IoErrorCodeOf.h"
#include "SystemCallFilter.h"
#include "TempDir.h"
#include "posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zentu {
namespace {

const std::string SkipPrefix = "skip: ";

struct OwnerRefusal {
    const char *name;
    int error;
};

class PosixFileOwnerTest : public testing::TestWithParam<OwnerRefusal> {};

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

} // namespace
} // namespace zentu
