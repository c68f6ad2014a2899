#pragma once

// What every FileSystem and its File must do, whatever system they run on: a typed suite that
// each back end instantiates with its FileSystem class (default-constructible). The codes are
// those a Windows user knows, on every system.

#include "EInOutError.h"
#include "FileSystem.h"
#include "IoErrorCodeOf.h"
#include "LogFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zentu::test {

// The failure that call raises, or nothing when it raises none.
inline std::optional<EInOutError> failureOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const EInOutError &error) {
        return error;
    }
    return std::nullopt;
}

template <typename Backend>
class FileSystemContract : public ::testing::Test {
protected:
    Backend fileSystem;
    TempDir dir;
};

TYPED_TEST_SUITE_P(FileSystemContract);

// Only an existing regular file opens; what the system refuses carries its code and the
// system's own words.
TYPED_TEST_P(FileSystemContract, OpensOnlyExistingFiles) {
    FileSystem &fileSystem = this->fileSystem;
    const TempDir &dir = this->dir;
    writeFile(dir.file("file"), Bytes(3, 1));
    std::filesystem::create_directory(dir.path() / "folder");

    const struct {
        const char *name;
        int code;
        bool systemWords; // the system itself refuses it, and says why
    } cases[] = {
        {"missing", 2, true},
        {"file/below", 3, true}, // a file where a folder should be
        {"folder", 5, false},
    };
    const struct {
        const char *name;
        std::function<void(const std::string &)> open;
    } opens[] = {
        {"openLog", [&](const std::string &path) { fileSystem.openLog(path); }},
        {"openForReading", [&](const std::string &path) { fileSystem.openForReading(path); }},
    };
    for (const auto &open : opens) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(open.name) + " " + c.name);
            const auto failure = failureOf([&] { open.open(dir.file(c.name)); });
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->code(), c.code);
            EXPECT_EQ(failure->message(), EInOutError::messageForCode(c.code));
            if (c.systemWords) {
                EXPECT_NE(failure->systemDescription(), "");
            }
        }
    }
    EXPECT_TRUE(fileSystem.fileExists(dir.file("file")));
    EXPECT_FALSE(fileSystem.fileExists(dir.file("folder")));
    EXPECT_FALSE(fileSystem.fileExists(dir.file("missing")));
}

// Whole buffers in and out; a read past the end is code 100; a file opened for reading takes no
// write; closing twice is closing once.
TYPED_TEST_P(FileSystemContract, ReadsAndWritesWholeBuffers) {
    FileSystem &fileSystem = this->fileSystem;
    const std::string path = this->dir.file("a.log");
    const Bytes data{1, 2, 3, 4, 5};

    auto output = fileSystem.createNew(path);
    EXPECT_EQ(output->path(), path);
    EXPECT_EQ(output->size(), 0u);
    output->write(data);
    EXPECT_EQ(output->position(), 5u);
    EXPECT_EQ(output->size(), 5u);
    output->flush();
    output->close();
    EXPECT_EQ(ioErrorCodeOf([&] { output->close(); }), 0);
    EXPECT_EQ(readFile(path), data);

    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "openLog" : "openForReading");
        auto input = held ? fileSystem.openLog(path) : fileSystem.openForReading(path);
        Bytes part(3);
        input->read(part);
        EXPECT_EQ(part, (Bytes{1, 2, 3}));
        EXPECT_EQ(input->position(), 3u);
        EXPECT_EQ(input->size(), 5u);
        EXPECT_EQ(ioErrorCodeOf([&] { input->read(part); }), 100);
        if (!held) {
            EXPECT_NE(ioErrorCodeOf([&] { input->write(data); }), 0);
        }
        input->close();
    }
    EXPECT_EQ(readFile(path), data);
}

// Neither a move nor a new file ever replaces what is at the target, of any kind: code 183,
// and both stay as they were.
TYPED_TEST_P(FileSystemContract, NeverReplacesAnExistingTarget) {
    FileSystem &fileSystem = this->fileSystem;
    const TempDir &dir = this->dir;
    const std::string from = dir.file("a.log");
    writeFile(from, Bytes(7, 3));
    writeFile(dir.file("file.old"), Bytes(4, 8));
    std::filesystem::create_directory(dir.path() / "folder.old");

    for (const char *target : {"file.old", "folder.old"}) {
        SCOPED_TRACE(target);
        const auto moved = failureOf([&] { fileSystem.rename(from, dir.file(target)); });
        ASSERT_TRUE(moved.has_value());
        EXPECT_EQ(moved->code(), 183);
        EXPECT_EQ(moved->message(), "I/O error 183");
        EXPECT_EQ(ioErrorCodeOf([&] { fileSystem.createNew(dir.file(target)); }), 183);
    }
    EXPECT_EQ(readFile(from), Bytes(7, 3));
    EXPECT_EQ(readFile(dir.file("file.old")), Bytes(4, 8));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder.old"));

    fileSystem.rename(from, dir.file("new.old"));
    EXPECT_FALSE(fileSystem.fileExists(from));
    EXPECT_EQ(readFile(dir.file("new.old")), Bytes(7, 3));
    EXPECT_EQ(ioErrorCodeOf([&] { fileSystem.rename(from, dir.file("again.old")); }), 2);

    EXPECT_TRUE(fileSystem.remove(dir.file("new.old")));
    EXPECT_FALSE(fileSystem.remove(dir.file("new.old")));
    EXPECT_FALSE(fileSystem.remove(dir.file("folder.old")));
}

