// Logs that are not what they seem: pipes, sockets and devices, links between the log and its
// backup, logs of other users, and paths at the system's limits.

#include "BecomeUser.h"
#include "ChildProcess.h"
#include "CorrectLogFile.h"
#include "EInOutError.h"
#include "ImmutableFlag.h"
#include "IoErrorCodeOf.h"
#include "LogCheck.h"
#include "LogFixtures.h"
#include "RunConversion.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace zentu {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

const std::string SkipPrefix = "skip: ";

// What lies at a path, without following a link: its type, its device number, its link target.
std::string describe(const std::string &path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "nothing";
    if (S_ISLNK(st.st_mode))
        return "link to " + fs::read_symlink(path).string();
    return "mode " + std::to_string(st.st_mode) + " device " + std::to_string(st.st_rdev) +
           " size " + std::to_string(S_ISREG(st.st_mode) ? st.st_size : 0);
}

// A conversion and a check of the log at path, in a child process that a blocking open would
// keep from ever answering: an alarm ends it, and the test with it.
std::string convertAndCheck(const std::string &path) {
    return test::runInChild([&] {
        ::alarm(20);
        const std::string conversion = test::runConversion(path).toString();
        const int check = test::ioErrorCodeOf([&] { checkLogFile(path); });
        return conversion + "; check " + std::to_string(check);
    });
}

// The name of a table row's case: its name field, which is a C++ identifier.
struct RowName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row> &info) const {
        return info.param.name;
    }
};

// A kind of file that is no regular file, and how to make one at a path: "" or why it cannot be
// made here.
struct NotARegularFile {
    const char *name;
    std::function<std::string(const std::string &)> make;
};

class CorrectLogFileHostileKindTest : public testing::TestWithParam<NotARegularFile> {};

// A pipe, a socket or a device is refused with "File access denied" before anything is
// touched, the old backup included, and neither a conversion nor a check waits on it.
TEST_P(CorrectLogFileHostileKindTest, RefusesItBeforeTouchingAnything) {
    test::TempDir dir;
    const std::string log = dir.file("cq.log");
    const Bytes oldBackup(500, 0xEE);
    test::writeFile(log + ".old", oldBackup);
    // A device needs root; a socket, a folder path short enough for its address.
    if (const std::string why = GetParam().make(log); !why.empty()) {
        ASSERT_NE(std::string(GetParam().name), "Pipe") << why;
        GTEST_SKIP() << why;
    }
    const std::string before = describe(log);

    EXPECT_EQ(convertAndCheck(log), "EInOutError 5: File access denied; check 5");
    EXPECT_EQ(describe(log), before);
    EXPECT_EQ(test::readFile(log + ".old"), oldBackup);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cq.log", "cq.log.old"}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CorrectLogFileHostileKindTest,
    testing::Values(
        NotARegularFile{"Pipe",
                        [](const std::string &path) -> std::string {
                            return ::mkfifo(path.c_str(), 0666) == 0 ? "" : "mkfifo failed";
                        }},
        NotARegularFile{
            "Socket",
            [](const std::string &path) -> std::string {
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                if (path.size() >= sizeof address.sun_path)
                    return "the temporary folder's path is too long for a socket's address";
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (fd < 0)
                    return "socket failed";
                path.copy(address.sun_path, path.size());
                const bool bound =
                    ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
                ::close(fd); // the socket file stays
                return bound ? "" : "bind failed";
            }},
        // The node of /dev/null, made anew: making device nodes takes a privileged process.
        NotARegularFile{"Device",
                        [](const std::string &path) -> std::string {
                            return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0
                                       ? ""
                                       : "making a device node needs root (mknod failed)";
                        }}),
    RowName());

// A log that is its own backup by a link would lose its data to the deletion of the old backup.
// It is refused with a clear report, and nothing is touched.
TEST(CorrectLogFileHostileFileTest, RefusesALogThatIsItsOwnBackup) {
    const struct {
        const char *name;
        std::function<void(const std::string &log, const std::string &backup)> link;
    } links[] = {
        {"log a link to the backup's name",
         [](const std::string &log, const std::string &) {
             fs::create_symlink("cq.log.old", log);
         }},
        {"log a link to the backup's full path",
         [](const std::string &log, const std::string &backup) {
             fs::create_symlink(backup, log);
         }},
        {"backup a link to the log",
         [](const std::string &log, const std::string &backup) {
             fs::rename(backup, log);
             fs::create_symlink(log, backup);
         }},
    };
    for (const auto &link : links) {
        SCOPED_TRACE(link.name);
        test::TempDir dir;
        const std::string log = dir.file("cq.log");
        const std::string backup = log + ".old";
        const Bytes original = test::twoRecordLog();
        test::writeFile(backup, original);
        link.link(log, backup);
        const std::string logBefore = describe(log);
        const std::string backupBefore = describe(backup);

        EXPECT_EQ(test::runConversion(log).toString(),
                  "EInOutError 5: The log and its backup " + backup + " are one file");
        EXPECT_EQ(test::readFile(log), original);
        EXPECT_EQ(describe(log), logBefore);
        EXPECT_EQ(describe(backup), backupBefore);
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"cq.log", "cq.log.old"}));
    }
}

