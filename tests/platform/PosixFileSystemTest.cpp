#include "posix/PosixFileSystem.h"

#include "BecomeUser.h"
#include "ChildProcess.h"
#include "EInOutError.h"
#include "IoErrorCodeOf.h"
#include "LogFixtures.h"
#ifdef __linux__
#include "SystemCallFilter.h"
#endif
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#ifdef __linux__
#include <sys/syscall.h>
#endif
#include <unistd.h>

namespace zentu {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::readFile;
using test::writeFile;

class PosixFileSystemTest : public testing::Test {
protected:
    PosixFileSystem fileSystem;
    test::TempDir dir;
};

// fileExists asks about the name itself: a link is a name that can be deleted, wherever it
// leads. identityOf follows links to the file.
TEST_F(PosixFileSystemTest, ExistenceAndIdentityOfNames) {
    writeFile(dir.file("file"), Bytes(3, 1));
    writeFile(dir.file("other"), Bytes(3, 1));
    fs::create_directory(dir.file("folder"));
    fs::create_hard_link(dir.file("file"), dir.file("hard"));
    fs::create_symlink(dir.file("file"), dir.file("soft"));
    fs::create_symlink(dir.file("missing"), dir.file("dangling"));
    fs::create_symlink(dir.file("folder"), dir.file("to-folder"));

    const struct {
        const char *name;
        bool exists;
        const char *sameAs; // the name with the same identity, or nullptr for none
    } cases[] = {
        {"file", true, "file"},      {"hard", true, "file"},        {"soft", true, "file"},
        {"other", true, "other"},    {"folder", false, "folder"},   {"missing", false, nullptr},
        {"dangling", true, nullptr}, {"to-folder", true, "folder"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileSystem.fileExists(dir.file(c.name)), c.exists);
        const auto identity = fileSystem.identityOf(dir.file(c.name));
        ASSERT_EQ(identity.has_value(), c.sameAs != nullptr);
        if (c.sameAs) {
            EXPECT_EQ(*identity, *fileSystem.identityOf(dir.file(c.sameAs)));
        }
    }
    EXPECT_NE(*fileSystem.identityOf(dir.file("file")), *fileSystem.identityOf(dir.file("other")));
    EXPECT_EQ(fileSystem.openForReading(dir.file("soft"))->identity(),
              *fileSystem.identityOf(dir.file("file")));
}

// The system's own limits: PATH_MAX bytes with the terminating zero, NAME_MAX per name.
TEST_F(PosixFileSystemTest, PathFitsTheSystemsLimits) {
    EXPECT_TRUE(fileSystem.pathFits("/" + std::string(NAME_MAX, 'a')));
    EXPECT_FALSE(fileSystem.pathFits("/" + std::string(NAME_MAX + 1, 'a')));
    EXPECT_TRUE(fileSystem.pathFits(std::string(NAME_MAX + 1, 'a') + "/b"));
    std::string longest;
    while (longest.size() + 101 < PATH_MAX)
        longest += "/" + std::string(99, 'd');
    longest += "/" + std::string(PATH_MAX - 2 - longest.size(), 'f');
    ASSERT_EQ(longest.size(), PATH_MAX - 1u);
    EXPECT_TRUE(fileSystem.pathFits(longest));
    EXPECT_FALSE(fileSystem.pathFits(longest + "f"));
}

TEST_F(PosixFileSystemTest, RemoveDeletesOnlyFilesAndNeverRaises) {
    writeFile(dir.file("file"), Bytes(3, 1));
    fs::create_directory(dir.file("folder"));

    EXPECT_TRUE(fileSystem.remove(dir.file("file")));
    EXPECT_FALSE(fs::exists(dir.file("file")));
    EXPECT_FALSE(fileSystem.remove(dir.file("file")));
    EXPECT_FALSE(fileSystem.remove(dir.file("folder")));
    EXPECT_TRUE(fs::is_directory(dir.file("folder")));
}

TEST_F(PosixFileSystemTest, RenameMovesToAFreeName) {
    writeFile(dir.file("from"), Bytes(5, 9));
    fileSystem.rename(dir.file("from"), dir.file("to"));
    EXPECT_FALSE(fs::exists(dir.file("from")));
    EXPECT_EQ(readFile(dir.file("to")), Bytes(5, 9));

    EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.rename(dir.file("from"), dir.file("again")); }),
              2);
}

