// One sweep over every plan a conversion may take: for each file system a log may be on (with and
// without hard links, an exchange of names, files without names, one identity for two links, a
// replacement of a name of an open file) and with and without an older backup, another program
// does one thing right after each operation of a conversion, and, in a second pass, right after
// each operation of the undo that a failure starts: it saves a new file over the log, over the
// backup or over every temporary name; it makes a file at each free name the conversion uses; it
// deletes a name; it opens the log to read it or to write a record; it points the link to the
// log's folder at another folder. After each run the conversion's promises are checked.

#include "ConversionScene.h"
#include "CorrectLogFile.h"
#include "FailingFileSystem.h"
#include "LimitedFileSystem.h"
#include "LogFixtures.h"
#include "LogPath.h"
#include "RunConversion.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zentu {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::FailingFileSystem;

// What another program does, once.
enum class Act {
    SaveOverLog,         // a new file renamed onto LOG
    SaveOverBackup,      // a new file renamed onto LOG.old
    SaveOverTemporaries, // a new file renamed onto each temporary or spare name there is
    MakeAtFreeNames,     // a new file at LOG.old and LOG where they are free, and at every
                         // temporary name the conversion used that is free again
    DeleteLog,
    DeleteBackup,
    DeleteTemporaries,
    Read,           // the log opened for reading, and kept open
    Write,          // the log opened for writing without waiting, a record appended
    SwapFolderLink, // the link the log is reached through pointed at another folder
};

const char *nameOf(Act act) {
    switch (act) {
    case Act::SaveOverLog:
        return "saves over the log";
    case Act::SaveOverBackup:
        return "saves over the backup";
    case Act::SaveOverTemporaries:
        return "saves over the temporary names";
    case Act::MakeAtFreeNames:
        return "makes files at free names";
    case Act::DeleteLog:
        return "deletes the log's name";
    case Act::DeleteBackup:
        return "deletes the backup's name";
    case Act::DeleteTemporaries:
        return "deletes the temporary names";
    case Act::Read:
        return "reads the log";
    case Act::Write:
        return "writes a record to the log";
    case Act::SwapFolderLink:
        return "swaps the folder's link";
    }
    return "";
}

constexpr Act EveryAct[] = {Act::SaveOverLog,       Act::SaveOverBackup, Act::SaveOverTemporaries,
                            Act::MakeAtFreeNames,   Act::DeleteLog,      Act::DeleteBackup,
                            Act::DeleteTemporaries, Act::Read,           Act::Write,
                            Act::SwapFolderLink};

// The acts that an undo meets in the second pass: those that change names.
constexpr Act NameActs[] = {Act::SaveOverLog, Act::SaveOverBackup, Act::SaveOverTemporaries,
                            Act::MakeAtFreeNames, Act::DeleteTemporaries};

struct Variant {
    const char *name;
    test::Limits limits;
    bool olderBackup;
};

// The record the writer appends: a band the conversion leaves as it is.
Bytes appendedRecord() {
    return test::makeLog({test::makeRecord("30m", 10136000.0, 9)});
}

