// Permission bits that a file system cannot give the copy. FAT through FUSE refuses every mode
// change with ENOSYS, also to the mode a file has; FAT in the kernel keeps only some modes and
// refuses the others with EPERM. Such file systems are rare on a test machine, so a child
// process filters fchmod to answer as one would.

#include "ChildProcess.h"
#include "IoErrorCode.h"
#include "IoErrorCodeOf.h"
#include "SystemCallArgumentFilter.h"
#include "SystemCallFilter.h"
#include "TempDir.h"
#include "posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zentu {
namespace {

const std::string SkipPrefix = "skip: ";

// The mode of a new file (Folder::createNew).
constexpr std::uint32_t CreatedMode = 0600;

struct ModeRefusal {
    const char *name;
    int error;
    // Every mode change is refused, or all but one to the mode the new file has.
    bool allRefused;
    std::uint32_t wanted;
    int code;
};

class PosixFileModeTest : public testing::TestWithParam<ModeRefusal> {};

TEST_P(PosixFileModeTest, AModeThatCannotBeGivenFailsOnlyWhereTheFileSystemKeepsModes) {
    const ModeRefusal c = GetParam();
    test::TempDir dir;
    const std::string path = dir.file("copy");
    const std::string outcome = test::runInChild([&] {
        const bool filtered =
            c.allRefused ? test::refuseSystemCalls({{SYS_fchmod, c.error}})
                         : test::refuseSystemCallUnless(SYS_fchmod, c.error, 1, CreatedMode);
        if (!filtered)
            return SkipPrefix + "cannot install a system call filter";
        PosixFileSystem fileSystem;
        const auto copy = fileSystem.createNew(path);
        const FileAttributes wanted{c.wanted,
                                    static_cast<std::int64_t>(::geteuid()),
                                    static_cast<std::int64_t>(::getegid()),
                                    {}};
        return std::to_string(test::ioErrorCodeOf([&] { copy->setAttributes(wanted); }));
    });
    if (outcome.starts_with(SkipPrefix))
        GTEST_SKIP() << outcome.substr(SkipPrefix.size());

    EXPECT_EQ(outcome, std::to_string(c.code));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, CreatedMode);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PosixFileModeTest,
    testing::Values(
        // The copy has the mode wanted already, as on FAT, where every file shows one.
        ModeRefusal{"NotImplementedForTheModeItHas", ENOSYS, true, CreatedMode, 0},
        // A file system that keeps no modes: even the one the file has is refused.
        ModeRefusal{"NotImplementedForAnyMode", ENOSYS, true, 0644, 0},
        ModeRefusal{"NotSupportedForAnyMode", EOPNOTSUPP, true, 0644, 0},
        ModeRefusal{"NotPermittedForAnyMode", EPERM, true, 0644, 0},
        // A file system that keeps modes but not this one: the copy would not have the log's.
        ModeRefusal{"NotPermittedForThatMode", EPERM, false, 0644, IoErrorCode::AccessDenied},
        ModeRefusal{"NotSupportedForThatMode", EOPNOTSUPP, false, 0644, IoErrorCode::NotSupported},
        // Any other failure is one, also where the mode need not change.
        ModeRefusal{"DeviceErrorForTheModeItHas", EIO, true, CreatedMode,
                    IoErrorCode::DeviceIoError}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace zentu
