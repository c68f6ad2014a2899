#include "CorrectLogFile.h"
#include "EInOutError.h"
#include "LogFixtures.h"
#include "TempDir.h"
#include "win32/Win32FileSystem.h"
#include "win32/WindowsApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace zentu {
namespace {

using test::Bytes;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Runs a conversion and returns the message of the EInOutError it raised ("" when none); the
// texts it showed go to shown.
std::string convert(const std::string &path, std::vector<std::string> &shown,
                    FileSystem &fileSystem) {
    try {
        CorrectLogFile(
            path, [&](const std::string &text) { shown.push_back(text); }, fileSystem);
    } catch (const EInOutError &error) {
        return error.what();
    }
    return {};
}

class CorrectLogFileWin32Test : public ::testing::Test {
protected:
    CorrectLogFileWin32Test() { writeFile(logPath, log); }

    TempDir dir;
    Win32FileSystem fileSystem;
    const std::string logPath = dir.file("a b.log");
    const std::string backupPath = logPath + ".old";
    const Bytes log = test::makeLog({test::makeRecord("20m", 14'250'000.0, 1),
                                     test::makeRecord("80m", 3'700'000.0, 2),
                                     test::makeRecord("6m", 50'100'000.0, 3)},
                                    Bytes(11, 0xAB));
    std::vector<std::string> shown;
};

TEST_F(CorrectLogFileWin32Test, LogHeldOpenByAnotherProgramIsASharingViolation) {
    // Without delete sharing the log cannot be moved, whatever else the holder shares.
    for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        SCOPED_TRACE(share);
        const HANDLE holder = ::CreateFileA(logPath.c_str(), GENERIC_READ, share, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        const std::string failure = convert(logPath, shown, fileSystem);
        ::CloseHandle(holder);
        EXPECT_EQ(failure, "I/O error 32");
        EXPECT_EQ(readFile(logPath), log);
        EXPECT_FALSE(std::filesystem::exists(backupPath));
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(CorrectLogFileWin32Test, QuotedPathIsAnInvalidName) {
    // The field quotes a picked path that holds a blank; the quotes are part of the path.
    EXPECT_EQ(convert('"' + logPath + '"', shown, fileSystem), "I/O error 123");
    EXPECT_EQ(readFile(logPath), log);
    EXPECT_FALSE(std::filesystem::exists(backupPath));
    EXPECT_TRUE(shown.empty());
}

TEST_F(CorrectLogFileWin32Test, BackupPathThatIsAFolderIsAnExistingTarget) {
    std::filesystem::create_directory(backupPath);
    EXPECT_EQ(convert(logPath, shown, fileSystem), "I/O error 183");
    EXPECT_EQ(readFile(logPath), log);
    EXPECT_TRUE(std::filesystem::is_directory(backupPath));
    EXPECT_TRUE(shown.empty());
}

// The system's file layer with one call made to fail: the creation of a file, or its Nth write.
class FailingFileSystem final : public FileSystem {
public:
    explicit FailingFileSystem(FileSystem &real) : m_real(real) {}

    bool failCreate = false;
    int failWriteAt = 0; // 1 for the first write; 0 for none

    bool fileExists(const std::string &path) override { return m_real.fileExists(path); }
    bool directoryExists(const std::string &path) override { return m_real.directoryExists(path); }
    bool remove(const std::string &path) override { return m_real.remove(path); }
    void rename(const std::string &from, const std::string &to) override {
        m_real.rename(from, to);
    }
    std::unique_ptr<File> openExisting(const std::string &path) override {
        return m_real.openExisting(path);
    }
    std::unique_ptr<File> openForReading(const std::string &path) override {
        return m_real.openForReading(path);
    }
    std::unique_ptr<File> create(const std::string &path) override {
        if (failCreate)
            throw EInOutError(ERROR_DISK_FULL);
        return std::make_unique<FailingFile>(m_real.create(path), failWriteAt);
    }

private:
    class FailingFile final : public File {
    public:
        FailingFile(std::unique_ptr<File> real, int failWriteAt)
            : m_real(std::move(real)), m_writesLeft(failWriteAt) {}

        void read(std::span<std::uint8_t> buffer) override { m_real->read(buffer); }
        void write(std::span<const std::uint8_t> buffer) override {
            if (--m_writesLeft == 0)
                throw EInOutError(101);
            m_real->write(buffer);
        }
        std::uint64_t position() override { return m_real->position(); }
        std::uint64_t size() override { return m_real->size(); }
        void flush() override { m_real->flush(); }
        void close() override { m_real->close(); }

    private:
        std::unique_ptr<File> m_real;
        int m_writesLeft;
    };

    FileSystem &m_real;
};

TEST_F(CorrectLogFileWin32Test,
       FailedCopyPutsTheLogBackThoughTheBackupWasHeldWithoutDeleteSharing) {
    FailingFileSystem failing(fileSystem);
    failing.failWriteAt = 2;
    EXPECT_EQ(convert(logPath, shown, failing), "");
    EXPECT_EQ(shown, std::vector<std::string>{"Error!"});
    EXPECT_EQ(readFile(logPath), log);
    EXPECT_FALSE(std::filesystem::exists(backupPath));
}

TEST_F(CorrectLogFileWin32Test,
       FailedCreationPutsTheLogBackThoughTheBackupWasHeldWithoutDeleteSharing) {
    FailingFileSystem failing(fileSystem);
    failing.failCreate = true;
    EXPECT_EQ(convert(logPath, shown, failing), "I/O error 112");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(readFile(logPath), log);
    EXPECT_FALSE(std::filesystem::exists(backupPath));
}

} // namespace
} // namespace zentu