// Like the Windows move, rename never replaces what is at the target, whatever it is.
TEST_F(PosixFileSystemTest, RenameRefusesAnyExistingTarget) {
    const Bytes source(7, 3);
    const std::function<void(const std::string &)> targets[] = {
        [](const std::string &path) { writeFile(path, Bytes(4, 8)); },
        [](const std::string &path) { fs::create_directory(path); },
        [&](const std::string &path) { fs::create_symlink(dir.file("nowhere"), path); },
    };
    const char *names[] = {"file", "folder", "dangling symlink"};
    for (std::size_t i = 0; i < std::size(targets); ++i) {
        SCOPED_TRACE(names[i]);
        const std::string from = dir.file("from" + std::to_string(i));
        const std::string to = dir.file("to" + std::to_string(i));
        writeFile(from, source);
        targets[i](to);

        EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.rename(from, to); }), 183);
        EXPECT_EQ(readFile(from), source);
        const auto status = fs::symlink_status(to);
        switch (i) {
        case 0:
            EXPECT_EQ(readFile(to), Bytes(4, 8));
            break;
        case 1:
            EXPECT_TRUE(fs::is_directory(status));
            break;
        default:
            ASSERT_TRUE(fs::is_symlink(status));
            EXPECT_EQ(fs::read_symlink(to), dir.file("nowhere"));
        }
    }
}

TEST_F(PosixFileSystemTest, OpenReportsTheSystemsReason) {
    writeFile(dir.file("file"), Bytes(3, 1));
    fs::create_directory(dir.file("folder"));
    fs::create_symlink(dir.file("missing"), dir.file("dangling"));

    const struct {
        const char *name;
        int code;
    } cases[] = {{"missing", 2}, {"file/below", 3}, {"folder", 5}, {"dangling", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.openLog(dir.file(c.name)); }), c.code);
        EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.openForReading(dir.file(c.name)); }),
                  c.code);
    }
    EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.createNew(dir.file("missing") + "/new"); }), 2);
}