// A log and its backup that are two names of one file, as a move killed half-way on a file
// system without RENAME_NOREPLACE leaves them: the second name goes first, so nothing is lost,
// and the log is converted.
TEST(CorrectLogFileHostileFileTest, ConvertsALogAndBackupThatAreTwoHardLinks) {
    test::TempDir dir;
    const std::string log = dir.file("cq.log");
    const Bytes original = test::twoRecordLog();
    test::writeFile(log, original);
    fs::create_hard_link(log, log + ".old");

    EXPECT_EQ(test::runConversion(log).toString(), "All right!");
    EXPECT_EQ(test::readFile(log), test::correctedTwoRecordLog());
    EXPECT_EQ(test::readFile(log + ".old"), original);
    EXPECT_EQ(fs::hard_link_count(log + ".old"), 1u);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cq.log", "cq.log.old"}));
}

using test::ImmutableFlag;

// A log that cannot be opened, how to make it (given the guard of its immutable flag): "" or
// why it cannot be made here, and the report of a conversion of it.
struct UnopenableLog {
    const char *name;
    std::function<std::string(const std::string &log, ImmutableFlag &flag)> make;
    const char *report;
};

class CorrectLogFileHostileOpenTest : public testing::TestWithParam<UnopenableLog> {};

// A log that cannot be opened for the conversion is refused with the backup kept byte for byte:
// after a run that was killed once it had moved the log, the backup is the only whole copy.
TEST_P(CorrectLogFileHostileOpenTest, KeepsTheBackup) {
    test::TempDir dir;
    const std::string log = dir.file("cq.log");
    ImmutableFlag guard{log};
    const Bytes backup = test::twoRecordLog();
    test::writeFile(log + ".old", backup);
    if (const std::string why = GetParam().make(log, guard); !why.empty())
        GTEST_SKIP() << why;
    const auto names = dir.names();
    const std::string before = describe(log);

    const std::string report = GetParam().report;
    EXPECT_EQ(test::runConversion(log).toString(),
              report.ends_with(" at ") ? report + log + ".old" : report);
    EXPECT_EQ(test::readFile(log + ".old"), backup);
    EXPECT_EQ(describe(log), before);
    EXPECT_EQ(dir.names(), names);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, CorrectLogFileHostileOpenTest,
    testing::Values(
        UnopenableLog{"Missing", [](const std::string &, ImmutableFlag &) { return std::string(); },
                      "EInOutError 2: File not found. Its backup is at "},
        UnopenableLog{"DanglingLink",
                      [](const std::string &log, ImmutableFlag &) {
                          fs::create_symlink("nowhere.log", log);
                          return std::string();
                      },
                      "EInOutError 2: File not found. Its backup is at "},
        UnopenableLog{"LinkToItself",
                      [](const std::string &log, ImmutableFlag &) {
                          fs::create_symlink("cq.log", log);
                          return std::string();
                      },
                      "EInOutError 1921: I/O error 1921"},
        UnopenableLog{"Immutable",
                      [](const std::string &log, ImmutableFlag &flag) {
                          test::writeFile(log, test::twoRecordLog());
                          return std::string(
                              flag.set(true) ? "" : "the file system takes no immutable flag");
                      },
                      "EInOutError 5: File access denied"}),
    RowName());

// An old backup that the system protects from being deleted or replaced is refused with the
// system's reason, before the log is touched, and is kept.
TEST(CorrectLogFileHostileFileTest, AnOldBackupThatMayNotGoIsRefusedWithTheSystemsReason) {
    test::TempDir dir;
    const std::string log = dir.file("cq.log");
    test::writeFile(log, test::twoRecordLog());
    const Bytes oldBackup(500, 0xEE);
    test::writeFile(log + ".old", oldBackup);
    ImmutableFlag guard{log + ".old"};
    if (!guard.set(true))
        GTEST_SKIP() << "the file system takes no immutable flag";

    EXPECT_EQ(test::runConversion(log).toString(), "EInOutError 5: File access denied");
    EXPECT_EQ(test::readFile(log), test::twoRecordLog());
    EXPECT_EQ(test::readFile(log + ".old"), oldBackup);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cq.log", "cq.log.old"}));
}

