#include "CorrectLogFile.h"
#include "EInOutError.h"
#include "ForwardingFile.h"
#include "ForwardingFileSystem.h"
#include "LogFixtures.h"
#include "TempDir.h"
#include "win32/Win32FileSystem.h"
#include "win32/WindowsApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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

// A program that has the log open for writing, or that shares no writing or no deletion, may be
// writing it: the conversion is refused before anything is touched.
TEST_F(CorrectLogFileWin32Test, LogHeldOpenByAnotherProgramIsASharingViolation) {
    const struct {
        DWORD access;
        DWORD share;
    } holders[] = {
        {GENERIC_READ, 0},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE},
        {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
        {FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
    };
    for (const auto &holder : holders) {
        SCOPED_TRACE(testing::Message() << holder.access << " " << holder.share);
        const HANDLE handle = ::CreateFileA(logPath.c_str(), holder.access, holder.share, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        const std::string failure = convert(logPath, shown, fileSystem);
        ::CloseHandle(handle);
        EXPECT_EQ(failure, "I/O error 32");
        EXPECT_EQ(readFile(logPath), log);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"a b.log"});
    }
    EXPECT_TRUE(shown.empty());
}

// What a logger sees while the log is converted: its open for writing fails with a sharing
// violation, whatever it shares, until the conversion ends; reading it stays possible.
TEST_F(CorrectLogFileWin32Test, ALoggerCannotOpenTheLogForWritingDuringAConversion) {
    class Watching final : public test::ForwardingFileSystem {
    public:
        Watching(FileSystem &real, std::string log)
            : ForwardingFileSystem(real), m_log(std::move(log)),
              m_logIdentity(real.identityOf(m_log)) {}
        void syncFolder(const std::string &path) override {
            // Once the corrected log has replaced the log, the conversion is over.
            if (identityOf(m_log) != m_logIdentity) {
                ForwardingFileSystem::syncFolder(path);
                return;
            }
            const HANDLE writer =
                ::CreateFileA(m_log.c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            errors.push_back(writer == INVALID_HANDLE_VALUE ? ::GetLastError() : 0);
            if (writer != INVALID_HANDLE_VALUE)
                ::CloseHandle(writer);
            ForwardingFileSystem::syncFolder(path);
        }
        std::vector<DWORD> errors;

    private:
        std::string m_log;
        std::optional<FileIdentity> m_logIdentity;
    };
    Watching watching(fileSystem, logPath);
    EXPECT_EQ(convert(logPath, shown, watching), "");
    EXPECT_EQ(shown, std::vector<std::string>{"All right!"});
    ASSERT_FALSE(watching.errors.empty());
    for (const DWORD error : watching.errors)
        EXPECT_EQ(error, DWORD{ERROR_SHARING_VIOLATION});
    // Once the conversion has ended, the logger writes again.
    const HANDLE after = ::CreateFileA(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(after, INVALID_HANDLE_VALUE);
    ::CloseHandle(after);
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
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a b.log", "a b.log.old"}));
    EXPECT_TRUE(shown.empty());
}

// The log is moved through its handle, which takes the name in UTF-16: a name outside ASCII
// must come out as the backup's 8-bit name, not as another one.
TEST_F(CorrectLogFileWin32Test, NameOutsideAsciiKeepsItsBackupName) {
    // "café" in the ANSI code page, whichever it is.
    const wchar_t wide[] = L"caf\u00e9.log";
    char name[32] = {};
    BOOL lost = FALSE;
    if (::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, name, sizeof name, nullptr,
                              &lost) == 0 ||
        lost)
        GTEST_SKIP() << "the ANSI code page has no e with acute accent";
    const std::string path = dir.file(name);
    writeFile(path, log);
    EXPECT_EQ(convert(path, shown, fileSystem), "");
    EXPECT_EQ(shown, std::vector<std::string>{"All right!"});
    EXPECT_EQ(readFile(path + ".old"), log);
    EXPECT_EQ(readFile(path).size(), 3 * LogRecordSize);
    // The fixture's log, and this one with its backup under the name asked for: nothing else.
    EXPECT_EQ(dir.names().size(), 3u);
}

// A hard link is one file under two names. Windows keeps the name of an open file until it is
// closed, so the second name cannot go first: the log is refused and nothing is touched.
TEST_F(CorrectLogFileWin32Test, LogHardLinkedToItsBackupIsRefused) {
    ASSERT_TRUE(::CreateHardLinkA(backupPath.c_str(), logPath.c_str(), nullptr))
        << ::GetLastError();
    EXPECT_EQ(convert(logPath, shown, fileSystem),
              "The log and its backup " + backupPath + " are one file");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(readFile(logPath), log);
    EXPECT_EQ(readFile(backupPath), log);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a b.log", "a b.log.old"}));
}

// The system's file layer with one call made to fail: the creation of a file, or its Nth write.
class FailingFileSystem final : public test::ForwardingFileSystem {
public:
    explicit FailingFileSystem(FileSystem &real) : ForwardingFileSystem(real) {}

    bool failCreate = false;
    int failWriteAt = 0; // 1 for the first write; 0 for none

    std::unique_ptr<File> createNew(const std::string &path) override {
        if (failCreate)
            throw EInOutError(ERROR_DISK_FULL);
        return std::make_unique<FailingFile>(ForwardingFileSystem::createNew(path), failWriteAt);
    }

private:
    class FailingFile final : public test::ForwardingFile {
    public:
        FailingFile(std::unique_ptr<File> real, int failWriteAt)
            : ForwardingFile(std::move(real)), m_writesLeft(failWriteAt) {}

        void write(std::span<const std::uint8_t> buffer) override {
            if (--m_writesLeft == 0)
                throw EInOutError(101);
            ForwardingFile::write(buffer);
        }

    private:
        int m_writesLeft;
    };
};

// The log is held without delete sharing all along; the partial corrected log goes.
TEST_F(CorrectLogFileWin32Test, FailedCopyLeavesTheLogAndNoTemporaryFile) {
    FailingFileSystem failing(fileSystem);
    failing.failWriteAt = 2;
    EXPECT_EQ(convert(logPath, shown, failing), "");
    EXPECT_EQ(shown, std::vector<std::string>{"Error!"});
    EXPECT_EQ(readFile(logPath), log);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a b.log"});
}

TEST_F(CorrectLogFileWin32Test, FailedCreationTouchesNothing) {
    FailingFileSystem failing(fileSystem);
    failing.failCreate = true;
    EXPECT_EQ(convert(logPath, shown, failing), "I/O error 112");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(readFile(logPath), log);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a b.log"});
}

TEST_F(CorrectLogFileWin32Test, ConvertsAndKeepsTheLogAsBackup) {
    EXPECT_EQ(convert(logPath, shown, fileSystem), "");
    EXPECT_EQ(shown, std::vector<std::string>{"All right!"});
    EXPECT_EQ(readFile(backupPath), log);
    Bytes corrected = test::makeLog({test::makeRecord("20m", 14'250'000.0, 1),
                                     test::makeRecord("80m", 3'700'000.0, 2),
                                     test::makeRecord("6m", 50'100'000.0, 3)});
    test::setFrequencyBytes(corrected, 0, test::edgeBytesOf("20m"));
    test::setFrequencyBytes(corrected, 1, test::edgeBytesOf("80m"));
    EXPECT_EQ(readFile(logPath), corrected);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a b.log", "a b.log.old"}));
}

} // namespace
} // namespace zentu