// createNew never replaces anything, not even a link that leads nowhere (it would create the
// file at the link's target), and makes a file only its owner may read.
TEST_F(PosixFileSystemTest, CreateNewRefusesAnyExistingName) {
    writeFile(dir.file("file"), Bytes(4, 8));
    fs::create_directory(dir.file("folder"));
    fs::create_symlink(dir.file("target"), dir.file("dangling"));
    for (const char *name : {"file", "folder", "dangling"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.createNew(dir.file(name)); }), 183);
    }
    EXPECT_EQ(readFile(dir.file("file")), Bytes(4, 8));
    EXPECT_FALSE(fs::exists(dir.file("target")));

    auto file = fileSystem.createNew(dir.file("new"));
    EXPECT_EQ(file->size(), 0u);
    EXPECT_EQ(fs::status(dir.file("new")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    file->close();
    EXPECT_EQ(test::ioErrorCodeOf([&] { file->close(); }), 0);
}

TEST_F(PosixFileSystemTest, ReadsWritesAndReportsAShortRead) {
    const std::string path = dir.file("file");
    auto file = fileSystem.createNew(path);
    const Bytes data{1, 2, 3, 4, 5};
    file->write(data);
    EXPECT_EQ(file->position(), 5u);
    EXPECT_EQ(file->size(), 5u);
    file->flush();
    file->close();
    EXPECT_EQ(readFile(path), data);

    auto reader = fileSystem.openLog(path);
    Bytes part(3);
    reader->read(part);
    EXPECT_EQ(part, (Bytes{1, 2, 3}));
    EXPECT_EQ(reader->position(), 3u);
    EXPECT_EQ(test::ioErrorCodeOf([&] { reader->read(part); }), 100);
    reader->close();
}

// The hold of a conversion reaches other processes: they cannot hold the log too, and see it
// held (the rest of the held log's rules are the file layer's contract).
TEST_F(PosixFileSystemTest, HoldReachesOtherProcesses) {
    const std::string log = dir.file("cq.log");
    writeFile(log, Bytes(312, 4));
    const auto inChild = [&] {
        return test::runInChild([&] {
            return std::to_string(test::ioErrorCodeOf([&] { fileSystem.openLog(log); })) +
                   (fileSystem.isHeld(log) ? " held" : " free");
        });
    };
    auto held = fileSystem.openLog(log);
    EXPECT_EQ(inChild(), "32 held");
    held->close();
    EXPECT_EQ(inChild(), "0 free");
}

// A file without a name leaves nothing in its folder until it is linked; a held file is held
// under every name it gets.
TEST_F(PosixFileSystemTest, UnnamedFilesGetANameOnlyWhenLinked) {
    const std::string log = dir.file("cq.log");
    writeFile(log, Bytes(3, 1));
    std::unique_ptr<File> file;
    try {
        file = fileSystem.createUnnamed(log);
    } catch (const EInOutError &error) {
        ASSERT_EQ(error.code(), 50);
        GTEST_SKIP() << "the file system has no files without a name";
    }
    file->write(Bytes(4, 7));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"cq.log"});
    EXPECT_TRUE(file->path().empty());

    file->linkTo(dir.file("named"));
    EXPECT_EQ(test::ioErrorCodeOf([&] { file->linkTo(log); }), 183);
    EXPECT_TRUE(fileSystem.isHeld(dir.file("named")));
    EXPECT_EQ(*fileSystem.identityOf(dir.file("named")), file->identity());
    EXPECT_EQ(readFile(dir.file("named")), Bytes(4, 7));
    // replace puts it in the log's place in one step; link gives a file a second name.
    fileSystem.link(log, dir.file("second"));
    fileSystem.replace(dir.file("named"), log);
    EXPECT_EQ(readFile(log), Bytes(4, 7));
    EXPECT_EQ(readFile(dir.file("second")), Bytes(3, 1));
    const auto paths = fileSystem.pathsStartingWith(dir.file("se"));
    EXPECT_EQ(paths, std::vector<std::string>{dir.file("second")});
}

