#include "CorrectLogFile.h"
#include "EInOutError.h"
#include "LogFixtures.h"
#include "TempDir.h"
#include "win32/WindowsApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace zentu {
namespace {

using test::Bytes;
using test::readFile;
using test::writeFile;

// True when the read-only attribute keeps a program from writing the file. Windows always
// enforces it; Wine turns it into file modes, which a Unix superuser is not held to.
bool readOnlyIsEnforced(const std::string &path) {
    const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return true;
    ::CloseHandle(handle);
    return false;
}

// A read-only log cannot be opened for writing, so it is refused before anything is touched.
TEST(CorrectLogFileReadOnlyTest, ReadOnlyLogIsAccessDeniedBeforeAnythingIsTouched) {
    test::TempDir dir;
    const std::string logPath = dir.file("a.log");
    const std::string backupPath = logPath + ".old";
    const Bytes log = test::makeLog({test::makeRecord("15m", 21'300'000.0, 4)}, Bytes(5, 1));
    writeFile(logPath, log);
    ASSERT_TRUE(::SetFileAttributesA(logPath.c_str(), FILE_ATTRIBUTE_READONLY));

    if (!readOnlyIsEnforced(logPath)) {
        ::SetFileAttributesA(logPath.c_str(), FILE_ATTRIBUTE_NORMAL);
        // Where this case is the reason for the run, not running it is a failure.
        if (std::getenv("ZENTU_REQUIRE_READ_ONLY_CASE"))
            FAIL() << "the read-only attribute is not enforced for this user";
        GTEST_SKIP() << "the read-only attribute is not enforced for this user (under Wine, "
                        "run as an unprivileged Unix user)";
    }

    std::vector<std::string> shown;
    std::string failure;
    try {
        CorrectLogFile(logPath, [&](const std::string &text) { shown.push_back(text); });
    } catch (const EInOutError &error) {
        failure = error.what();
    }
    EXPECT_EQ(failure, "File access denied");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(readFile(logPath), log);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.log"});
    EXPECT_NE(::GetFileAttributesA(logPath.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);

    ::SetFileAttributesA(logPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::SetFileAttributesA(backupPath.c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace
} // namespace zentu
