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
        bool folder;
    };
    // A search would match a.log with every pattern below; none of them is a.log's path.
    const Case cases[] = {
        {"a.log", true, false},  {"folder", false, true}, {"missing.log", false, false},
        {"a.lo?", false, false}, {"*.log", false, false}, {"a*", false, false},
        {"a.lo>", false, false}, {"a<", false, false},    {"\"a.log\"", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileSystem.fileExists(dir.file(c.name)), c.file);
        EXPECT_EQ(fileSystem.directoryExists(dir.file(c.name)), c.folder);
    }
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
        EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.openExisting(dir.file(c.name)); }), c.code);
        EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.openForReading(dir.file(c.name)); }),
                  c.code);
    }
    EXPECT_EQ(
        test::ioErrorCodeOf([&] { fileSystem.rename(dir.file("missing.log"), dir.file("b.log")); }),
        ERROR_FILE_NOT_FOUND);
    const std::string quoted = '"' + dir.file("a.log") + '"';
    EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.openExisting(quoted); }), ERROR_INVALID_NAME);
    EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.create(quoted); }), ERROR_INVALID_NAME);
}

TEST_F(Win32FileSystemTest, WritesAndReadsWholeBuffersAndReportsAShortRead) {
    const std::string path = dir.file("a.log");
    writeFile(path, Bytes(1000, 3));
    const LogRecord first = test::makeRecord("20m", 14'200'000.0, 1);
    const LogRecord second = test::makeRecord("40m", 7'100'000.0, 2);

    auto output = fileSystem.create(path); // replaces the longer file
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

// Another program opening the path the way an editor or a log reader does.
HANDLE openElsewhere(const std::string &path) {
    return ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST_F(Win32FileSystemTest, OpenFilesMayBeReadAndWrittenButNotMovedOrDeletedByOthers) {
    const std::string path = dir.file("a.log");
    writeFile(path, Bytes(10, 1));
    const std::function<std::unique_ptr<File>()> opens[] = {
        [&] { return fileSystem.openExisting(path); },
        [&] { return fileSystem.openForReading(path); },
        [&] { return fileSystem.create(path); },
    };
    for (const auto &open : opens) {
        auto file = open();
        const HANDLE other = openElsewhere(path);
        EXPECT_NE(other, INVALID_HANDLE_VALUE) << ::GetLastError();
        if (other != INVALID_HANDLE_VALUE)
            ::CloseHandle(other);
        EXPECT_FALSE(::MoveFileA(path.c_str(), dir.file("b.log").c_str()));
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_FALSE(fileSystem.remove(path));
        file->close();
        EXPECT_TRUE(fileSystem.fileExists(path));
    }
    EXPECT_TRUE(fileSystem.remove(path));
    EXPECT_FALSE(fileSystem.fileExists(path));
}

} // namespace
} // namespace zentu