// The log to itself as far as writers go only while no other program has it open for writing (a
// read lease): another descriptor open for writing, of any process, refuses it, one that only
// reads does not; an open for writing while it lasts is told when it ends, one for reading is
// not.
TEST_F(PosixFileSystemTest, ExclusiveAccessOnlyWhileNobodyElseHasTheLogOpenForWriting) {
    const std::string log = dir.file("cq.log");
    writeFile(log, Bytes(312, 4));
    auto held = fileSystem.openLog(log);
    const ExclusiveAccess alone = held->beginExclusive();
    if (alone == ExclusiveAccess::NotSupported)
        GTEST_SKIP() << "no leases here";
    ASSERT_EQ(alone, ExclusiveAccess::Granted);
    // A reader comes and goes without a trace.
    const int during = ::open(log.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(during, 0) << std::strerror(errno);
    ::close(during);
    EXPECT_FALSE(held->exclusiveWanted());
    EXPECT_TRUE(held->endExclusive());

    const int reader = ::open(log.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(held->beginExclusive(), ExclusiveAccess::Granted);
    EXPECT_TRUE(held->endExclusive());
    ::close(reader);

    const int writer = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(held->beginExclusive(), ExclusiveAccess::OpenElsewhere);
    ::close(writer);

    ASSERT_EQ(held->beginExclusive(), ExclusiveAccess::Granted);
    // A second conversion opens without waiting, and is refused; the holder is told.
    EXPECT_EQ(test::runInChild([&] {
                  return std::to_string(test::ioErrorCodeOf([&] { fileSystem.openLog(log); }));
              }),
              "32");
    EXPECT_FALSE(held->endExclusive());
    EXPECT_TRUE(held->endExclusive());
}

// A failed question is not an answer: identityOf tells "nothing there" from "cannot tell", as
// for a file in a folder that may not be searched (by a user that the modes bind).
TEST_F(PosixFileSystemTest, IdentityOfTellsMissingFromUnknown) {
    EXPECT_FALSE(fileSystem.identityOf(dir.file("missing")).has_value());
    EXPECT_FALSE(fileSystem.identityOf(dir.file("missing/below")).has_value());
    const std::string closed = dir.file("closed");
    fs::create_directory(closed);
    writeFile(closed + "/cq.log", Bytes(1, 1));
    ASSERT_EQ(::chmod(closed.c_str(), 0), 0);
    const passwd *nobody = ::getpwnam("nobody");
    const std::string code = test::runInChild([&] {
        if (::geteuid() == 0 && (!nobody || !test::becomeUser(*nobody)))
            return std::string("skip");
        return std::to_string(
            test::ioErrorCodeOf([&] { fileSystem.identityOf(closed + "/cq.log"); }));
    });
    ::chmod(closed.c_str(), 0700);
    if (code == "skip")
        GTEST_SKIP() << "running as root and cannot become the user nobody";
    EXPECT_EQ(code, "5");
}

#ifdef __linux__
// A look that the system cannot answer is not "no file": it raises with the system's cause, so
// that a failing disk is never taken for a missing backup.
TEST_F(PosixFileSystemTest, ExistenceThatCannotBeToldRaises) {
    const std::string path = dir.file("file");
    writeFile(path, Bytes(1, 1));
    const std::string code = test::runInChild([&] {
        if (!test::refuseSystemCalls({{SYS_newfstatat, EIO},
                                      {SYS_statx, EIO}
#ifdef SYS_lstat
                                      ,
                                      {SYS_lstat, EIO}
#endif
            }))
            return std::string("skip");
        return std::to_string(test::ioErrorCodeOf([&] { fileSystem.fileExists(path); }));
    });
    if (code == "skip")
        GTEST_SKIP() << "cannot install a system call filter";
    EXPECT_EQ(code, "1117");
}
#endif

#ifdef __linux__
// A new file that cannot be held (a file system whose locks fail) is refused, and its name goes
// with it: nothing is left for a later conversion to find.
TEST_F(PosixFileSystemTest, ANewFileThatCannotBeHeldLeavesNoName) {
    const std::string path = dir.file("cq.log.~ab");
    const std::string code = test::runInChild([&] {
        if (!test::refuseSystemCalls({{SYS_flock, ENOLCK}}))
            return std::string("skip");
        return std::to_string(test::ioErrorCodeOf([&] { fileSystem.createNew(path); }));
    });
    if (code == "skip")
        GTEST_SKIP() << "cannot install a system call filter";
    EXPECT_NE(code, "0");
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}
#endif

// Only the last name part is followed, link by link, each relative target read from the folder
// of its link; the folders on the way stay as they were written.
TEST_F(PosixFileSystemTest, FollowLinksLeadsWhereTheSystemWould) {
    writeFile(dir.file("file"), Bytes(1, 1));
    fs::create_directory(dir.file("sub"));
    writeFile(dir.file("sub/inner"), Bytes(1, 2));
    fs::create_symlink("file", dir.file("same"));
    fs::create_symlink("sub/inner", dir.file("into"));
    fs::create_symlink(dir.file("file"), dir.file("absolute"));
    fs::create_symlink("same", dir.file("chain"));
    fs::create_symlink("../file", dir.file("sub/up"));
    fs::create_symlink("sub", dir.file("to-sub"));
    fs::create_symlink("nowhere", dir.file("dangling"));
    fs::create_symlink("loop-b", dir.file("loop-a"));
    fs::create_symlink("loop-a", dir.file("loop-b"));

    const struct {
        const char *name;
        const char *leadsTo; // nullptr: a loop, code 1921
    } cases[] = {
        {"same", "file"},        {"into", "sub/inner"},     {"absolute", "file"},
        {"chain", "file"},       {"sub/up", "sub/../file"}, {"to-sub/inner", "to-sub/inner"},
        {"dangling", "nowhere"}, {"loop-a", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.leadsTo) {
            EXPECT_EQ(fileSystem.followLinks(dir.file(c.name)), dir.file(c.leadsTo));
        } else {
            EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.followLinks(dir.file(c.name)); }), 1921);
        }
    }
    // A bare name's relative target is a bare name too.
    EXPECT_EQ(test::runInChild([&] {
                  return ::chdir(dir.path().c_str()) == 0 ? fileSystem.followLinks("chain")
                                                          : std::string("cannot chdir");
              }),
              "file");
}

