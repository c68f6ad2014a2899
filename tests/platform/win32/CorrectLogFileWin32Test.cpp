#include "CorrectLogFile.h"
#include "EInOutError.h"
#include "ForwardingFileSystem.h"
#include "ForwardingFolder.h"
#include "IoErrorCodeOf.h"
#include "LogCheck.h"
#include "LogFixtures.h"
#include "RunConversion.h"
#include "TempDir.h"
#include "win32/Win32FileSystem.h"
#include "win32/WindowsApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace zentu {
namespace {

using test::Bytes;
using test::readFile;
using test::runConversion;
using test::TempDir;
using test::writeFile;

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openElsewhere(const std::string &path, DWORD access, DWORD share) {
    return ::CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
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
};

// Another program that has the log open may be writing it, or keeps its name from going to the
// corrected log, whatever it shares (a viewer shares everything): the conversion is refused
// with a sharing violation before anything is touched.
TEST_F(CorrectLogFileWin32Test, LogHeldOpenByAnotherProgramIsASharingViolation) {
    const struct {
        DWORD access;
        DWORD share;
    } holders[] = {
        {GENERIC_READ, 0},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE},
        {GENERIC_READ, ShareAll},
        {GENERIC_WRITE, ShareAll},
        {FILE_APPEND_DATA, ShareAll},
    };
    for (const auto &holder : holders) {
        SCOPED_TRACE(testing::Message() << holder.access << " " << holder.share);
        const HANDLE handle = openElsewhere(logPath, holder.access, holder.share);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        const test::Conversion conversion = runConversion(logPath, fileSystem);
        ::CloseHandle(handle);
        EXPECT_EQ(conversion.toString(), "EInOutError 32: I/O error 32");
        EXPECT_EQ(readFile(logPath), log);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"a b.log"});
    }
}

// The system's file layer, which lets a test act as another program right before a move
// ("replace", with its target) or before the folder is made durable ("sync", with the folder).
class Acting final : public test::ForwardingFileSystem {
public:
    using Act = std::function<void(const std::string &operation, const std::string &path)>;
    Acting(FileSystem &real, Act act)
        : ForwardingFileSystem(real,
                               [this](std::unique_ptr<Folder> folder) {
                                   return std::make_unique<ActingFolder>(std::move(folder), m_act);
                               }),
          m_act(std::move(act)) {}

private:
    class ActingFolder final : public test::ForwardingFolder {
    public:
        ActingFolder(std::unique_ptr<Folder> folder, const Act &act)
            : ForwardingFolder(std::move(folder)), m_act(act) {}
        void replace(const std::string &from, const std::string &to) override {
            m_act("replace", to);
            ForwardingFolder::replace(from, to);
        }
        void sync() override {
            m_act("sync", path());
            ForwardingFolder::sync();
        }

    private:
        const Act &m_act;
    };

    Act m_act;
};

// A viewer that opens the log while it is copied, and keeps it open, is found before the
// moves: a sharing violation, and nothing is changed.
TEST_F(CorrectLogFileWin32Test, AViewerOpeningTheLogDuringTheCopyIsASharingViolation) {
    HANDLE viewer = INVALID_HANDLE_VALUE;
    Acting opening(fileSystem, [&](const std::string &, const std::string &) {
        if (viewer == INVALID_HANDLE_VALUE)
            viewer = openElsewhere(logPath, GENERIC_READ, ShareAll);
    });
    const test::Conversion conversion = runConversion(logPath, opening);
    ASSERT_NE(viewer, INVALID_HANDLE_VALUE) << ::GetLastError();
    ::CloseHandle(viewer);
    EXPECT_EQ(conversion.toString(), "EInOutError 32: I/O error 32");
    EXPECT_EQ(readFile(logPath), log);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a b.log"});
}

