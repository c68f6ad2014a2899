// What a refused or failed conversion tells the user, as the companion shows it (with the
// system's words): which file the failure concerns when it is not the log, and why; and that a
// place a report gives for a file is one where that file is.

#include "BecomeUser.h"
#include "ChildProcess.h"
#include "ConversionScene.h"
#include "EInOutError.h"
#include "FailingFileSystem.h"
#include "FailureReportText.h"
#include "FolderEntries.h"
#include "ForwardingFile.h"
#include "ForwardingFileSystem.h"
#include "ForwardingFolder.h"
#include "ImmutableFlag.h"
#include "IoErrorCode.h"
#include "LogFixtures.h"
#include "LogPath.h"
#include "LogRecord.h"
#include "NoLinksFileSystem.h"
#include "RunConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace zentu {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using Scene = test::ConversionScene;

// The companion's way of showing a failure; the paths here need no quoting.
const FailureReportStyle Companion{.systemWords = true, .showPath = {}};

// How a conversion ended: its one line (with the code behind "Error!"), and the failure as the
// companion shows it.
struct Told {
    std::string conversion;
    std::string companion;

    friend bool operator==(const Told &, const Told &) = default;
    friend void PrintTo(const Told &told, std::ostream *out) {
        *out << '"' << told.conversion << "\" / \"" << told.companion << '"';
    }
};

Told tell(const test::Conversion &conversion) {
    std::string line = conversion.toString();
    if (conversion.copyFailureCode)
        line += " (code " + std::to_string(*conversion.copyFailureCode) + ")";
    return {line, conversion.failure ? failureReportText(conversion.failure, Companion) : ""};
}

// What a row's scene needs until the end of the test: a flag to clear, a descriptor to close.
struct Guards {
    test::ImmutableFlag immutable;
    test::ImmutableFlag folderFlag;
    int heldOpen = -1;

    ~Guards() {
        if (heldOpen >= 0)
            ::close(heldOpen);
    }
};

// The system's file system, on which looking at the backup fails as a failing disk makes it fail.
class BackupLookFailing final : public test::ForwardingFileSystem {
public:
    explicit BackupLookFailing(std::string backup)
        : ForwardingFileSystem(systemFileSystem(), [backup](std::unique_ptr<Folder> folder) {
              return std::make_unique<Folder_>(std::move(folder), backup);
          }) {}

private:
    class Folder_ final : public test::ForwardingFolder {
    public:
        Folder_(std::unique_ptr<Folder> folder, std::string backup)
            : ForwardingFolder(std::move(folder)), m_backup(std::move(backup)) {}

        bool fileExists(const std::string &path) override {
            if (path == m_backup)
                throw EInOutError::ofCode(IoErrorCode::DeviceIoError, std::strerror(EIO));
            return ForwardingFolder::fileExists(path);
        }

    private:
        std::string m_backup;
    };
};

// The system's file system, whose log reports one record more than it holds, as a network file
// system does with the attributes it cached from before another program cut the log. Where it
// refreshes them once a read comes up short, the log's size and stamp are the real ones from then
// on; else they stay as they were, as for a log that really cannot be read to its end.
class StaleSize final : public test::ForwardingFileSystem {
public:
    StaleSize(std::string log, bool refreshes)
        : ForwardingFileSystem(systemFileSystem(), [log, refreshes](std::unique_ptr<Folder> f) {
              return std::make_unique<Folder_>(std::move(f), log, refreshes);
          }) {}

private:
    class Folder_ final : public test::ForwardingFolder {
    public:
        Folder_(std::unique_ptr<Folder> folder, std::string log, bool refreshes)
            : ForwardingFolder(std::move(folder)), m_log(std::move(log)), m_refreshes(refreshes) {}

        std::unique_ptr<File> openLog(const std::string &path) override {
            std::unique_ptr<File> file = ForwardingFolder::openLog(path);
            if (path != m_log)
                return file;
            return std::make_unique<Log>(std::move(file), m_refreshes);
        }

    private:
        std::string m_log;
        bool m_refreshes;
    };

    class Log final : public test::ForwardingFile {
    public:
        Log(std::unique_ptr<File> file, bool refreshes)
            : ForwardingFile(std::move(file)), m_refreshes(refreshes) {}

