// The move that refuses an existing target falls back to other system calls where a file system
// does not support renameat2's RENAME_NOREPLACE. Such file systems are rare on a test machine, so
// a child process filters the system calls to answer as one would.

#include "ChildProcess.h"
#include "EInOutError.h"
#include "LogFixtures.h"
#include "TempDir.h"
#include "posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <utility>
#include <vector>

namespace zentu {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

const std::string SkipPrefix = "skip: ";

// Makes each listed system call fail with its errno in this process from now on.
bool refuseSystemCalls(const std::vector<std::pair<long, int>> &calls) {
    std::vector<sock_filter> filter;
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    for (const auto &[number, error] : calls) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(number), 0, 1));
        filter.push_back(BPF_STMT(
            BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<__u32>(error) & SECCOMP_RET_DATA)));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

struct Fallback {
    const char *name;
    std::vector<std::pair<long, int>> refused;
};

std::ostream &operator<<(std::ostream &out, const Fallback &fallback) {
    return out << fallback.name;
}

class PosixRenameFallbackTest : public testing::TestWithParam<Fallback> {};

// Without RENAME_NOREPLACE, and then without hard links too, the move still refuses every kind
// of existing target and still moves files and folders to a free name.
TEST_P(PosixRenameFallbackTest, StillRefusesAnExistingTarget) {
    test::TempDir dir;
    const auto path = [&](const std::string &name) { return dir.file(name); };
    test::writeFile(path("file"), Bytes(5, 1));
    test::writeFile(path("other"), Bytes(6, 2));
    fs::create_directory(path("folder"));
    fs::create_symlink(path("nowhere"), path("dangling"));
    test::writeFile(path("to-file"), Bytes(7, 3));
    fs::create_directory(path("to-folder"));

    const std::string outcome = test::runInChild([&] {
        if (!refuseSystemCalls(GetParam().refused))
            return SkipPrefix + "cannot install a system call filter";
        PosixFileSystem fileSystem;
        // In this order: the last two move what the first ones must find in place.
        const std::pair<const char *, const char *> moves[] = {
            {"file", "to-file"},        {"file", "to-folder"}, {"file", "dangling"},
            {"folder", "to-file"},      {"missing", "free"},   {"other", "moved-file"},
            {"folder", "moved-folder"},
        };
        std::string results;
        for (const auto &[from, to] : moves) {
            try {
                fileSystem.rename(path(from), path(to));
                results += "moved ";
            } catch (const EInOutError &error) {
                results += std::to_string(error.code()) + " ";
            }
        }
        return results;
    });
    if (outcome.starts_with(SkipPrefix))
        GTEST_SKIP() << outcome.substr(SkipPrefix.size());

    EXPECT_EQ(outcome, "183 183 183 183 2 moved moved ");
    EXPECT_EQ(test::readFile(path("file")), Bytes(5, 1));
    EXPECT_EQ(test::readFile(path("to-file")), Bytes(7, 3));
    EXPECT_TRUE(fs::is_directory(path("to-folder")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path("dangling"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(path("other"))));
    EXPECT_EQ(test::readFile(path("moved-file")), Bytes(6, 2));
    EXPECT_FALSE(fs::exists(path("folder")));
    EXPECT_TRUE(fs::is_directory(path("moved-folder")));
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, PosixRenameFallbackTest,
    testing::Values(Fallback{"WithoutNoReplace", {{SYS_renameat2, EINVAL}}},
                    Fallback{"WithoutNoReplaceOrLinks",
                             {{SYS_renameat2, EINVAL}, {SYS_link, EPERM}, {SYS_linkat, EPERM}}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace zentu