// While its names change, a reader that opens the log gets in, and a logger that opens it for
// writing is refused with a sharing violation; the conversion goes on, and does not start
// again for the reader. A reader that still has the log open when its name is to go to the
// corrected log is waited for.
TEST_F(CorrectLogFileWin32Test, AReaderOpeningTheLogDuringTheMovesGetsInAndAWriterIsRefused) {
    for (const bool readerStays : {false, true}) {
        SCOPED_TRACE(readerStays ? "the reader stays a moment" : "the reader closes at once");
        writeFile(logPath, log);
        writeFile(backupPath, Bytes(5, 0xEE));
        std::vector<DWORD> refusals;
        int moves = 0;
        std::thread closing;
        Acting opening(fileSystem, [&](const std::string &operation, const std::string &to) {
            moves += operation == "replace" ? 1 : 0;
            if (operation != "replace" || to != backupPath)
                return;
            for (const DWORD access : {DWORD{GENERIC_READ}, DWORD{FILE_APPEND_DATA}}) {
                const HANDLE other = openElsewhere(logPath, access, ShareAll);
                refusals.push_back(other == INVALID_HANDLE_VALUE ? ::GetLastError() : 0);
                if (other == INVALID_HANDLE_VALUE)
                    continue;
                if (access == GENERIC_READ && readerStays) {
                    closing = std::thread([other] {
                        ::Sleep(50);
                        ::CloseHandle(other);
                    });
                } else {
                    ::CloseHandle(other);
                }
            }
        });
        const std::string outcome = runConversion(logPath, opening).toString();
        if (closing.joinable())
            closing.join();
        EXPECT_EQ(outcome, "All right!");
        EXPECT_EQ(refusals, (std::vector<DWORD>{0, ERROR_SHARING_VIOLATION}));
        // Each of the two moves once: no second attempt.
        EXPECT_EQ(moves, 2);
        EXPECT_EQ(readFile(backupPath), log);
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"a b.log", "a b.log.old"}));
    }
}

// Only for its last move is the log closed, as Windows replaces no file that is open: a viewer
// that opens it in that instant keeps its name from the corrected log. That is a sharing
// violation, and the log stays. While the viewer has the log open, the backup path (a second
// name of the log by then) cannot be given back to an older backup either: the message says
// where that is.
TEST_F(CorrectLogFileWin32Test, AViewerOpeningTheLogBeforeTheLastMoveIsASharingViolation) {
    for (const bool olderBackup : {false, true}) {
        SCOPED_TRACE(olderBackup ? "with an older backup" : "without");
        const Bytes older(5, 0xEE);
        if (olderBackup)
            writeFile(backupPath, older);
        HANDLE viewer = INVALID_HANDLE_VALUE;
        Acting late(fileSystem, [&](const std::string &operation, const std::string &to) {
            if (operation == "replace" && to == logPath && viewer == INVALID_HANDLE_VALUE)
                viewer = openElsewhere(logPath, GENERIC_READ, ShareAll);
        });
        const test::Conversion conversion = runConversion(logPath, late);
        ASSERT_NE(viewer, INVALID_HANDLE_VALUE) << ::GetLastError();
        ::CloseHandle(viewer);
        EXPECT_EQ(conversion.errorCode, 32);
        EXPECT_EQ(readFile(logPath), log);
        if (!olderBackup) {
            EXPECT_EQ(conversion.errorMessage, "I/O error 32");
            EXPECT_EQ(dir.names(), std::vector<std::string>{"a b.log"});
            continue;
        }
        const std::string told =
            "I/O error 32. The older backup could not be put back and is now at ";
        ASSERT_TRUE(conversion.errorMessage.starts_with(told)) << conversion.errorMessage;
        EXPECT_EQ(readFile(conversion.errorMessage.substr(told.size())), older);
    }
}

// What a logger sees while the log is converted: its open for writing fails with a sharing
// violation, whatever it shares, until the conversion ends; reading it stays possible.
TEST_F(CorrectLogFileWin32Test, ALoggerCannotOpenTheLogForWritingDuringAConversion) {
    // Before each sync of the folder, a logger tries to open the log for writing, until the
    // corrected log has replaced the log: then the conversion is over.
    std::vector<DWORD> errors;
    const std::optional<FileIdentity> logIdentity = fileSystem.identityOf(logPath);
    Acting watching(fileSystem, [&](const std::string &operation, const std::string &) {
        if (operation != "sync" || fileSystem.identityOf(logPath) != logIdentity)
            return;
        const HANDLE writer = openElsewhere(logPath, FILE_APPEND_DATA, ShareAll);
        errors.push_back(writer == INVALID_HANDLE_VALUE ? ::GetLastError() : 0);
        if (writer != INVALID_HANDLE_VALUE)
            ::CloseHandle(writer);
    });
    EXPECT_EQ(runConversion(logPath, watching).toString(), "All right!");
    ASSERT_FALSE(errors.empty());
    for (const DWORD error : errors)
        EXPECT_EQ(error, DWORD{ERROR_SHARING_VIOLATION});
    // Once the conversion has ended, the logger writes again.
    const HANDLE after = openElsewhere(logPath, FILE_APPEND_DATA, FILE_SHARE_READ);
    EXPECT_NE(after, INVALID_HANDLE_VALUE);
    ::CloseHandle(after);
}