Bytes concatenated(Bytes bytes, const Bytes &more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

// A log in the folder v1, reached through the link cur; another folder v2 with a log and a
// backup of its own, which the swapped link leads to.
struct Scene : test::ConversionScene {
    explicit Scene(bool olderBackup) {
        fs::create_directory(dir.path() / "v1");
        fs::create_directory(dir.path() / "v2");
        fs::rename(ConversionScene::log, real + "/cq.log");
        if (olderBackup)
            fs::rename(ConversionScene::backup, real + "/cq.log.old");
        else
            fs::remove(ConversionScene::backup);
        test::writeFile(other + "/cq.log", otherLog);
        test::writeFile(other + "/cq.log.old", otherBackup);
        fs::create_directory_symlink("v1", dir.path() / "cur");
    }

    std::string real = dir.file("v1");
    std::string other = dir.file("v2");
    // As the conversion is given it, and as another program may name it.
    std::string given = dir.file("cur") + "/cq.log";
    std::string log = real + "/cq.log";
    std::string backup = log + ".old";
    Bytes otherLog = Bytes(312, 0x51);
    Bytes otherBackup = Bytes(100, 0x52);

    std::vector<std::string> names() const { return test::namesIn(real); }
};

// What the other program did, for the checks afterwards.
struct Done {
    int at = 0;                         // after which operation, 0 for never
    std::map<std::string, Bytes> put;   // the files it put, by name in v1
    std::vector<std::string> deleted;   // the names it deleted
    bool replacedOnlyNameOfLog = false; // a name it replaced or deleted was the log's last
    bool replacedNameOfLog = false;     // or one of its names
    bool replacedOnlyNameOfOlderBackup = false;
    bool wrote = false;      // the record went to the file at LOG
    bool wroteToLog = false; // and that file was the log as it was
    bool readFailed = false;
    bool swapped = false;
    int reader = -1;
    std::set<std::string> usedNames; // temporary and spare names seen so far

    ~Done() {
        if (reader >= 0)
            ::close(reader);
    }
};

// The names in v1 that lead to file, by their entries.
int namesOf(const Scene &scene, const std::optional<FileIdentity> &file) {
    int count = 0;
    for (const std::string &name : scene.names()) {
        if (file && systemFileSystem().identityOfName(scene.real + "/" + name) == file)
            ++count;
    }
    return count;
}

bool isTemporaryName(const Scene &scene, const std::string &name) {
    const std::string path = scene.real + "/" + name;
    return isTemporaryPathOf(scene.log, path) || isSparePathOf(scene.log, path);
}

void act(Act what, Scene &scene, Done &done, const std::optional<FileIdentity> &log,
         const std::optional<FileIdentity> &olderBackup) {
    int serial = 0;
    // A new file of the other program's at name, put there as an editor saves: written beside,
    // then renamed over the name.
    const auto save = [&](const std::string &name) {
        const Bytes content(200 + static_cast<std::size_t>(serial),
                            static_cast<std::uint8_t>(0x60 + serial));
        ++serial;
        const std::string path = scene.real + "/" + name;
        const auto entry = systemFileSystem().identityOfName(path);
        if (entry && entry == log && namesOf(scene, log) == 1)
            done.replacedOnlyNameOfLog = true;
        done.replacedNameOfLog = done.replacedNameOfLog || (entry && entry == log);
        if (entry && entry == olderBackup && namesOf(scene, olderBackup) == 1)
            done.replacedOnlyNameOfOlderBackup = true;
        const std::string beside = scene.dir.file("saving");
        test::writeFile(beside, content);
        if (std::rename(beside.c_str(), path.c_str()) == 0)
            done.put[name] = content;
    };
    const auto remove = [&](const std::string &name) {
        const std::string path = scene.real + "/" + name;
        const auto entry = systemFileSystem().identityOfName(path);
        if (!entry)
            return;
        if (entry == log && namesOf(scene, log) == 1)
            done.replacedOnlyNameOfLog = true;
        done.replacedNameOfLog = done.replacedNameOfLog || entry == log;
        if (entry == olderBackup && namesOf(scene, olderBackup) == 1)
            done.replacedOnlyNameOfOlderBackup = true;
        if (::unlink(path.c_str()) == 0)
            done.deleted.push_back(name);
    };
    const auto temporaries = [&] {
        std::vector<std::string> names;
        for (const std::string &name : scene.names()) {
            if (isTemporaryName(scene, name))
                names.push_back(name);
        }
        return names;
    };
    switch (what) {
    case Act::SaveOverLog:
        return save("cq.log");
    case Act::SaveOverBackup:
        return save("cq.log.old");
    case Act::SaveOverTemporaries:
        for (const std::string &name : temporaries())
            save(name);
        return;
    case Act::MakeAtFreeNames: {
        std::vector<std::string> free;
        for (const std::string &name : done.usedNames) {
            if (!fs::exists(fs::symlink_status(scene.real + "/" + name)))
                free.push_back(name);
        }
        for (const char *name : {"cq.log", "cq.log.old"}) {
            if (!fs::exists(fs::symlink_status(scene.real + "/" + name)))
                free.push_back(name);
        }
        for (const std::string &name : free) {
            const Bytes content(150 + static_cast<std::size_t>(serial),
                                static_cast<std::uint8_t>(0x70 + serial));
            ++serial;
            const int fd = ::open((scene.real + "/" + name).c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                continue;
            const bool written =
                ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
            ::close(fd);
            if (written)
                done.put[name] = content;
        }
        return;
    }
    case Act::DeleteLog:
        return remove("cq.log");
    case Act::DeleteBackup:
        return remove("cq.log.old");
    case Act::DeleteTemporaries:
        for (const std::string &name : temporaries())
            remove(name);
        return;
    case Act::Read:
        // As a check does: never waiting, and it must never be refused.
        done.reader = ::open(scene.log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        done.readFailed = done.reader < 0 && errno != ENOENT;
        return;
    case Act::Write: {
        const int fd = ::open(scene.log.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st {};
        done.wroteToLog =
            ::fstat(fd, &st) == 0 && log && static_cast<std::uint64_t>(st.st_ino) == log->file;
        const Bytes record = appendedRecord();
        done.wrote =
            ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
        ::close(fd);
        return;
    }
    case Act::SwapFolderLink: {
        const std::string swapped = scene.dir.file("cur.new");
        fs::create_directory_symlink("v2", swapped);
        fs::rename(swapped, scene.dir.file("cur"));
        done.swapped = true;
        return;
    }
    }
}

// The folder's entries and their sizes, for a failure's message.
std::string describe(const Scene &scene, const Done &done,
                     const std::vector<FailingFileSystem::Operation> &operations) {
    std::string text;
    for (std::size_t i = 0; i < operations.size(); ++i)
        text += "\n    " + std::to_string(i + 1) + " " + operations[i].name + " " +
                fs::path(operations[i].path).filename().string();
    for (const auto &[name, bytes] : done.put)
        text += "\n  put " + name + ": " + std::to_string(bytes.size()) + " bytes";
    for (const std::string &name : scene.names()) {
        const auto bytes = test::ConversionScene::contentOf(scene.real + "/" + name);
        text += "\n  " + name + ": " + (bytes ? std::to_string(bytes->size()) + " bytes" : "?");
    }
    return text;
}

// Where in a clean run the conversion holds the folder, opens the log, first looks at the backup
// path and last looks at LOG before it lets the log go: what another program does before the
// first three is what the conversion finds, and after the last that program's own choice.
struct Instants {
    std::size_t heldFolder = 0;
    std::size_t openedLog = 0;
    std::size_t lookedAtBackup = 0;
    std::size_t lastCheck = 0;
    std::size_t movesBegin = 0;

    explicit Instants(const std::vector<FailingFileSystem::Operation> &clean) {
        for (std::size_t i = 0; i < clean.size(); ++i) {
            const auto &op = clean[i];
            const auto first = [&](std::size_t &at, bool is) {
                if (at == 0 && is)
                    at = i + 1;
            };
            first(heldFolder, op.name == "holdFolder");
            first(openedLog, op.name == "openLog");
            first(lookedAtBackup, op.name == "identityOf" && op.path.ends_with("/cq.log.old"));
            first(movesBegin, op.name == "flush" && op.path.ends_with("/cq.log"));
            if (op.name == "identityOf" && op.path.ends_with("/cur/cq.log"))
                lastCheck = i + 1;
        }
    }
};

class CorrectLogFileModelSweepTest : public testing::TestWithParam<Variant> {
protected:
    // What ran, and what another program did at one instant of it.
    struct Run {
        test::Conversion conversion;
        std::vector<FailingFileSystem::Operation> operations;
        std::string brokenAtSomeInstant;
    };

    // Converts a new scene's log, failing operation failAt (0 for none) once with code 112 (which
    // no step takes for a file system that cannot do what the plan needs), and
    // acting after operation actAt (0 for never).
    Run convert(Scene &scene, Done &done, int failAt, int actAt, Act what) const {
        test::LimitedFileSystem limited(systemFileSystem(), GetParam().limits);
        const std::optional<FileIdentity> log = systemFileSystem().identityOf(scene.log);
        const std::optional<FileIdentity> olderBackup =
            GetParam().olderBackup ? systemFileSystem().identityOf(scene.backup) : std::nullopt;
        const bool keepsLogNamed =
            !GetParam().limits.noHardLinks && !GetParam().limits.splitIdentities;
        Run run;
        FailingFileSystem *watched = nullptr;
        FailingFileSystem failing(limited, failAt, 112, FailingFileSystem::Mode::Once, [&](int n) {
            for (const std::string &name : scene.names()) {
                if (isTemporaryName(scene, name))
                    done.usedNames.insert(name);
            }
            if (n == actAt) {
                done.at = n;
                act(what, scene, done, log, olderBackup);
            }
            if (!run.brokenAtSomeInstant.empty() || !keepsLogNamed)
                return;
            // Where two names of one file show as one, the log's name is never empty, and the
            // backup's is not while there is an older backup; but where the other program took
            // a name away itself.
            const bool logTaken =
                done.at != 0 && (what == Act::DeleteLog || done.replacedOnlyNameOfLog);
            const bool backupTaken = done.at != 0 && (what == Act::DeleteBackup);
            if (!logTaken && !fs::exists(fs::symlink_status(scene.log)))
                run.brokenAtSomeInstant = "nothing at the log's path";
            // (Moved aside to be kept where the system refuses it a second name.)
            else if (GetParam().olderBackup && !GetParam().limits.olderBackupNotLinkable &&
                     !backupTaken && !fs::exists(fs::symlink_status(scene.backup)))
                run.brokenAtSomeInstant = "nothing at the backup path";
            (void)watched;
        });
        watched = &failing;
        run.conversion = test::runConversion(scene.given, failing);
        run.operations = failing.operations();
        return run;
    }

    // Why the folder breaks a promise of the conversion, or "".
    static std::string brokenPromise(const Scene &scene, const Done &done, const Run &run,
                                     const Instants &instants) {
        const test::Conversion &conversion = run.conversion;
        const bool allRight = conversion.outcome == CorrectionOutcome::AllRight;
        const auto contentOf = [&](const std::string &name) {
            return test::ConversionScene::contentOf(scene.real + "/" + name);
        };
        const auto anywhere = [&](const Bytes &bytes) {
            for (const std::string &name : scene.names()) {
                if (contentOf(name) == bytes)
                    return true;
            }
            return false;
        };
        if (!run.brokenAtSomeInstant.empty())
            return run.brokenAtSomeInstant;
        // Nothing of the other folder is touched once the conversion holds its own; a link
        // swapped before that leads the whole conversion to the other folder.
        const bool otherTaken =
            done.swapped && static_cast<std::size_t>(done.at) < instants.heldFolder;
        if (!otherTaken &&
            (test::namesIn(scene.other) != std::vector<std::string>{"cq.log", "cq.log.old"} ||
             test::readFile(scene.other + "/cq.log") != scene.otherLog ||
             test::readFile(scene.other + "/cq.log.old") != scene.otherBackup))
            return "the other folder was changed";
        if (otherTaken)
            return allRight && test::readFile(scene.other + "/cq.log.old") == scene.otherLog &&
                           test::readFile(scene.log) == scene.original
                       ? ""
                       : "the other folder was not converted whole";
        if (done.readFailed)
            return "a reader was refused";
        // Before the conversion opened the log or looked at its backup.
        const auto early = [&](const std::string &name) {
            const std::size_t first = name == "cq.log"       ? instants.openedLog
                                      : name == "cq.log.old" ? instants.lookedAtBackup
                                                             : 0;
            return done.at != 0 && static_cast<std::size_t>(done.at) < first;
        };
        const std::size_t lastCheck = instants.lastCheck;
        // Right before a step that changes names (in the calls between the looks it takes and
        // the step), or right after one, before the look that checks it: a file put at a name
        // the step takes then is moved with it.
        const auto changesNames = [&](std::size_t number) {
            if (number == 0 || number > run.operations.size())
                return false;
            const std::string &name = run.operations[number - 1].name;
            return name == "rename" || name == "replace" || name == "exchange" ||
                   name == "moveTo" || name == "remove" || name == "link" || name == "linkTo";
        };
        const std::size_t at = static_cast<std::size_t>(done.at);
        const bool window = done.at != 0 && (changesNames(at) || changesNames(at + 1) ||
                                             changesNames(at + 2) || changesNames(at + 3));
        // Every file of the other program's is where it put it, or, put before the conversion
        // looked at that name, after its last look or in the one call before a step, still
        // somewhere (a new version at LOG converted, a file at LOG.old superseded by the backup,
        // as any older backup is).
        // A look, then the removal or replacement of that name in the next call: a file put
        // there between the two is lost with it (there is no removal that looks and removes in
        // one step).
        const auto lostInWindow = [&](const std::string &name) {
            for (std::size_t next = at;
                 done.at != 0 && next < at + 3 && next < run.operations.size(); ++next) {
                const FailingFileSystem::Operation &step = run.operations[next];
                if (step.name == "replace" ||
                    (step.name == "remove" && fs::path(step.path).filename() == name))
                    return true;
            }
            return false;
        };
        for (const auto &[name, bytes] : done.put) {
            if (contentOf(name) == bytes || lostInWindow(name))
                continue;
            if (early(name) && name == "cq.log.old")
                continue;
            const bool late = static_cast<std::size_t>(done.at) >= lastCheck;
            if ((window || (allRight && (early(name) || late))) && anywhere(bytes))
                continue;
            return "the other program's file at " + name + " is moved or lost";
        }
        const Bytes original = scene.original;
        const Bytes written = concatenated(original, appendedRecord());
        const bool logWritten = done.wrote && done.wroteToLog;
        // The log as it was (with the other program's record, where it wrote one to it) is never
        // lost but where the other program took its last name.
        const Bytes theLog = logWritten ? written : original;
        // A save over the backup, or its removal, after the conversion's last look replaces the
        // log's backup: that program's choice.
        const bool backupTakenLate =
            static_cast<std::size_t>(done.at) >= lastCheck &&
            (done.put.count("cq.log.old") ||
             std::count(done.deleted.begin(), done.deleted.end(), "cq.log.old"));
        // One of the log's names taken away in the one call before the conversion takes away
        // another is as good as its last.
        const bool lastNameTaken = done.replacedOnlyNameOfLog || (window && done.replacedNameOfLog);
        if (!lastNameTaken && !backupTakenLate && !anywhere(theLog) &&
            !(early("cq.log") && done.put.count("cq.log")))
            return "the log is lost";
        if (allRight) {
            const std::optional<Bytes> atLog = contentOf("cq.log");
            const std::optional<Bytes> atBackup = contentOf("cq.log.old");
            const bool late = done.at != 0 && static_cast<std::size_t>(done.at) >= lastCheck;
            const bool converted =
                atBackup == theLog ||
                (early("cq.log") && done.put.count("cq.log") && atBackup == done.put.at("cq.log"));
            if (!converted && !(late && (done.put.count("cq.log.old") ||
                                         done.replacedOnlyNameOfLog || !done.deleted.empty())))
                return "\"All right!\" without the log as it was at the backup path";
            if (atLog == theLog || (atLog && *atLog == original))
                return "\"All right!\" with the log unconverted at its path";
            if (!atLog && !(late && !done.deleted.empty()))
                return "\"All right!\" with nothing at the log's path";
        } else {
            // A failure says where the log is when it is not at its path.
            const std::optional<Bytes> atLog = contentOf("cq.log");
            if (atLog != theLog && anywhere(theLog) && !done.replacedOnlyNameOfLog &&
                !done.put.count("cq.log") &&
                conversion.errorMessage.find("The log could not be put back") == std::string::npos)
                return "a failure left the log away from its path untold";
        }
        // Whatever else is left is told.
        for (const std::string &name : scene.names()) {
            if (name == "cq.log" || name == "cq.log.old" || done.put.count(name))
                continue;
            const std::string told = scene.dir.file("cur") + "/" + name;
            const bool inList =
                std::find(conversion.leftBehind.begin(), conversion.leftBehind.end(), told) !=
                conversion.leftBehind.end();
            if (!inList && conversion.errorMessage.find(name) == std::string::npos)
                return "left " + name + " untold";
        }
        return {};
    }
};

// Where the operations up to an act differ from those of the run its instants were found in (the
// act cannot have changed them), the conversion took another course that time: a temporary name
// drawn at random may be the one it gave the corrected log, and it links the log at another. The
// number of the first operation that differs, or 0.
std::size_t firstDifference(const std::vector<FailingFileSystem::Operation> &run,
                            const std::vector<FailingFileSystem::Operation> &course,
                            std::size_t upTo) {
    for (std::size_t i = 0; i < upTo; ++i) {
        if (i >= run.size() || i >= course.size() || run[i].name != course[i].name)
            return i + 1;
    }
    return 0;
}

TEST_P(CorrectLogFileModelSweepTest, EveryPromiseHoldsWhateverAnotherProgramDoesAtAnyInstant) {
    const Variant &variant = GetParam();
    // The operations of a run in which no other program acts (failing operation failAt, 0 for
    // none): two runs' that agree, since a name drawn twice changes the course now and then.
    const auto cleanCourse = [&](int failAt) {
        std::vector<FailingFileSystem::Operation> course;
        for (int attempt = 1; attempt <= 4; ++attempt) {
            Scene scene(variant.olderBackup);
            Done done;
            const Run run = convert(scene, done, failAt, 0, Act::Read);
            if (failAt == 0) {
                EXPECT_EQ(run.conversion.toString(), "All right!");
                EXPECT_EQ(test::readFile(scene.log), scene.corrected());
                EXPECT_EQ(test::readFile(scene.backup), scene.original);
                EXPECT_EQ(scene.names(), (std::vector<std::string>{"cq.log", "cq.log.old"}));
            }
            const bool agrees = run.operations.size() == course.size() &&
                                firstDifference(run.operations, course, course.size()) == 0;
            course = run.operations;
            if (agrees)
                break;
        }
        return course;
    };
    const std::vector<FailingFileSystem::Operation> clean = cleanCourse(0);
    ASSERT_FALSE(clean.empty());
    const Instants instants(clean);
    const std::size_t movesBegin = instants.movesBegin;
    ASSERT_GT(movesBegin, 0u);

    // Runs the case once more where its course up to the act was not the one its instants come
    // from; a second run that differs too is a fault of its own.
    const auto sweep = [&](int failAt, std::size_t actAt, Act what,
                           const std::vector<FailingFileSystem::Operation> &course) {
        for (int attempt = 1;; ++attempt) {
            Scene scene(variant.olderBackup);
            Done done;
            const Run run = convert(scene, done, failAt, static_cast<int>(actAt), what);
            const std::size_t differs = firstDifference(run.operations, course, actAt);
            if (differs != 0 && attempt == 1)
                continue;
            EXPECT_EQ(differs, 0u) << "another course than the clean run's at operation " << differs
                                   << describe(scene, done, run.operations);
            EXPECT_EQ(brokenPromise(scene, done, run, instants), "")
                << run.conversion.toString() << describe(scene, done, run.operations);
            return run;
        }
    };

    int runs = 0;
    for (const Act what : EveryAct) {
        for (std::size_t actAt = 1; actAt <= clean.size(); ++actAt) {
            SCOPED_TRACE(std::string(nameOf(what)) + " after operation " + std::to_string(actAt) +
                         " (" + clean[actAt - 1].name + " " + clean[actAt - 1].path + ")");
            const Run run = sweep(0, actAt, what, clean);
            ++runs;
            if (what == Act::Read) {
                EXPECT_EQ(run.conversion.toString(), "All right!");
                // Not even disturbed: no second attempt at the moves, each of which begins by
                // asking for the log to itself.
                const auto attempts = [](const std::vector<FailingFileSystem::Operation> &ops) {
                    return std::count_if(ops.begin(), ops.end(), [](const auto &op) {
                        return op.name == "beginExclusive";
                    });
                };
                EXPECT_EQ(attempts(run.operations), attempts(clean));
            }
        }
    }
    // The undo: a failure of each operation of the moves that changes a name, and another
    // program's act after each operation that follows it.
    for (std::size_t failAt = movesBegin; failAt <= clean.size(); ++failAt) {
        const std::string &failed = clean[failAt - 1].name;
        if (failed != "link" && failed != "linkTo" && failed != "exchange" && failed != "replace" &&
            failed != "rename" && failed != "moveTo")
            continue;
        const std::vector<FailingFileSystem::Operation> undo =
            cleanCourse(static_cast<int>(failAt));
        for (const Act what : NameActs) {
            for (std::size_t actAt = failAt + 1; actAt <= undo.size(); ++actAt) {
                SCOPED_TRACE(std::string(nameOf(what)) + " after operation " +
                             std::to_string(actAt) + " of the undo of a failure of operation " +
                             std::to_string(failAt) + " (" + failed + ")");
                sweep(static_cast<int>(failAt), actAt, what, undo);
                ++runs;
            }
        }
    }
    EXPECT_GT(runs, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPlan, CorrectLogFileModelSweepTest,
    testing::Values(
        Variant{"HardLinksAndExchange", {}, true},
        Variant{"HardLinksAndExchangeFirstBackup", {}, false},
        Variant{"NamedTemporaryFiles", {.noUnnamedFiles = true}, true},
        Variant{"NoExchange", {.noExchange = true, .noUnnamedFiles = true}, true},
        Variant{"NoExchangeFirstBackup", {.noExchange = true, .noUnnamedFiles = true}, false},
        Variant{"NoExchangeOlderBackupNotLinkable",
                {.noExchange = true, .noUnnamedFiles = true, .olderBackupNotLinkable = true},
                true},
        Variant{"NoHardLinks", {.noHardLinks = true}, true},
        Variant{"NoHardLinksFirstBackup", {.noHardLinks = true}, false},
        Variant{"SplitIdentities",
                {.noExchange = true, .noUnnamedFiles = true, .splitIdentities = true},
                true},
        Variant{"SplitIdentitiesFirstBackup",
                {.noExchange = true, .noUnnamedFiles = true, .splitIdentities = true},
                false},
        Variant{"OpenFilesKeepTheirNames",
                {.noExchange = true, .noUnnamedFiles = true, .keepsOpenFilesNamed = true},
                true},
        Variant{"OpenFilesKeepTheirNamesFirstBackup",
                {.noExchange = true, .noUnnamedFiles = true, .keepsOpenFilesNamed = true},
                false}),
    [](const testing::TestParamInfo<Variant> &info) { return std::string(info.param.name); });

} // namespace
} // namespace zentu
