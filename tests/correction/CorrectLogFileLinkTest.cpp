// A log reached through a symbolic link at the path given: the file the link leads to is
// converted in its own folder, on its own file system, and the link stays as it was.

#include "CorrectLogFile.h"
#include "LogFixtures.h"
#include "RunConversion.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifdef __linux__
#include <sys/mount.h>
#endif

namespace zentu {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// A file system of its own mounted at a folder, unmounted when the object goes.
class Mount {
public:
    // Mounts a tmpfs at folder; "" or why it could not.
    std::string tmpfsAt(const std::string &folder) {
#ifdef __linux__
        if (::mount("none", folder.c_str(), "tmpfs", 0, "size=1m") != 0)
            return std::string("mounting a tmpfs failed (it takes root): ") + std::strerror(errno);
        m_folder = folder;
        return {};
#else
        (void)folder;
        return "mounting a tmpfs is done here on Linux only";
#endif
    }
    ~Mount() {
#ifdef __linux__
        if (!m_folder.empty())
            ::umount2(m_folder.c_str(), MNT_DETACH);
#endif
    }

private:
    std::string m_folder;
};

// Links from home/ to the log in data/, how they go, and whether data/ is a file system of its
// own.
struct LinkedLog {
    const char *name;
    // Each link as its path below the test's folder and its target.
    std::vector<std::pair<std::string, std::string>> links;
    // The path the conversion names, below the test's folder.
    std::string converted;
    bool dataMounted;
};

class CorrectLogFileLinkTest : public testing::TestWithParam<LinkedLog> {};

// The link stays a link with its target; the file it leads to is corrected, its backup is
// beside it and nowhere else, and the result names it.
TEST_P(CorrectLogFileLinkTest, ConvertsTheFileTheLinkLeadsToWhereItIs) {
    const LinkedLog c = GetParam();
    test::TempDir dir;
    for (const char *folder : {"home", "mid", "data"})
        fs::create_directory(dir.path() / folder);
    Mount mount;
    if (c.dataMounted) {
        if (const std::string why = mount.tmpfsAt(dir.file("data")); !why.empty())
            GTEST_SKIP() << why;
    }
    test::writeFile(dir.file("data/cq.log"), test::twoRecordLog());
    for (const auto &[path, target] : c.links)
        fs::create_symlink(target, dir.path() / path);
    const std::string shown = dir.file("home/cq.log");

    std::vector<std::string> messages;
    const CorrectionResult result =
        CorrectLogFile(shown, [&](const std::string &text) { messages.push_back(text); });

    EXPECT_EQ(messages, std::vector<std::string>{"All right!"});
    EXPECT_EQ(result.outcome, CorrectionOutcome::AllRight);
    EXPECT_EQ(result.convertedPath, dir.file(c.converted));
    EXPECT_TRUE(fs::equivalent(result.convertedPath, dir.file("data/cq.log")));
    for (const auto &[path, target] : c.links) {
        ASSERT_TRUE(fs::is_symlink(dir.path() / path)) << path;
        EXPECT_EQ(fs::read_symlink(dir.path() / path), target) << path;
    }
    EXPECT_FALSE(fs::is_symlink(dir.file("data/cq.log")));
    EXPECT_EQ(test::readFile(dir.file("data/cq.log")), test::correctedTwoRecordLog());
    EXPECT_EQ(test::readFile(dir.file("data/cq.log.old")), test::twoRecordLog());
    EXPECT_EQ(test::namesIn(dir.path() / "home"), std::vector<std::string>{"cq.log"});
    EXPECT_EQ(test::namesIn(dir.path() / "data"),
              (std::vector<std::string>{"cq.log", "cq.log.old"}));
}

INSTANTIATE_TEST_SUITE_P(
    Links, CorrectLogFileLinkTest,
    testing::Values(
        LinkedLog{"Relative", {{"home/cq.log", "../data/cq.log"}}, "home/../data/cq.log", false},
        LinkedLog{"RelativeToAnotherFileSystem",
                  {{"home/cq.log", "../data/cq.log"}},
                  "home/../data/cq.log",
                  true},
        // Each target is read from the folder of its own link.
        LinkedLog{"ChainOfTwo",
                  {{"home/cq.log", "../mid/cq.log"}, {"mid/cq.log", "../data/cq.log"}},
                  "home/../mid/../data/cq.log",
                  false},
        LinkedLog{"ChainOfTwoToAnotherFileSystem",
                  {{"home/cq.log", "../mid/cq.log"}, {"mid/cq.log", "../data/cq.log"}},
                  "home/../mid/../data/cq.log",
                  true}),
    [](const auto &info) { return std::string(info.param.name); });

// A link that leads nowhere is refused at its own name, with the backup beside it where there is
// one, and nothing is touched.
TEST(CorrectLogFileLinkTest, ADanglingLinkIsRefusedAtItsOwnName) {
    for (const bool backupBesideLink : {true, false}) {
        SCOPED_TRACE(backupBesideLink ? "a backup beside the link" : "nothing beside the link");
        test::TempDir dir;
        fs::create_directory(dir.path() / "home");
        fs::create_directory(dir.path() / "data");
        const std::string shown = dir.file("home/cq.log");
        fs::create_symlink("../data/cq.log", shown);
        if (backupBesideLink)
            test::writeFile(shown + ".old", test::twoRecordLog());

        EXPECT_EQ(test::runConversion(shown).toString(),
                  backupBesideLink
                      ? "EInOutError 2: File not found. Its backup is at " + shown + ".old"
                      : "EInOutError 2: File not found");
        EXPECT_EQ(fs::read_symlink(shown), "../data/cq.log");
        EXPECT_EQ(test::namesIn(dir.path() / "home"),
                  backupBesideLink ? (std::vector<std::string>{"cq.log", "cq.log.old"})
                                   : std::vector<std::string>{"cq.log"});
        EXPECT_EQ(test::namesIn(dir.path() / "data"), std::vector<std::string>{});
        if (backupBesideLink) {
            EXPECT_EQ(test::readFile(shown + ".old"), test::twoRecordLog());
        }
    }
}

} // namespace
} // namespace zentu