TEST_F(CorrectLogFileWin32Test, QuotedPathIsAnInvalidName) {
    // The field quotes a picked path that holds a blank; the quotes are part of the path.
    EXPECT_EQ(runConversion('"' + logPath + '"', fileSystem).toString(),
              "EInOutError 123: I/O error 123");
    EXPECT_EQ(readFile(logPath), log);
    EXPECT_FALSE(std::filesystem::exists(backupPath));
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
    EXPECT_EQ(runConversion(path, fileSystem).toString(), "All right!");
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
    EXPECT_EQ(runConversion(logPath, fileSystem).toString(),
              "EInOutError 5: The log and its backup " + backupPath + " are one file");
    EXPECT_EQ(readFile(logPath), log);
    EXPECT_EQ(readFile(backupPath), log);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a b.log", "a b.log.old"}));
}

// A DOS device's name is no log, whatever its case, extension, folder or trailing dots and
// blanks: a conversion and a check refuse it as "File access denied" before anything is opened,
// and no message names a device as a backup.
TEST_F(CorrectLogFileWin32Test, ADeviceNameIsRefusedBeforeAnythingIsTouched) {
    for (const char *name : {"CON", "prn", "Aux", "NUL", "nul.log", "NUL .log", "con.", "COM1",
                             "com9.txt", "LPT1", "lpt5.log", "CONIN$", "CONOUT$", "PRN.old"}) {
        for (const bool inFolder : {false, true}) {
            const std::string path = inFolder ? dir.file(name) : std::string(name);
            SCOPED_TRACE(path);
            EXPECT_EQ(runConversion(path, fileSystem).toString(),
                      "EInOutError 5: File access denied");
            EXPECT_EQ(test::ioErrorCodeOf([&] { checkLogFile(path, fileSystem); }), 5);
        }
    }
    EXPECT_EQ(readFile(logPath), log);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a b.log"});
}

// A program that holds the log for its attributes alone (a shell's property handler, a virus
// scanner), sharing whatever it likes, is seen by no look, but keeps the log's names from being
// replaced: the conversion fails with a sharing violation, as for any other program that has the
// log open, not with "File access denied", and the log is as it was. As for a viewer, an older
// backup cannot be given back its name while the log has it too: the message says where it is.
TEST_F(CorrectLogFileWin32Test, AProgramHoldingTheLogsAttributesIsASharingViolation) {
    const Bytes older(5, 0xEE);
    for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ}, ShareAll}) {
        for (const bool olderBackup : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "share " << share << (olderBackup ? ", older backup" : ""));
            TempDir folder;
            const std::string path = folder.file("a b.log");
            writeFile(path, log);
            if (olderBackup)
                writeFile(path + ".old", older);
            const HANDLE holder = openElsewhere(path, FILE_READ_ATTRIBUTES, share);
            ASSERT_NE(holder, INVALID_HANDLE_VALUE) << ::GetLastError();
            const test::Conversion conversion = runConversion(path, fileSystem);
            ::CloseHandle(holder);
            EXPECT_EQ(conversion.errorCode, 32) << conversion.toString();
            EXPECT_EQ(readFile(path), log);
            if (!olderBackup) {
                EXPECT_EQ(conversion.errorMessage, "I/O error 32");
                EXPECT_EQ(folder.names(), std::vector<std::string>{"a b.log"});
                continue;
            }
            const std::string told =
                "I/O error 32. The older backup could not be put back and is now at ";
            ASSERT_TRUE(conversion.errorMessage.starts_with(told)) << conversion.errorMessage;
            EXPECT_EQ(readFile(conversion.errorMessage.substr(told.size())), older);
        }
    }
}

// One that looks at the log's attributes for a moment as its name is to go is waited for.
TEST_F(CorrectLogFileWin32Test, AProgramLookingAtTheLogsAttributesForAMomentIsWaitedFor) {
    std::thread closing;
    Acting looking(fileSystem, [&](const std::string &operation, const std::string &to) {
        if (operation != "replace" || to != logPath || closing.joinable())
            return;
        const HANDLE holder = openElsewhere(logPath, FILE_READ_ATTRIBUTES, 0);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE) << ::GetLastError();
        closing = std::thread([holder] {
            ::Sleep(30);
            ::CloseHandle(holder);
        });
    });
    const std::string outcome = runConversion(logPath, looking).toString();
    ASSERT_TRUE(closing.joinable());
    closing.join();
    EXPECT_EQ(outcome, "All right!");
    EXPECT_EQ(readFile(backupPath), log);
}

} // namespace
} // namespace zentu