// A file's identity is the same by name and by handle, under any name it is moved to, and
// differs from every other file's.
TYPED_TEST_P(FileSystemContract, IdentityFollowsTheFile) {
    FileSystem &fileSystem = this->fileSystem;
    const TempDir &dir = this->dir;
    writeFile(dir.file("a.log"), Bytes(3, 1));
    writeFile(dir.file("b.log"), Bytes(3, 1));

    auto file = fileSystem.openLog(dir.file("a.log"));
    const FileIdentity identity = file->identity();
    EXPECT_EQ(fileSystem.identityOf(dir.file("a.log")), identity);
    EXPECT_NE(fileSystem.identityOf(dir.file("b.log")), identity);
    EXPECT_EQ(fileSystem.openForReading(dir.file("a.log"))->identity(), identity);
    EXPECT_EQ(fileSystem.identityOf(dir.file("missing")), std::nullopt);

    file->moveTo(dir.file("c.log"));
    EXPECT_EQ(file->identity(), identity);
    EXPECT_EQ(fileSystem.identityOf(dir.file("c.log")), identity);
    EXPECT_EQ(fileSystem.identityOf(dir.file("a.log")), std::nullopt);
}

// What a file's attributes say, a new file can be given; where the system has none, both sides
// say none.
TYPED_TEST_P(FileSystemContract, AttributesCarryOverToANewFile) {
    FileSystem &fileSystem = this->fileSystem;
    const std::string path = this->dir.file("a.log");
    writeFile(path, Bytes(3, 1));
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const FileAttributes attributes = fileSystem.openLog(path)->attributes();
    auto copy = fileSystem.createNew(this->dir.file("copy"));
    copy->setAttributes(attributes);
    const FileAttributes given = copy->attributes();
    EXPECT_EQ(given.permissions, attributes.permissions);
    EXPECT_EQ(given.owner, attributes.owner);
    EXPECT_EQ(given.group, attributes.group);
}

// The held log: a conversion's openLog holds the file under whatever name it is moved to, and
// refuses a second hold with code 32, until it is closed. Reading it meanwhile is allowed, and
// a reader holds nothing.
TYPED_TEST_P(FileSystemContract, HoldsTheLogWhereverItIsMoved) {
    FileSystem &fileSystem = this->fileSystem;
    const TempDir &dir = this->dir;
    const std::string log = dir.file("a b.log");
    const std::string backup = log + ".old";
    const Bytes content(312, 4);
    writeFile(log, content);
    writeFile(dir.file("taken"), Bytes(1, 1));

    {
        auto reader = fileSystem.openForReading(log);
        EXPECT_FALSE(fileSystem.isHeld(log));
        fileSystem.openLog(log)->close();
    }

    auto held = fileSystem.openLog(log);
    const FileIdentity identity = held->identity();
    EXPECT_TRUE(fileSystem.isHeld(log));
    EXPECT_EQ(ioErrorCodeOf([&] { fileSystem.openLog(log); }), 32);
    {
        auto reader = fileSystem.openForReading(log);
        Bytes read(content.size());
        reader->read(read);
        EXPECT_EQ(read, content);
    }

    EXPECT_EQ(ioErrorCodeOf([&] { held->moveTo(dir.file("taken")); }), 183);
    EXPECT_EQ(held->path(), log);
    EXPECT_EQ(readFile(dir.file("taken")), Bytes(1, 1));

    held->moveTo(backup);
    EXPECT_EQ(held->path(), backup);
    EXPECT_FALSE(fileSystem.fileExists(log));
    EXPECT_FALSE(fileSystem.isHeld(log));
    EXPECT_EQ(fileSystem.identityOf(backup), identity);
    EXPECT_TRUE(fileSystem.isHeld(backup));
    EXPECT_EQ(ioErrorCodeOf([&] { fileSystem.openLog(backup); }), 32);
    EXPECT_EQ(fileSystem.openForReading(backup)->size(), content.size());

    // Moved back by the same handle, as a roll-back does.
    held->moveTo(log);
    EXPECT_FALSE(fileSystem.fileExists(backup));
    EXPECT_TRUE(fileSystem.isHeld(log));
    held->close();
    EXPECT_FALSE(fileSystem.isHeld(log));
    EXPECT_EQ(readFile(log), content);
    EXPECT_EQ(ioErrorCodeOf([&] { fileSystem.openLog(log)->close(); }), 0);
}

