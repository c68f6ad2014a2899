// A log in a folder that every user may write but only an entry's owner may change (mode 1777,
// as /tmp is): files of the log's leftover patterns that belong to another user are never
// touched, however the administrator converts, and a user who may write the log but not move it
// is refused before anything is touched.

#include "BecomeUser.h"
#include "ChildProcess.h"
#include "FolderEntries.h"
#include "LogFixtures.h"
#include "RunConversion.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentu {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Files of the leftover patterns that the user nobody left in a sticky folder: a corrected log,
// a link, a pipe and a spare older backup. The administrator may remove any of them, and must
// not: they are nobody's, and only a conversion's own leftovers go. Root's own leftover, which no
// conversion holds, goes. The older backup is there or not, as a spare waiting to be put back
// would find it.
TEST(CorrectLogFileStickyFolderTest, LeavesOtherUsersLeftoversAlone) {
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "files of another user take root and a user nobody";
    for (const bool olderBackup : {true, false}) {
        SCOPED_TRACE(olderBackup ? "with an older backup" : "without an older backup");
        test::TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
        const std::string log = dir.file("cq.log");
        test::writeFile(log, test::twoRecordLog());
        if (olderBackup)
            test::writeFile(log + ".old", Bytes(500, 0xEE));
        const auto ofNobody = [&](const std::string &path) {
            ASSERT_EQ(::lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << path;
        };
        const std::string corrected1 = log + ".~ab";
        test::writeFile(corrected1, Bytes(312, 0x11));
        ofNobody(corrected1);
        const std::string link = log + ".~cd";
        fs::create_symlink("cq.log", link);
        ofNobody(link);
        const std::string pipe = log + ".~ef";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        ofNobody(pipe);
        const std::string spare = log + ".~-g";
        test::writeFile(spare, Bytes(400, 0x22));
        ofNobody(spare);
        // Root's own, which no conversion holds.
        test::writeFile(log + ".~xy", Bytes(312, 0x33));
        const std::map<std::string, std::string> others = {
            {"cq.log.~ab", test::describeEntry(corrected1)},
            {"cq.log.~cd", test::describeEntry(link)},
            {"cq.log.~ef", test::describeEntry(pipe)},
            {"cq.log.~-g", test::describeEntry(spare)}};

        EXPECT_EQ(test::runConversion(log).toString(), "All right!");

        EXPECT_EQ(test::readFile(log), test::correctedTwoRecordLog());
        EXPECT_EQ(test::readFile(log + ".old"), test::twoRecordLog());
        std::map<std::string, std::string> left = test::describeFolder(dir);
        EXPECT_EQ(left.erase("cq.log"), 1u);
        EXPECT_EQ(left.erase("cq.log.old"), 1u);
        EXPECT_EQ(left, others);
    }
}

// A log of root's that the user nobody may write (through the group or through everybody's
// bits), in root's sticky folder: nobody may not move it there, so the moves would be refused
// half-way and the second names made on the way could not go again. The conversion is refused
// before anything is touched, and leaves nothing behind.
TEST(CorrectLogFileStickyFolderTest, RefusesALogTheUserMayWriteButNotMove) {
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "a log of another user takes root and a user nobody";
    const struct {
        const char *name;
        mode_t mode;
        gid_t group;
    } cases[] = {{"writable by the group", 0664, nobody->pw_gid},
                 {"writable by everybody", 0666, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ASSERT_EQ(::chown(dir.path().c_str(), 0, 0), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
        const std::string log = dir.file("cq.log");
        test::writeFile(log, test::twoRecordLog());
        test::writeFile(log + ".old", Bytes(500, 0xEE));
        ASSERT_EQ(::chown(log.c_str(), 0, c.group), 0);
        ASSERT_EQ(::chmod(log.c_str(), c.mode), 0);
        const std::map<std::string, std::string> before = test::describeFolder(dir);

        const std::string report = test::runInChild([&] {
            if (!test::becomeUser(*nobody))
                return std::string("cannot become nobody");
            return test::runConversion(log).toString();
        });

        EXPECT_EQ(report, "EInOutError 5: File access denied");
        EXPECT_EQ(test::describeFolder(dir), before);
    }
}

} // namespace
} // namespace zentu
