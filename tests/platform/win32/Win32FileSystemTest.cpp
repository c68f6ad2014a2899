#include "win32/Win32FileSystem.h"

#include "EInOutError.h"
#include "IoErrorCodeOf.h"
#include "LogFixtures.h"
#include "TempDir.h"
#include "win32/WindowsApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace zentu {
namespace {

using test::Bytes;
using test::readFile;
using test::TempDir;
using test::writeFile;

class Win32FileSystemTest : public ::testing::Test {
protected:
    TempDir dir;
    Win32FileSystem fileSystem;
};

TEST_F(Win32FileSystemTest, ExistenceTestsTellFilesFoldersAndPatternsApart) {
    writeFile(dir.file("a.log"), Bytes(10, 1));
    std::filesystem::create_directory(dir.path() / "folder");
    struct Case {
        const char *name;
        bool file;
        bool identity;
    };
    // A search would match a.log with every pattern below; none of them is a.log's path.
    const Case cases[] = {
        {"a.log", true, true},   {"folder", false, true}, {"missing.log", false, false},
        {"a.lo?", false, false}, {"*.log", false, false}, {"a*", false, false},
        {"a.lo>", false, false}, {"a<", false, false},    {"\"a.log\"", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileSystem.fileExists(dir.file(c.name)), c.file);
        EXPECT_EQ(fileSystem.identityOf(dir.file(c.name)).has_value(), c.identity);
    }
    EXPECT_NE(*fileSystem.identityOf(dir.file("a.log")),
              *fileSystem.identityOf(dir.file("folder")));
}

TEST_F(Win32FileSystemTest, RenameRefusesAnExistingTargetOfAnyKind) {
    const std::string from = dir.file("a.log");
    const Bytes log(20, 7);
    writeFile(from, log);
    writeFile(dir.file("file.old"), Bytes(5, 9));
    std::filesystem::create_directory(dir.path() / "folder.old");

    for (const char *target : {"file.old", "folder.old"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.rename(from, dir.file(target)); }), 183);
        EXPECT_EQ(readFile(from), log);
    }
    EXPECT_EQ(readFile(dir.file("file.old")), Bytes(5, 9));

    fileSystem.rename(from, dir.file("new.old"));
    EXPECT_FALSE(fileSystem.fileExists(from));
    EXPECT_EQ(readFile(dir.file("new.old")), log);
}

TEST_F(Win32FileSystemTest, FailuresCarryTheSystemsCode) {
    writeFile(dir.file("a.log"), Bytes(10, 1));
    std::filesystem::create_directory(dir.path() / "folder");
    struct Case {
        const char *name;
        int code;
    };
    const Case cases[] = {
        {"missing.log", ERROR_FILE_NOT_FOUND},
        {"missing\\a.log", ERROR_PATH_NOT_FOUND},
        {"folder", ERROR_ACCESS_DENIED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.openLog(dir.file(c.name)); }), c.code);
        EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.openForReading(dir.file(c.name)); }),
                  c.code);
    }
    EXPECT_EQ(
        test::ioErrorCodeOf([&] { fileSystem.rename(dir.file("missing.log"), dir.file("b.log")); }),
        ERROR_FILE_NOT_FOUND);
    const std::string quoted = '"' + dir.file("a.log") + '"';
    EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.openLog(quoted); }), ERROR_INVALID_NAME);
    EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.createNew(quoted); }), ERROR_INVALID_NAME);
}

TEST_F(Win32FileSystemTest, WritesAndReadsWholeBuffersAndReportsAShortRead) {
    const std::string path = dir.file("a.log");
    const LogRecord first = test::makeRecord("20m", 14'200'000.0, 1);
    const LogRecord second = test::makeRecord("40m", 7'100'000.0, 2);

    auto output = fileSystem.createNew(path);
    output->write(first);
    output->write(second);
    EXPECT_EQ(output->position(), 2 * LogRecordSize);
    EXPECT_EQ(output->size(), 2 * LogRecordSize);
    output->flush();
    output->close();
    output->close(); // a second close does nothing
    ASSERT_EQ(readFile(path), test::makeLog({first, second}));

    // A record and a piece: the second read finds only the piece.
    writeFile(path, test::makeLog({first}, Bytes(100, 5)));
    auto input = fileSystem.openForReading(path);
    LogRecord record{};
    input->read(record);
    EXPECT_EQ(record, first);
    EXPECT_EQ(test::ioErrorCodeOf([&] { input->read(record); }), 100);
    EXPECT_EQ(test::ioErrorCodeOf([&] { input->write(first); }), ERROR_ACCESS_DENIED);
}

