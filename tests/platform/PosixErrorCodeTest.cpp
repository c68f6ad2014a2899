#include "posix/PosixErrorCode.h"

#include "EInOutError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace zentu {
namespace {

// The code a Windows user would see for the same failure.
TEST(PosixErrorCodeTest, MapsErrnoToTheWindowsCode) {
    const struct {
        int errnoValue;
        const char *name;
        int code;
    } cases[] = {
        {ENOENT, "ENOENT", 2},
        {ENOTDIR, "ENOTDIR", 3},
        {EMFILE, "EMFILE", 4},
        {ENFILE, "ENFILE", 4},
        {EACCES, "EACCES", 5},
        {EPERM, "EPERM", 5},
        {EROFS, "EROFS", 5},
        {EISDIR, "EISDIR", 5},
        {EBUSY, "EBUSY", 32},
        {ETXTBSY, "ETXTBSY", 32},
        {EEXIST, "EEXIST", 183},
        {ENOTEMPTY, "ENOTEMPTY", 183},
        {ENOSPC, "ENOSPC", 112},
        {EDQUOT, "EDQUOT", 112},
        {EINVAL, "EINVAL", 87},
        {EIO, "EIO", 1117},
        {EBADF, "EBADF", 6},
        {EXDEV, "EXDEV", 17},
        {ENAMETOOLONG, "ENAMETOOLONG", 206},
        {EWOULDBLOCK, "EWOULDBLOCK", 32},
        {ELOOP, "ELOOP", 1921},
        {EFBIG, "EFBIG", 223},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ioErrorCodeFromErrno(c.errnoValue), c.code) << c.name;
}

TEST(PosixErrorCodeTest, ThrowsTheMappedCode) {
    try {
        throwErrno(EACCES);
        FAIL() << "nothing thrown";
    } catch (const EInOutError &error) {
        EXPECT_EQ(error.code(), 5);
        EXPECT_STREQ(error.what(), "File access denied");
        EXPECT_EQ(error.systemDescription(), std::strerror(EACCES));
    }
}

// A read-only mount and an immutable or append-only file (chattr +i, +a, which give EPERM) are
// refused as "File access denied" like the permission bits, but their words name the cause.
TEST(PosixErrorCodeTest, NamesACauseThatAccessDeniedHides) {
    const struct {
        int errnoValue;
        const char *name;
        bool namesCause;
    } cases[] = {{EROFS, "EROFS", true}, {EPERM, "EPERM", true}, {EACCES, "EACCES", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            throwErrno(c.errnoValue);
        } catch (const EInOutError &error) {
            EXPECT_EQ(error.code(), 5);
            EXPECT_EQ(error.systemWordsNameCause(), c.namesCause);
            EXPECT_EQ(error.systemDescription(), std::strerror(c.errnoValue));
        }
    }
}

} // namespace
} // namespace zentu