        void read(std::span<std::uint8_t> buffer) override {
            try {
                ForwardingFile::read(buffer);
            } catch (const EInOutError &error) {
                if (error.code() == IoErrorCode::ReadBeyondEndOfFile && m_refreshes)
                    m_fresh = true;
                throw;
            }
        }
        std::uint64_t size() override { return ForwardingFile::size() + extra(); }
        FileStamp stamp() override {
            FileStamp stamp = ForwardingFile::stamp();
            stamp.size += extra();
            return stamp;
        }

    private:
        std::uint64_t extra() const { return m_fresh ? 0 : LogRecordSize; }

        bool m_refreshes;
        bool m_fresh = false;
    };
};

// A folder that nobody but root may change: as nobody, with the folder nobody's and mode 0500.
std::string folderOfNobody(Scene &scene, mode_t mode) {
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        return "the folder's permissions bind a user other than root: it takes root and a user "
               "nobody";
    for (const std::string &path : {scene.dir.path().string(), scene.log, scene.backup}) {
        if (::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
            return "chown failed: " + path;
    }
    return ::chmod(scene.dir.path().c_str(), mode) == 0 ? "" : "chmod failed";
}

// The system's file system, on which the look at whether the folder lets the log be moved (a
// sticky folder's rule) fails as a failing disk makes it fail.
class StickyLookFailing final : public test::ForwardingFileSystem {
public:
    StickyLookFailing()
        : ForwardingFileSystem(systemFileSystem(), [](std::unique_ptr<Folder> folder) {
              return std::make_unique<Folder_>(std::move(folder));
          }) {}

private:
    class Folder_ final : public test::ForwardingFolder {
    public:
        using ForwardingFolder::ForwardingFolder;
        bool mayRemove(const std::string &) override {
            throw EInOutError::ofCode(IoErrorCode::DeviceIoError, std::strerror(EIO));
        }
    };
};

// A refusal or failure: how to make it here (given the scene and what must last until its end;
// "" or why it cannot be made here), how to convert, and what the user is told.
struct Report {
    std::string name;
    std::function<std::string(Scene &, Guards &)> prepare;
    std::function<Told(Scene &)> convert;
    std::function<Told(const Scene &)> expected;
};

std::string nothingToPrepare(Scene &, Guards &) {
    return {};
}

Told convertLog(Scene &scene) {
    return tell(test::runConversion(scene.log));
}

Told convertAsNobody(Scene &scene) {
    const std::string told = test::runInChild([&] {
        if (!test::becomeNobody())
            return std::string("cannot become nobody\n");
        const Told conversion = convertLog(scene);
        return conversion.conversion + "\n" + conversion.companion;
    });
    const std::size_t end = told.find('\n');
    return Told{told.substr(0, end), end == std::string::npos ? "" : told.substr(end + 1)};
}

const char *const SharingViolationText =
    "I/O error 32 (another program has the log open or wrote to it).";

std::vector<Report> reports() {
    std::vector<Report> rows;
    // The log's own name fits, its backup's does not: the refusal says whose name is too long.
    for (const std::size_t length : {252u, 253u, 254u, 255u}) {
        const auto log = [length](const Scene &scene) {
            return scene.dir.file(std::string(length, 'n'));
        };
        rows.push_back({"BackupNameTooLong" + std::to_string(length),
                        [log](Scene &scene, Guards &) {
                            test::writeFile(log(scene), scene.original);
                            return std::string();
                        },
                        [log](Scene &scene) { return tell(test::runConversion(log(scene))); },
                        [log](const Scene &scene) {
                            const std::string words = "Invalid filename: the name of its backup " +
                                                      log(scene) +
                                                      ".old would be "
                                                      "too long";
                            return Told{"EInOutError 3: " + words, words + "."};
                        }});
    }
    rows.push_back({"BackupCannotBeLookedAt", nothingToPrepare,
                    [](Scene &scene) {
                        BackupLookFailing failing(scene.backup);
                        return tell(test::runConversion(scene.log, failing));
                    },
                    [](const Scene &scene) {
                        return Told{"EInOutError 1117: I/O error 1117",
                                    "I/O error 1117 for " + scene.backup + " (" +
                                        std::strerror(EIO) + ")."};
                    }});
    rows.push_back({"ImmutableBackup",
                    [](Scene &scene, Guards &guards) {
                        guards.immutable.path = scene.backup;
                        return std::string(guards.immutable.set(true)
                                               ? ""
                                               : "no immutable flag here (it takes root and a "
                                                 "file system that has one)");
                    },
                    convertLog,
                    [](const Scene &scene) {
                        return Told{"EInOutError 5: File access denied",
                                    "File access denied for " + scene.backup + " (" +
                                        std::strerror(EPERM) + ")."};
                    }});
    // A folder that may be written but not read: its entries could not be made durable.
    rows.push_back({"FolderNotReadable",
                    [](Scene &scene, Guards &) { return folderOfNobody(scene, 0300); },
                    convertAsNobody,
                    [](const Scene &scene) {
                        return Told{"EInOutError 5: File access denied",
                                    "File access denied for " + scene.dir.path().string() + "."};
                    }});
    // A folder that the log may not be moved out of, told as the folder's: its permissions
    // (0500), or a flag that keeps it from changing, which even root cannot get past.
    rows.push_back({"FolderNotWritable",
                    [](Scene &scene, Guards &) { return folderOfNobody(scene, 0500); },
                    convertAsNobody,
                    [](const Scene &scene) {
                        return Told{"EInOutError 5: File access denied",
                                    "File access denied for " + scene.dir.path().string() + "."};
                    }});
    for (const bool appendOnly : {false, true}) {
        rows.push_back({appendOnly ? "AppendOnlyFolder" : "ImmutableFolder",
                        [appendOnly](Scene &scene, Guards &guards) {
                            guards.folderFlag.path = scene.dir.path().string();
                            guards.folderFlag.appendOnly = appendOnly;
                            return std::string(guards.folderFlag.set(true)
                                                   ? ""
                                                   : "no such flag here (it takes root and a file "
                                                     "system that has one)");
                        },
                        convertLog,
                        [](const Scene &scene) {
                            return Told{"EInOutError 5: File access denied",
                                        "File access denied for " + scene.dir.path().string() +
                                            " (" + std::strerror(EPERM) + ")."};
                        }});
    }
    // A failing disk under the look at the folder's rules is an I/O error, not a refusal.
    rows.push_back({"StickyLookFails", nothingToPrepare,
                    [](Scene &scene) {
                        StickyLookFailing failing;
                        return tell(test::runConversion(scene.log, failing));
                    },
                    [](const Scene &) {
                        return Told{"EInOutError 1117: I/O error 1117",
                                    std::string("I/O error 1117 (") + std::strerror(EIO) + ")."};
                    }});
    // A log that another program writes, whose backup is a second name of it (as a move killed
    // half-way leaves them): refused, with the second name where it was.
    rows.push_back({"HeldLogWithASecondNameAtTheBackup",
                    [](Scene &scene, Guards &guards) {
                        std::filesystem::remove(scene.backup);
                        std::filesystem::create_hard_link(scene.log, scene.backup);
                        guards.heldOpen = ::open(scene.log.c_str(), O_WRONLY | O_APPEND);
                        return std::string(guards.heldOpen >= 0 ? "" : "open failed");
                    },
                    convertLog,
                    [](const Scene &) {
                        return Told{"EInOutError 32: I/O error 32", SharingViolationText};
                    }});
    // A log shorter than its size said is looked at again: cut meanwhile, it is another
    // program's doing, not the end of the file to blame.
    rows.push_back({"SizeCachedFromBefore", nothingToPrepare,
                    [](Scene &scene) {
                        StaleSize stale(scene.log, true);
                        return tell(test::runConversion(scene.log, stale));
                    },
                    [](const Scene &) {
                        return Told{"Error! (code 32)", SharingViolationText};
                    }});
    rows.push_back({"ShortReadOfAnUnchangedLog", nothingToPrepare,
                    [](Scene &scene) {
                        StaleSize stale(scene.log, false);
                        return tell(test::runConversion(scene.log, stale));
                    },
                    [](const Scene &) {
                        return Told{"Error! (code 100)", "Read beyond end of file."};
                    }});
    // Code 32 has the tool's words, whatever the system calls errno 32.
    rows.push_back({"HeldOpenByALogger",
                    [](Scene &scene, Guards &guards) {
                        guards.heldOpen = ::open(scene.log.c_str(), O_WRONLY | O_APPEND);
                        return std::string(guards.heldOpen >= 0 ? "" : "open failed");
                    },
                    convertLog,
                    [](const Scene &) {
                        return Told{"EInOutError 32: I/O error 32", SharingViolationText};
                    }});
    return rows;
}

class CorrectLogFileReportTest : public testing::TestWithParam<Report> {};

// Each is told with the file it concerns and the cause, and nothing is changed: every entry of
// the folder is as it was.
TEST_P(CorrectLogFileReportTest, TellsWhatFailedAndTouchesNothing) {
    const Report &report = GetParam();
    Scene scene;
    Guards guards;
    if (const std::string why = report.prepare(scene, guards); !why.empty())
        GTEST_SKIP() << why;
    const std::map<std::string, std::string> before = test::describeFolder(scene.dir);

    EXPECT_EQ(report.convert(scene), report.expected(scene));
    EXPECT_EQ(test::describeFolder(scene.dir), before);
}

INSTANTIATE_TEST_SUITE_P(Reports, CorrectLogFileReportTest, testing::ValuesIn(reports()),
                         [](const auto &info) { return info.param.name; });

// The path that follows a place's words in a failure's message, or "".
std::string placeIn(const std::string &message, const std::string &words) {
    const std::size_t at = message.find(words);
    if (at == std::string::npos)
        return {};
    const std::size_t begin = at + words.size();
    const std::size_t end = message.find(". The log could not", begin);
    return message.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// Another program deletes every temporary and spare name of the log at one instant of the moves,
// with hard links or without, and an operation after that fails. Wherever a report says a file is
// now, that file is there: the older backup's bytes or the log's. The log itself is never lost.
TEST(CorrectLogFileReportTest, APlaceAReportGivesHoldsTheFile) {
    for (const bool hardLinks : {true, false}) {
        SCOPED_TRACE(hardLinks ? "with hard links" : "without hard links");
        test::NoLinksFileSystem noLinks;
        FileSystem &fileSystem = hardLinks ? systemFileSystem() : noLinks;
        std::vector<test::FailingFileSystem::Operation> clean;
        {
            Scene scene;
            test::FailingFileSystem counting(fileSystem, 0, 5, test::FailingFileSystem::Mode::Once);
            ASSERT_EQ(test::runConversion(scene.log, counting).toString(), "All right!");
            clean = counting.operations();
        }
        // The moves begin once the log is flushed, the copy done.
        std::size_t moves = 0;
        while (moves < clean.size() &&
               !(clean[moves].name == "flush" && clean[moves].path.ends_with("cq.log")))
            ++moves;
        ASSERT_LT(moves, clean.size());
        const int last = static_cast<int>(clean.size());

        int placesLookedAt = 0;
        for (const auto mode :
             {test::FailingFileSystem::Mode::Once, test::FailingFileSystem::Mode::FromThenOn}) {
            for (int deleteAt = static_cast<int>(moves) + 1; deleteAt <= last; ++deleteAt) {
                for (int failAt = deleteAt + 1; failAt <= last; ++failAt) {
                    SCOPED_TRACE(
                        testing::Message()
                        << (mode == test::FailingFileSystem::Mode::Once ? "once" : "from then on")
                        << ": names deleted after operation " << deleteAt << " ("
                        << clean[deleteAt - 1].name << "), operation " << failAt << " failed");
                    Scene scene;
                    test::FailingFileSystem failing(fileSystem, failAt, 5, mode, [&](int number) {
                        if (number != deleteAt)
                            return;
                        for (const std::string &name : scene.dir.names()) {
                            const std::string path = scene.dir.file(name);
                            if (isTemporaryPathOf(scene.log, path) ||
                                isSparePathOf(scene.log, path))
                                ::unlink(path.c_str());
                        }
                    });
                    const test::Conversion conversion = test::runConversion(scene.log, failing);

                    const std::optional<Bytes> atLog = Scene::contentOf(scene.log);
                    const std::optional<Bytes> atBackup = Scene::contentOf(scene.backup);
                    EXPECT_TRUE(atLog == scene.original || atBackup == scene.original)
                        << conversion.toString();
                    if (conversion.outcome == CorrectionOutcome::AllRight) {
                        EXPECT_EQ(atLog, scene.corrected());
                        EXPECT_EQ(atBackup, scene.original);
                    }
                    // A place the system could not be asked about is the one the steps left the
                    // file at: nothing more can be known of it.
                    const auto lookedAt = [&](const std::string &path) {
                        return std::none_of(failing.operations().begin(),
                                            failing.operations().end(), [&](const auto &op) {
                                                return op.failed && op.name == "identityOf" &&
                                                       op.path == path;
                                            });
                    };
                    const std::string &message = conversion.errorMessage;
                    if (const std::string olderBackupAt = placeIn(
                            message, "The older backup could not be put back and is now at ");
                        !olderBackupAt.empty()) {
                        if (lookedAt(olderBackupAt)) {
                            ++placesLookedAt;
                            EXPECT_EQ(Scene::contentOf(olderBackupAt), scene.oldBackup) << message;
                        } else {
                            // A spare name, or with an exchange the log's second name, which
                            // the older backup takes over.
                            EXPECT_TRUE(isSparePathOf(scene.log, olderBackupAt) ||
                                        isTemporaryPathOf(scene.log, olderBackupAt))
                                << message;
                        }
                    }
                    if (const std::string logAt =
                            placeIn(message, "The log could not be put back and is now at ");
                        !logAt.empty()) {
                        if (lookedAt(logAt)) {
                            ++placesLookedAt;
                            EXPECT_EQ(Scene::contentOf(logAt), scene.original) << message;
                        } else {
                            EXPECT_EQ(logAt, scene.backup) << message;
                        }
                    }
                }
            }
        }
        // The sweep reaches failures that leave files away from their names.
        EXPECT_GT(placesLookedAt, 0);
    }
}

} // namespace
} // namespace zentu

