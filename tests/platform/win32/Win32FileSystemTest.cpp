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

// Another program opening the path the way an editor or a log reader does.
HANDLE openElsewhere(const std::string &path, DWORD access) {
    return ::CreateFileA(path.c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Others may read an open file. A held log and a new file may not be written by others (a
// logger's open fails with a sharing violation), but may be moved, so that a conversion can
// replace their names while it holds them; a log that is only read may be written and moved, so
// that a check never stands in a conversion's way.
TEST_F(Win32FileSystemTest, WhatOthersMayDoWithAnOpenFile) {
    const std::string path = dir.file("a.log");
    const struct {
        const char *name;
        std::function<std::unique_ptr<File>()> open;
        bool othersMayWrite;
    } opens[] = {
        {"openLog", [&] { return fileSystem.openLog(path); }, false},
        {"openForReading", [&] { return fileSystem.openForReading(path); }, true},
        {"createNew", [&] { return fileSystem.createNew(path); }, false},
    };
    for (const auto &open : opens) {
        SCOPED_TRACE(open.name);
        if (std::string(open.name) != "createNew")
            writeFile(path, Bytes(10, 1));
        auto file = open.open();
        const HANDLE reader = openElsewhere(path, GENERIC_READ);
        EXPECT_NE(reader, INVALID_HANDLE_VALUE) << ::GetLastError();
        if (reader != INVALID_HANDLE_VALUE)
            ::CloseHandle(reader);
        const HANDLE writer = openElsewhere(path, FILE_APPEND_DATA);
        EXPECT_EQ(writer != INVALID_HANDLE_VALUE, open.othersMayWrite) << ::GetLastError();
        if (writer != INVALID_HANDLE_VALUE)
            ::CloseHandle(writer);
        else
            EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        const std::string moved = dir.file("b.log");
        EXPECT_TRUE(::MoveFileA(path.c_str(), moved.c_str())) << ::GetLastError();
        EXPECT_TRUE(::MoveFileA(moved.c_str(), path.c_str())) << ::GetLastError();
        // Which file it is can be asked whoever holds it.
        EXPECT_EQ(fileSystem.identityOf(path), file->identity());
        file->close();
        EXPECT_TRUE(fileSystem.fileExists(path));
        EXPECT_TRUE(fileSystem.remove(path));
    }
}

// The 8-bit calls take MAX_PATH less the terminating zero.
TEST_F(Win32FileSystemTest, PathFitsTheFileNameField) {
    EXPECT_TRUE(fileSystem.pathFits(std::string(259, 'a')));
    EXPECT_FALSE(fileSystem.pathFits(std::string(260, 'a')));
}

} // namespace
} // namespace zentu