// Where the system has the step, exchange swaps two files' names and each name leads to the
// other file; it needs both names, and a missing one leaves the other as it was. Where it has
// none, the call says so with code 50 and changes nothing.
TYPED_TEST_P(FileSystemContract, ExchangeSwapsTwoNamesOrSaysItCannot) {
    FileSystem &fileSystem = this->fileSystem;
    const TempDir &dir = this->dir;
    const std::string a = dir.file("a.log");
    const std::string b = dir.file("a.log.old");
    writeFile(a, Bytes(3, 1));
    writeFile(b, Bytes(5, 2));
    const auto identityOfA = fileSystem.identityOf(a);
    const bool hasExchange = fileSystem.capabilities().exchange;

    const auto swapped = failureOf([&] { fileSystem.exchange(a, b); });
    if (!hasExchange) {
        ASSERT_TRUE(swapped.has_value());
        EXPECT_EQ(swapped->code(), 50);
        EXPECT_EQ(readFile(a), Bytes(3, 1));
        EXPECT_EQ(readFile(b), Bytes(5, 2));
    } else if (swapped.has_value()) {
        ASSERT_EQ(swapped->code(), 50) << swapped->message();
        GTEST_SKIP() << "the file system has no exchange of names";
    } else {
        EXPECT_EQ(readFile(a), Bytes(5, 2));
        EXPECT_EQ(readFile(b), Bytes(3, 1));
        EXPECT_EQ(fileSystem.identityOf(b), identityOfA);
    }

    const Bytes atA = readFile(a);
    EXPECT_EQ(ioErrorCodeOf([&] { fileSystem.exchange(a, dir.file("missing")); }),
              hasExchange ? 2 : 50);
    EXPECT_EQ(ioErrorCodeOf([&] { fileSystem.exchange(dir.file("missing"), a); }),
              hasExchange ? 2 : 50);
    EXPECT_EQ(readFile(a), atA);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.log", "a.log.old"}));
}

// What a name is, asked without raising: a file this process made is its own regular file,
// which it may remove from its own folder; a folder or a missing name is no such file. A name
// that is no link leads to itself, whether it exists or not.
TYPED_TEST_P(FileSystemContract, AnswersWhatANameIs) {
    FileSystem &fileSystem = this->fileSystem;
    const TempDir &dir = this->dir;
    fileSystem.createNew(dir.file("new"))->close();
    std::filesystem::create_directory(dir.path() / "folder");

    const struct {
        const char *name;
        bool ownRegularFile;
    } cases[] = {{"new", true}, {"folder", false}, {"missing", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileSystem.isOwnRegularFile(dir.file(c.name)), c.ownRegularFile);
        EXPECT_EQ(fileSystem.followLinks(dir.file(c.name)), dir.file(c.name));
    }
    EXPECT_TRUE(fileSystem.mayRemove(dir.file("new")));
}

// A read-only log is refused to a conversion with code 5 and may still be read.
TYPED_TEST_P(FileSystemContract, ReadOnlyFileOpensForReadingOnly) {
    FileSystem &fileSystem = this->fileSystem;
    const std::string path = this->dir.file("a.log");
    writeFile(path, Bytes(3, 1));
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const bool writable = std::ofstream(path, std::ios::binary | std::ios::app).is_open();
    const auto failure = failureOf([&] { fileSystem.openLog(path); });
    const bool readable = fileSystem.openForReading(path)->size() == 3;
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    if (writable) {
        // Where this case is the reason for the run, not running it is a failure.
        if (std::getenv("ZENTU_REQUIRE_READ_ONLY_CASE"))
            FAIL() << "this user may write read-only files";
        GTEST_SKIP() << "this user may write read-only files (a superuser)";
    }

    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code(), 5);
    EXPECT_EQ(failure->message(), "File access denied");
    EXPECT_TRUE(readable);
}

REGISTER_TYPED_TEST_SUITE_P(FileSystemContract, OpensOnlyExistingFiles, ReadsAndWritesWholeBuffers,
                            NeverReplacesAnExistingTarget, IdentityFollowsTheFile,
                            AttributesCarryOverToANewFile, HoldsTheLogWhereverItIsMoved,
                            ExchangeSwapsTwoNamesOrSaysItCannot, AnswersWhatANameIs,
                            ReadOnlyFileOpensForReadingOnly);

} // namespace zentu::test
