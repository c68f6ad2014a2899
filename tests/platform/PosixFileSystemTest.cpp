#include "posix/PosixFileSystem.h"

#include "EInOutError.h"
#include "IoErrorCodeOf.h"
#include "LogFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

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

TEST_F(PosixFileSystemTest, ExistenceTestsTellFilesFromFolders) {
    writeFile(dir.file("file"), Bytes(3, 1));
    fs::create_directory(dir.file("folder"));
    fs::create_symlink(dir.file("missing"), dir.file("dangling"));

    EXPECT_TRUE(fileSystem.fileExists(dir.file("file")));
    EXPECT_FALSE(fileSystem.fileExists(dir.file("folder")));
    EXPECT_FALSE(fileSystem.fileExists(dir.file("missing")));
    EXPECT_FALSE(fileSystem.fileExists(dir.file("dangling")));
    EXPECT_TRUE(fileSystem.directoryExists(dir.file("folder")));
    EXPECT_FALSE(fileSystem.directoryExists(dir.file("file")));
    EXPECT_FALSE(fileSystem.directoryExists(dir.file("missing")));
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

    EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.openExisting(dir.file("missing")); }), 2);
    EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.openExisting(dir.file("file") + "/below"); }),
              3);
    EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.openExisting(dir.file("folder")); }), 5);
    EXPECT_EQ(test::ioErrorCodeOf([&] { fileSystem.create(dir.file("missing") + "/new"); }), 2);
}

TEST_F(PosixFileSystemTest, ReadsWritesAndReportsAShortRead) {
    const std::string path = dir.file("file");
    auto file = fileSystem.create(path);
    const Bytes data{1, 2, 3, 4, 5};
    file->write(data);
    EXPECT_EQ(file->position(), 5u);
    EXPECT_EQ(file->size(), 5u);
    file->flush();
    file->close();
    EXPECT_EQ(readFile(path), data);

    auto reader = fileSystem.openExisting(path);
    Bytes part(3);
    reader->read(part);
    EXPECT_EQ(part, (Bytes{1, 2, 3}));
    EXPECT_EQ(reader->position(), 3u);
    EXPECT_EQ(test::ioErrorCodeOf([&] { reader->read(part); }), 100);
    reader->close();
}

TEST_F(PosixFileSystemTest, CreateReplacesAndCloseTwiceIsHarmless) {
    const std::string path = dir.file("file");
    writeFile(path, Bytes(400, 6));
    auto file = fileSystem.create(path);
    EXPECT_EQ(file->size(), 0u);
    file->close();
    EXPECT_EQ(test::ioErrorCodeOf([&] { file->close(); }), 0);
    EXPECT_TRUE(readFile(path).empty());
}

} // namespace
} // namespace zentu