namespace zentu {
namespace {

// A refused run changes no name, not even for a moment: it looks, refuses, and only a run that
// goes on changes anything. Refused here: a log that another program writes, whose backup is a
// second name of it; and a log the folder would not let this user move (a sticky folder's rule),
// beside leftovers of the user's own.
TEST(CorrectLogFileReportTest, ARefusedRunChangesNoName) {
    const std::set<std::string> changes{"remove", "rename",    "replace",   "exchange",
                                        "link",   "linkTo",    "createNew", "createUnnamed",
                                        "moveTo", "syncFolder"};
    class MayNotMove final : public test::ForwardingFolder {
    public:
        using ForwardingFolder::ForwardingFolder;
        bool mayRemove(const std::string &path) override {
            return !path.ends_with("/cq.log") && ForwardingFolder::mayRemove(path);
        }
    };
    for (const bool sticky : {false, true}) {
        SCOPED_TRACE(sticky ? "a folder that keeps the log" : "a held log");
        Scene scene;
        int writer = -1;
        if (sticky) {
            test::writeFile(scene.log + ".~ab", Bytes(10, 1));
        } else {
            std::filesystem::remove(scene.backup);
            std::filesystem::create_hard_link(scene.log, scene.backup);
            writer = ::open(scene.log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            ASSERT_GE(writer, 0);
        }
        test::ForwardingFileSystem base(systemFileSystem(), [&](std::unique_ptr<Folder> folder) {
            return sticky ? std::make_unique<MayNotMove>(std::move(folder)) : std::move(folder);
        });
        test::FailingFileSystem watching(base, 0, 5, test::FailingFileSystem::Mode::Once);
        const test::Conversion conversion = test::runConversion(scene.log, watching);
        if (writer >= 0)
            ::close(writer);
        EXPECT_EQ(conversion.errorCode, sticky ? 5 : 32) << conversion.toString();
        for (const auto &op : watching.operations())
            EXPECT_EQ(changes.count(op.name), 0u) << op.name << " " << op.path;
        if (sticky)
            EXPECT_TRUE(std::filesystem::exists(scene.log + ".~ab"));
        else
            EXPECT_EQ(std::filesystem::hard_link_count(scene.backup), 2u);
    }
}

} // namespace
} // namespace zentu