enum class User { Self, Nobody };

// The mode of a log, its owner, who converts it, and the corrected log's mode.
struct LogPermissions {
    const char *name;
    mode_t mode;
    User owner;
    User converter;
    mode_t expected;
};

class CorrectLogFileHostileModeTest : public testing::TestWithParam<LogPermissions> {};

// The corrected log gets the log's permission bits whatever the umask, and, converted by root,
// its owner and group: a private log stays private, and its owner keeps it. The set-ID bits go
// with the owner and group they belong to, and are dropped with them: a copy made by another
// user must not run with the rights of the log's owner.
TEST_P(CorrectLogFileHostileModeTest, KeepsPermissionsAndOwner) {
    const LogPermissions c = GetParam();
    const passwd *nobody = ::getpwnam("nobody");
    const bool nobodyTakesPart = c.owner == User::Nobody || c.converter == User::Nobody;
    if (nobodyTakesPart && (::geteuid() != 0 || !nobody))
        GTEST_SKIP() << "a log of another user takes root and a user nobody";
    // A mode the process cannot write to is refused for a user; root may write anyway.
    if ((c.mode & 0200) == 0 && ::geteuid() != 0)
        GTEST_SKIP() << "a log without write permission is converted by root only";
    test::TempDir dir;
    const std::string log = dir.file("cq.log");
    test::writeFile(log, test::twoRecordLog());
    const uid_t owner = c.owner == User::Nobody ? nobody->pw_uid : ::geteuid();
    const gid_t group = c.owner == User::Nobody ? nobody->pw_gid : ::getegid();
    ASSERT_EQ(::chown(log.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(log.c_str(), c.mode), 0);
    if (c.converter == User::Nobody) {
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    }

    const std::string report = test::runInChild([&] {
        ::umask(022);
        if (c.converter == User::Nobody && !test::becomeUser(*nobody))
            return std::string("cannot become nobody");
        return test::runConversion(log).toString();
    });
    EXPECT_EQ(report, "All right!");
    EXPECT_EQ(test::readFile(log), test::correctedTwoRecordLog());
    struct stat st {};
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected);
    EXPECT_EQ(st.st_uid, c.converter == User::Nobody ? nobody->pw_uid : owner);
    EXPECT_EQ(st.st_gid, c.converter == User::Nobody ? nobody->pw_gid : group);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CorrectLogFileHostileModeTest,
    testing::Values(LogPermissions{"Mode600", 0600, User::Self, User::Self, 0600},
                    LogPermissions{"Mode640", 0640, User::Self, User::Self, 0640},
                    LogPermissions{"Mode666", 0666, User::Self, User::Self, 0666},
                    LogPermissions{"Mode444", 0444, User::Self, User::Self, 0444},
                    LogPermissions{"Mode600OfNobody", 0600, User::Nobody, User::Self, 0600},
                    LogPermissions{"Mode4755", 04755, User::Self, User::Self, 04755},
                    LogPermissions{"Mode2750", 02750, User::Self, User::Self, 02750},
                    LogPermissions{"Mode1644", 01644, User::Self, User::Self, 01644},
                    LogPermissions{"Mode6755OfNobody", 06755, User::Nobody, User::Self, 06755},
                    LogPermissions{"Mode6777ByNobody", 06777, User::Self, User::Nobody, 0777}),
    RowName());