// As many links in a row as the system follows, and not one more: a chain longer than that is
// told like a loop.
TEST_F(PosixFileSystemTest, FollowLinksStopsAfterFortyLinks) {
    writeFile(dir.file("file"), Bytes(1, 1));
    std::string next = "file";
    for (int i = 1; i <= 41; ++i) {
        const std::string name = "link" + std::to_string(i);
        fs::create_symlink(next, dir.file(name));
        next = name;
    }
    EXPECT_EQ(fileSystem.followLinks(dir.file("link40")), dir.file("file"));
    EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.followLinks(dir.file("link41")); }), 1921);
}

// Only a regular file of this user, by the name itself: not a link to one, not a pipe.
TEST_F(PosixFileSystemTest, OwnRegularFileIsTheNameItself) {
    writeFile(dir.file("file"), Bytes(1, 1));
    fs::create_symlink(dir.file("file"), dir.file("link"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const auto &[name, own] : {std::pair{"file", true}, {"link", false}, {"fifo", false}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fileSystem.isOwnRegularFile(dir.file(name)), own);
    }
}

// Nor another user's file, which only a superuser can make here.
TEST_F(PosixFileSystemTest, AnotherUsersFileIsNotOwn) {
    writeFile(dir.file("file"), Bytes(1, 1));
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "another user's file needs a superuser and the user nobody";
    ASSERT_EQ(::chown(dir.file("file").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    EXPECT_FALSE(fileSystem.isOwnRegularFile(dir.file("file")));
}

// In a sticky folder (as /tmp is) a user may remove only its own entries, which the system
// bears out; in a folder that is not sticky, whose entry it is does not matter.
TEST_F(PosixFileSystemTest, MayRemoveFollowsTheStickyFolderRule) {
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs a superuser that can become the user nobody";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    for (const char *folder : {"sticky", "open"}) {
        fs::create_directory(dir.file(folder));
        ASSERT_EQ(::chmod(dir.file(folder).c_str(), std::string(folder) == "sticky" ? 01777 : 0777),
                  0);
        writeFile(dir.file(folder) + "/root's", Bytes(1, 1));
    }
    EXPECT_TRUE(fileSystem.mayRemove(dir.file("sticky/root's")));
    EXPECT_FALSE(fileSystem.mayRemove(dir.file("sticky/missing")));

    const std::string answers = test::runInChild([&] {
        if (!test::becomeUser(*nobody))
            return std::string("cannot become nobody");
        writeFile(dir.file("sticky/own"), Bytes(1, 2));
        std::string said;
        for (const char *name : {"sticky/own", "sticky/root's", "open/root's", "sticky/missing"})
            said += fileSystem.mayRemove(dir.file(name)) ? "1" : "0";
        // What the system then lets it do.
        said += " ";
        for (const char *name : {"sticky/root's", "sticky/own"})
            said += ::unlink(dir.file(name).c_str()) == 0 ? "1" : "0";
        return said;
    });
    EXPECT_EQ(answers, "1010 01");
}

// The permission bits always, the owner and group where the process may give them.
TEST_F(PosixFileSystemTest, AttributesCarryOver) {
    const std::string path = dir.file("file");
    writeFile(path, Bytes(1, 1));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    auto file = fileSystem.openLog(path);
    const FileAttributes attributes = file->attributes();
    EXPECT_EQ(attributes.permissions, 0640u);
    EXPECT_EQ(attributes.owner, static_cast<std::int64_t>(::geteuid()));
    EXPECT_EQ(attributes.group, static_cast<std::int64_t>(::getegid()));

    auto copy = fileSystem.createNew(dir.file("copy"));
    FileAttributes wanted = attributes;
    wanted.permissions = 0604;
    // Another owner and group: given where allowed (as root), kept silently where not.
    wanted.owner = 12345;
    wanted.group = 23456;
    copy->setAttributes(wanted);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("copy").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    const bool root = ::geteuid() == 0;
    EXPECT_EQ(st.st_uid, root ? 12345u : ::geteuid());
    EXPECT_EQ(st.st_gid, root ? 23456u : ::getegid());
}

} // namespace
} // namespace zentu
