// The move that refuses an existing target falls back to other system calls where a file system
// does not support renameat2's RENAME_NOREPLACE, and the exchange of two names, which has no
// fallback, says code 50 where it has no RENAME_EXCHANGE. Such file systems are rare on a test
// machine, so a child process filters the system calls to answer as one would.

#include "ChildProcess.h"
#include "EInOutError.h"
#include "LogFixtures.h"
#include "SystemCallFilter.h"
#include "TempDir.h"
#include "posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/syscall.h>
#include <utility>

namespace zentu {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

const std::string SkipPrefix = "skip: ";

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
        if (!test::refuseSystemCalls(GetParam().refused))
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

// Each way a kernel or file system says it has no exchange is code 50 with the system's words;
// any other refusal is told as for every other call. Neither changes a name.
TEST(PosixExchangeFallbackTest, NoExchangeIsNotSupported) {
    test::TempDir dir;
    test::writeFile(dir.file("a"), Bytes(5, 1));
    test::writeFile(dir.file("b"), Bytes(6, 2));
    const struct {
        int error;
        int code;
    } refusals[] = {{EINVAL, 50}, {ENOSYS, 50}, {EOPNOTSUPP, 50}, {EACCES, 5}, {EXDEV, 17}};
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(std::strerror(refusal.error));
        const std::string outcome = test::runInChild([&] {
            if (!test::refuseSystemCalls({{SYS_renameat2, refusal.error}}))
                return SkipPrefix + "cannot install a system call filter";
            try {
                PosixFileSystem().exchange(dir.file("a"), dir.file("b"));
                return std::string("exchanged");
            } catch (const EInOutError &error) {
                return std::to_string(error.code()) + "\n" + error.message() + "\n" +
                       error.systemDescription();
            }
        });
        if (outcome.starts_with(SkipPrefix))
            GTEST_SKIP() << outcome.substr(SkipPrefix.size());
        const std::string told =
            std::to_string(refusal.code) + "\n" + EInOutError::messageForCode(refusal.code) + "\n";
        // The C library itself tells a kernel without the call as EINVAL.
        if (refusal.error == ENOSYS && outcome == told + std::strerror(EINVAL))
            continue;
        EXPECT_EQ(outcome, told + std::strerror(refusal.error));
    }
    EXPECT_EQ(test::readFile(dir.file("a")), Bytes(5, 1));
    EXPECT_EQ(test::readFile(dir.file("b")), Bytes(6, 2));
}

} // namespace
} // namespace zentu