// createNew never replaces anything.
TEST_F(Win32FileSystemTest, CreateNewRefusesAnExistingName) {
    writeFile(dir.file("a.log"), Bytes(4, 8));
    std::filesystem::create_directory(dir.path() / "folder");
    for (const char *name : {"a.log", "folder"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.createNew(dir.file(name)); }), 183);
    }
    EXPECT_EQ(readFile(dir.file("a.log")), Bytes(4, 8));
}

// Another program opening the path the way an editor or a log reader does, sharing everything.
HANDLE openElsewhere(const std::string &path, DWORD access) {
    return ::CreateFileA(path.c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The Windows error of what another program tried, or 0 when it was let through (and undone).
DWORD errorOf(bool done) {
    return done ? 0 : ::GetLastError();
}

// What another program may do with a file the tool has open. A held log may be read, exclusive
// or not, but not written, moved, deleted or replaced; once it has a second name it may be moved
// and deleted (its names could not go otherwise). A log that is only read stands in nobody's way
// but a replacement's; a new file may be read and moved.
TEST_F(Win32FileSystemTest, WhatOthersMayDoWithAnOpenFile) {
    const std::string path = dir.file("a.log");
    const std::string moved = dir.file("b.log");
    const std::string replacement = dir.file("c.log");
    constexpr DWORD Shared = 0;
    constexpr DWORD Refused = ERROR_SHARING_VIOLATION;
    constexpr DWORD Denied = ERROR_ACCESS_DENIED;
    const struct {
        const char *name;
        std::function<std::unique_ptr<File>()> open;
        DWORD read, write, move, replace;
    } opens[] = {
        {"openLog", [&] { return fileSystem.openLog(path); }, Shared, Refused, Refused, Denied},
        {"openLog with a second name",
         [&] {
             auto file = fileSystem.openLog(path);
             file->linkTo(dir.file("second"));
             return file;
         },
         Shared, Refused, Shared, Denied},
        {"openLog while exclusive",
         [&] {
             auto file = fileSystem.openLog(path);
             EXPECT_EQ(file->beginExclusive(), ExclusiveAccess::Granted);
             return file;
         },
         Shared, Refused, Refused, Denied},
        {"openForReading", [&] { return fileSystem.openForReading(path); }, Shared, Shared, Shared,
         Denied},
        {"createNew", [&] { return fileSystem.createNew(path); }, Shared, Refused, Shared, Denied},
    };
    for (const auto &open : opens) {
        SCOPED_TRACE(open.name);
        if (std::string(open.name) != "createNew")
            writeFile(path, Bytes(10, 1));
        writeFile(replacement, Bytes(3, 2));
        auto file = open.open();
        const FileIdentity identity = file->identity();

        const HANDLE reader = openElsewhere(path, GENERIC_READ);
        EXPECT_EQ(errorOf(reader != INVALID_HANDLE_VALUE), open.read);
        if (reader != INVALID_HANDLE_VALUE)
            ::CloseHandle(reader);
        const HANDLE writer = openElsewhere(path, FILE_APPEND_DATA);
        EXPECT_EQ(errorOf(writer != INVALID_HANDLE_VALUE), open.write);
        if (writer != INVALID_HANDLE_VALUE)
            ::CloseHandle(writer);
        const bool wasMoved = ::MoveFileA(path.c_str(), moved.c_str());
        EXPECT_EQ(errorOf(wasMoved), open.move);
        if (wasMoved) {
            EXPECT_TRUE(::MoveFileA(moved.c_str(), path.c_str())) << ::GetLastError();
        }
        EXPECT_EQ(
            errorOf(::MoveFileExA(replacement.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)),
            open.replace);
        // Which file it is can be asked whoever holds it.
        EXPECT_EQ(fileSystem.identityOf(path), identity);
        EXPECT_EQ(file->identity(), identity);

        file->close();
        EXPECT_TRUE(fileSystem.remove(path));
        fileSystem.remove(dir.file("second"));
    }
}

// The look for other programs' handles: any handle of another program that reads or writes,
// whatever it shares, keeps a held log from being exclusive; one of this process that is not the
// log's own does too, and a look at a file's attributes does not. The log's own reading handle
// does not, and reading goes on where it was once the access ends. Readers that come while it
// is exclusive get in and end nothing; the next look sees them.
TEST_F(Win32FileSystemTest, ExclusiveOnlyWhenNoOtherHandleIsOpen) {
    const std::string path = dir.file("a.log");
    writeFile(path, Bytes{1, 2, 3, 4, 5, 6});
    auto log = fileSystem.openLog(path);
    Bytes part(2);
    log->read(part);

    const struct {
        const char *name;
        DWORD rights; // 0 for a check (openForReading)
        ExclusiveAccess answer;
    } others[] = {
        {"a viewer sharing everything", GENERIC_READ, ExclusiveAccess::OpenElsewhere},
        {"a look at its attributes", FILE_READ_ATTRIBUTES, ExclusiveAccess::Granted},
        {"a check", 0, ExclusiveAccess::OpenElsewhere},
    };
    for (const auto &other : others) {
        SCOPED_TRACE(other.name);
        std::unique_ptr<File> check;
        HANDLE handle = INVALID_HANDLE_VALUE;
        if (other.rights == 0) {
            check = fileSystem.openForReading(path);
        } else {
            handle = openElsewhere(path, other.rights);
            ASSERT_NE(handle, INVALID_HANDLE_VALUE) << ::GetLastError();
        }
        EXPECT_EQ(log->beginExclusive(), other.answer);
        EXPECT_TRUE(log->endExclusive());
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }

    ASSERT_EQ(log->beginExclusive(), ExclusiveAccess::Granted);
    EXPECT_EQ(log->beginExclusive(), ExclusiveAccess::Granted); // asked twice, granted once
    {
        auto reader = fileSystem.openForReading(path);
        Bytes all(6);
        reader->read(all);
        EXPECT_EQ(all, (Bytes{1, 2, 3, 4, 5, 6}));
        EXPECT_FALSE(log->exclusiveWanted());
        const HANDLE writer = openElsewhere(path, FILE_APPEND_DATA);
        EXPECT_EQ(errorOf(writer != INVALID_HANDLE_VALUE), DWORD{ERROR_SHARING_VIOLATION});
        if (writer != INVALID_HANDLE_VALUE)
            ::CloseHandle(writer);
        EXPECT_TRUE(log->endExclusive());
        EXPECT_EQ(log->position(), 2u);
        log->read(part);
        EXPECT_EQ(part, (Bytes{3, 4}));
        EXPECT_EQ(log->beginExclusive(), ExclusiveAccess::OpenElsewhere);
        EXPECT_TRUE(log->endExclusive());
        // Files that are not held logs cannot tell.
        EXPECT_EQ(reader->beginExclusive(), ExclusiveAccess::NotSupported);
    }
    EXPECT_EQ(log->beginExclusive(), ExclusiveAccess::Granted);
}

// A move through the handle names the file exactly as asked, up to the longest path the 8-bit
// calls take, and a held log stays held under its new name.
TEST_F(Win32FileSystemTest, MoveByHandleKeepsTheNameExactly) {
    const std::string from = dir.file("a.log");
    const std::string folder = dir.file("");
    ASSERT_LT(folder.size(), Win32FileSystem::MaxPathLength);
    for (const std::size_t length :
         {std::size_t{1}, std::size_t{7}, Win32FileSystem::MaxPathLength - folder.size()}) {
        SCOPED_TRACE(length);
        const std::string to = folder + std::string(length, 'b');
        writeFile(from, Bytes(4, 6));
        auto log = fileSystem.openLog(from);
        log->moveTo(to);
        EXPECT_EQ(log->path(), to);
        EXPECT_EQ(dir.names(), std::vector<std::string>{std::string(length, 'b')});
        EXPECT_TRUE(fileSystem.isHeld(to));
        log->close();
        EXPECT_EQ(readFile(to), Bytes(4, 6));
        EXPECT_TRUE(fileSystem.remove(to));
    }
}

// The 8-bit calls take MAX_PATH less the terminating zero.
TEST_F(Win32FileSystemTest, PathFitsTheFileNameField) {
    EXPECT_TRUE(fileSystem.pathFits(std::string(259, 'a')));
    EXPECT_FALSE(fileSystem.pathFits(std::string(260, 'a')));
}

} // namespace
} // namespace zentu