// The extended attributes of a file at path, by name; a security label is the folder's, not the
// file's, and is left out.
std::map<std::string, Bytes> extendedAttributesAt(const std::string &path) {
    std::map<std::string, Bytes> attributes;
    std::vector<char> names(65536);
    const ssize_t size = ::listxattr(path.c_str(), names.data(), names.size());
    for (ssize_t at = 0; at < size;) {
        const std::string name(names.data() + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        if (name.rfind("security.", 0) == 0)
            continue;
        Bytes value(65536);
        const ssize_t length = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        value.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
        attributes[name] = value;
    }
    return attributes;
}

// An access ACL as the system stores it (system.posix_acl_access or _default): owner rw, user
// 12345 rw, group r, mask rw, others nothing.
Bytes aclGranting(std::uint32_t user) {
    Bytes acl;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put(2, 4); // version
    const struct {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    } entries[] = {{0x01, 6, 0xFFFFFFFF},
                   {0x02, 6, user},
                   {0x04, 4, 0xFFFFFFFF},
                   {0x10, 6, 0xFFFFFFFF},
                   {0x20, 0, 0xFFFFFFFF}};
    for (const auto &entry : entries) {
        put(entry.tag, 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return acl;
}

// The corrected log keeps the log's extended attributes, its ACL among them, so that a logger
// that may append to the log through the ACL still may; and it has none the log has not, such
// as an ACL inherited from the folder's default one.
TEST(CorrectLogFileHostileFileTest, KeepsExtendedAttributesAndTheAcl) {
    const struct {
        const char *name;
        bool logAcl;
        bool folderDefaultAcl;
    } cases[] = {{"an ACL of its own", true, false},
                 {"no ACL, in a folder with a default ACL", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string log = dir.file("cq.log");
        test::writeFile(log, test::twoRecordLog());
        ASSERT_EQ(::chmod(log.c_str(), 0640), 0);
        const std::string origin = "logger 2.1";
        if (::setxattr(log.c_str(), "user.zentu.origin", origin.data(), origin.size(), 0) != 0)
            GTEST_SKIP() << "the temporary folder's file system takes no user attributes: "
                         << std::strerror(errno);
        const Bytes acl = aclGranting(12345);
        const Bytes folderAcl = aclGranting(23456);
        if ((c.logAcl &&
             ::setxattr(log.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) ||
            (c.folderDefaultAcl && ::setxattr(dir.path().c_str(), "system.posix_acl_default",
                                              folderAcl.data(), folderAcl.size(), 0) != 0))
            GTEST_SKIP() << "the temporary folder's file system takes no ACLs: "
                         << std::strerror(errno);
        const std::map<std::string, Bytes> before = extendedAttributesAt(log);
        ASSERT_EQ(before.count("user.zentu.origin"), 1u);
        ASSERT_EQ(before.count("system.posix_acl_access"), c.logAcl ? 1u : 0u);
        struct stat original {};
        ASSERT_EQ(::stat(log.c_str(), &original), 0);

        EXPECT_EQ(test::runConversion(log).toString(), "All right!");

        EXPECT_EQ(test::readFile(log), test::correctedTwoRecordLog());
        EXPECT_EQ(extendedAttributesAt(log), before);
        EXPECT_EQ(extendedAttributesAt(log + ".old"), before);
        struct stat st {};
        ASSERT_EQ(::stat(log.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, original.st_mode & 07777);
    }
}

// Paths are bound by the system's own limits, not by the 259 bytes of the Windows build: the
// path with the terminating zero within PATH_MAX, each name within NAME_MAX. The conversion
// needs the backup's path and name to fit too, the check only the log's.
TEST(CorrectLogFileHostileFileTest, PathsAtTheSystemsLimits) {
    test::TempDir dir;
    const std::string base = dir.file("");
    // A folder whose path is exactly length bytes long, made of names of 200 bytes or fewer.
    const auto folderOf = [&](std::size_t length) {
        std::string folder = dir.path().string();
        while (folder.size() < length) {
            folder +=
                "/" + std::string(std::min<std::size_t>(200, length - folder.size() - 1), 'd');
            fs::create_directory(folder);
        }
        return folder + "/";
    };
    const std::string shallow = folderOf(900);
    const std::string deep = folderOf(PATH_MAX - 150);
    const struct {
        const char *name;
        std::string path;
        bool converts;
    } cases[] = {
        {"a path of 1000 bytes", shallow + std::string(1000 - shallow.size(), 'a'), true},
        {"a name of NAME_MAX less 4", base + std::string(NAME_MAX - 4, 'b'), true},
        {"a name whose backup's exceeds NAME_MAX", base + std::string(NAME_MAX - 3, 'c'), false},
        // With the zero, the backup's path takes PATH_MAX bytes.
        {"the longest path with a backup", deep + std::string(PATH_MAX - 5 - deep.size(), 'e'),
         true},
        {"a path whose backup's exceeds PATH_MAX",
         deep + std::string(PATH_MAX - 4 - deep.size(), 'f'), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << c.path.size() << " bytes");
        const Bytes original = test::twoRecordLog();
        test::writeFile(c.path, original);

        EXPECT_EQ(checkLogFile(c.path).wholeRecords, 2u);
        if (c.converts) {
            EXPECT_EQ(test::runConversion(c.path).toString(), "All right!");
            EXPECT_EQ(test::readFile(c.path), test::correctedTwoRecordLog());
            EXPECT_EQ(test::readFile(c.path + ".old"), original);
        } else {
            const std::string folder = fs::path(c.path).parent_path().string();
            const auto before = std::distance(fs::directory_iterator(folder), {});
            // The log's own name is fine: the refusal says whose name would be too long.
            EXPECT_EQ(test::runConversion(c.path).toString(),
                      "EInOutError 3: Invalid filename: the name of its backup " + c.path +
                          ".old would be too long");
            EXPECT_EQ(test::readFile(c.path), original);
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), before);
        }
    }
}

} // namespace
} // namespace zentu
