// The Win32 calls that each step of the file layer makes, seen through the table they go
// through: Wine shows neither a write-through nor a folder's flush on its disk, so the flags and
// handles of the calls are what is tested.

#include "win32/Win32Calls.h"

#include "EInOutError.h"
#include "IoErrorCodeOf.h"
#include "LogFixtures.h"
#include "NoLinksFileSystem.h"
#include "RunConversion.h"
#include "TempDir.h"
#include "win32/Win32FileSystem.h"
#include "win32/WindowsApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zentu {
namespace {

using test::Bytes;
using test::readFile;
using test::TempDir;
using test::writeFile;

// The calls of the file layer that may change something on the disk, while it lives, one line
// each: the call, the names it acts on (their last part) and its flags. Opens that only read or
// look (no writing, deletion or creation) are left out.
class RecordedCalls {
public:
    explicit RecordedCalls(std::string folder)
        : m_folder(std::move(folder)), m_saved(win32Calls()) {
        current = this;
        Win32Calls &calls = win32Calls();
        calls.createFileA = createFileA;
        calls.moveFileExA = moveFileExA;
        calls.createHardLinkA = createHardLinkA;
        calls.setFileInformationByHandle = setFileInformationByHandle;
        calls.flushFileBuffers = flushFileBuffers;
        calls.deleteFileA = deleteFileA;
    }
    ~RecordedCalls() {
        win32Calls() = m_saved;
        current = nullptr;
    }
    RecordedCalls(const RecordedCalls &) = delete;
    RecordedCalls &operator=(const RecordedCalls &) = delete;

    std::vector<std::string> lines;
    // The handles of the opens recorded, with their flags, and of the held folder.
    std::map<HANDLE, DWORD> openFlags;
    HANDLE folderHandle = INVALID_HANDLE_VALUE;
    // The handles that FlushFileBuffers and a rename by handle were given.
    std::vector<HANDLE> flushed;
    std::vector<HANDLE> renamed;
    // What the next FlushFileBuffers or CreateHardLinkA answers, when not 0: a failure with
    // that error.
    DWORD failFlushWith = 0;
    DWORD failLinkWith = 0;

private:
    static std::string lastPart(const std::string &path) {
        return path.substr(path.find_last_of("\\/") + 1);
    }
    std::string name(const std::string &path) const {
        return path == m_folder ? "FOLDER" : lastPart(path);
    }
    static std::string bits(DWORD value,
                            std::initializer_list<std::pair<DWORD, const char *>> names) {
        std::string text;
        for (const auto &[bit, word] : names) {
            if ((value & bit) == bit)
                text.append(text.empty() ? "" : "|").append(word);
        }
        return text;
    }

    static HANDLE WINAPI createFileA(LPCSTR path, DWORD access, DWORD share,
                                     LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                     HANDLE model) {
        const HANDLE handle =
            current->m_saved.createFileA(path, access, share, security, disposition, flags, model);
        const DWORD error = ::GetLastError();
        constexpr DWORD Changing = GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE;
        if ((access & Changing) != 0 || disposition != OPEN_EXISTING) {
            current->lines.push_back(
                "CreateFileA " + current->name(path) + " " +
                bits(access, {{GENERIC_READ, "READ"},
                              {GENERIC_WRITE, "WRITE"},
                              {FILE_LIST_DIRECTORY, "LIST"},
                              {FILE_ADD_FILE, "ADD_FILE"},
                              {DELETE, "DELETE"}}) +
                " share " +
                bits(share, {{FILE_SHARE_READ, "READ"},
                             {FILE_SHARE_WRITE, "WRITE"},
                             {FILE_SHARE_DELETE, "DELETE"}}) +
                (disposition == CREATE_NEW ? " CREATE_NEW" : "") +
                ((flags & FILE_FLAG_WRITE_THROUGH) != 0 ? " WRITE_THROUGH" : ""));
            if (handle != INVALID_HANDLE_VALUE) {
                current->openFlags[handle] = flags;
                if (std::string(path) == current->m_folder)
                    current->folderHandle = handle;
            }
        }
        ::SetLastError(error);
        return handle;
    }
    static BOOL WINAPI moveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
        current->lines.push_back("MoveFileExA " + current->name(from) + " " + current->name(to) +
                                 " " +
                                 bits(flags, {{MOVEFILE_REPLACE_EXISTING, "REPLACE_EXISTING"},
                                              {MOVEFILE_WRITE_THROUGH, "WRITE_THROUGH"},
                                              {MOVEFILE_COPY_ALLOWED, "COPY_ALLOWED"}}));
        return current->m_saved.moveFileExA(from, to, flags);
    }
    static BOOL WINAPI createHardLinkA(LPCSTR to, LPCSTR from, LPSECURITY_ATTRIBUTES security) {
        current->lines.push_back("CreateHardLinkA " + current->name(from) + " " +
                                 current->name(to));
        if (const DWORD error = current->failLinkWith) {
            ::SetLastError(error);
            return FALSE;
        }
        return current->m_saved.createHardLinkA(to, from, security);
    }
    static BOOL WINAPI setFileInformationByHandle(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind,
                                                  LPVOID information, DWORD size) {
        if (kind == FileRenameInfo) {
            const auto *info = static_cast<const FILE_RENAME_INFO *>(information);
            current->lines.push_back(
                std::string("SetFileInformationByHandle rename") +
                (info->RootDirectory == current->folderHandle ? " in FOLDER" : ""));
            current->renamed.push_back(handle);
        }
        return current->m_saved.setFileInformationByHandle(handle, kind, information, size);
    }
    static BOOL WINAPI flushFileBuffers(HANDLE handle) {
        current->flushed.push_back(handle);
        current->lines.push_back("FlushFileBuffers " + current->nameOfHandle(handle));
        if (const DWORD error = current->failFlushWith) {
            ::SetLastError(error);
            return FALSE;
        }
        return current->m_saved.flushFileBuffers(handle);
    }
    static BOOL WINAPI deleteFileA(LPCSTR path) {
        current->lines.push_back("DeleteFileA " + current->name(path));
        return current->m_saved.deleteFileA(path);
    }

    // The name a handle is open by now, or FOLDER for the held folder's.
    std::string nameOfHandle(HANDLE handle) const {
        if (handle == folderHandle)
            return "FOLDER";
        std::vector<std::byte> storage(sizeof(FILE_NAME_INFO) + MAX_PATH * sizeof(WCHAR));
        auto *info = reinterpret_cast<FILE_NAME_INFO *>(storage.data());
        if (!::GetFileInformationByHandleEx(handle, FileNameInfo, info,
                                            static_cast<DWORD>(storage.size())))
            return "?";
        const std::wstring wide(info->FileName, info->FileNameLength / sizeof(WCHAR));
        return lastPart(std::filesystem::path(wide).string());
    }

    static RecordedCalls *current;
    std::string m_folder;
    Win32Calls m_saved;
};

RecordedCalls *RecordedCalls::current = nullptr;

// The names of lines in the terms of the plans: LOG, LOG.old, and the temporary and spare names
// numbered in the order they first come.
std::vector<std::string> inPlanTerms(const std::vector<std::string> &lines,
                                     const std::string &logName) {
    std::map<std::string, std::string> names{{logName, "LOG"}, {logName + ".old", "LOG.old"}};
    int temporaries = 0;
    int spares = 0;
    std::vector<std::string> result;
    for (const std::string &line : lines) {
        std::string out;
        std::size_t at = 0;
        while (at <= line.size()) {
            const std::size_t end = std::min(line.find(' ', at), line.size());
            std::string word = line.substr(at, end - at);
            if (word.starts_with(logName + ".~") && !names.contains(word)) {
                const bool spare =
                    word.size() == logName.size() + 4 && word[logName.size() + 2] == '-';
                // Built in two steps: GCC 12 at -O3 sees an overlap in the sum that is not there.
                std::string label = spare ? "S" : "T";
                label += std::to_string(spare ? ++spares : ++temporaries);
                names[word] = label;
            }
            if (const auto found = names.find(word); found != names.end())
                word = found->second;
            out.append(out.empty() ? "" : " ").append(word);
            at = end + 1;
        }
        result.push_back(out);
    }
    return result;
}

class Win32CallsTest : public ::testing::Test {
protected:
    TempDir dir;
    Win32FileSystem fileSystem;
    // No blank in its name: the lines of the calls are split at blanks.
    const std::string logPath = dir.file("cq.log");
    const std::string backupPath = logPath + ".old";
    const Bytes log = test::makeLog({test::makeRecord("20m", 14'250'000.0, 1)}, Bytes(7, 0xAB));
};

// A conversion of a log with an older backup, call by call, as the Windows plan takes its steps.
// The names change by MoveFileExA, written through, and by hard links, each followed by a flush
// of the held folder's handle; the held log is opened write-through, and a new file is flushed
// before its name goes to the log.
TEST_F(Win32CallsTest, AConversionMakesTheCallsOfItsPlan) {
    writeFile(logPath, log);
    writeFile(backupPath, Bytes(5, 0xEE));
    RecordedCalls calls(dir.path().string());
    ASSERT_EQ(test::runConversion(logPath, fileSystem).toString(), "All right!");
    EXPECT_EQ(inPlanTerms(calls.lines, "cq.log"),
              (std::vector<std::string>{
                  // The folder, held; the log, held; the folder made durable, the corrected log.
                  "CreateFileA FOLDER LIST|ADD_FILE share READ|WRITE",
                  "CreateFileA LOG WRITE|DELETE share READ WRITE_THROUGH",
                  "FlushFileBuffers FOLDER",
                  "CreateFileA T1 READ|WRITE share READ|DELETE CREATE_NEW",
                  "FlushFileBuffers T1",
                  "FlushFileBuffers LOG",
                  // 1. link the log to L: the log's handle shares deletion from now on.
                  "CreateFileA LOG WRITE|DELETE share READ|DELETE WRITE_THROUGH",
                  "CreateHardLinkA LOG T2",
                  // 2. link the older backup to S; 3. sync the folder.
                  "CreateHardLinkA LOG.old S1",
                  "FlushFileBuffers FOLDER",
                  // 5. replace LOG.old by L; 6. sync the folder.
                  "MoveFileExA T2 LOG.old REPLACE_EXISTING|WRITE_THROUGH",
                  "FlushFileBuffers FOLDER",
                  // 9. replace LOG by C; 10. sync the folder.
                  "MoveFileExA T1 LOG REPLACE_EXISTING|WRITE_THROUGH",
                  "FlushFileBuffers FOLDER",
                  // 14. remove S; 15. sync the folder.
                  "DeleteFileA S1",
                  "FlushFileBuffers FOLDER",
              }));
    EXPECT_EQ(readFile(backupPath), log);
}

// Whatever the plan, every move and replacement is written through, a move by a handle goes
// by a handle opened write-through, relative to the held folder, and every flush of a folder
// is one of the held folder's own handle.
TEST_F(Win32CallsTest, EveryMoveIsWrittenThroughAndEverySyncFlushesTheHeldFolder) {
    test::NoLinksFileSystem noLinks(fileSystem);
    const struct {
        const char *name;
        FileSystem &fileSystem;
    } plans[] = {{"hard links", fileSystem}, {"no hard links", noLinks}};
    for (const auto &plan : plans) {
        for (const bool olderBackup : {false, true}) {
            SCOPED_TRACE(std::string(plan.name) + (olderBackup ? ", older backup" : ""));
            writeFile(logPath, log);
            if (olderBackup)
                writeFile(backupPath, Bytes(5, 0xEE));
            else
                std::filesystem::remove(backupPath);
            RecordedCalls calls(dir.path().string());
            ASSERT_EQ(test::runConversion(logPath, plan.fileSystem).toString(), "All right!");
            int moves = 0;
            int folderFlushes = 0;
            for (const std::string &line : calls.lines) {
                if (line.starts_with("MoveFileExA ")) {
                    ++moves;
                    EXPECT_TRUE(line.ends_with("WRITE_THROUGH")) << line;
                }
                if (line.starts_with("SetFileInformationByHandle "))
                    ++moves;
                folderFlushes += line == "FlushFileBuffers FOLDER" ? 1 : 0;
            }
            EXPECT_GT(moves, 0);
            EXPECT_GE(folderFlushes, 3);
            for (const HANDLE handle : calls.renamed) {
                ASSERT_TRUE(calls.openFlags.contains(handle));
                EXPECT_NE(calls.openFlags[handle] & FILE_FLAG_WRITE_THROUGH, 0u);
            }
            EXPECT_EQ(calls.renamed.empty(), std::string(plan.name) == "hard links");
            EXPECT_EQ(readFile(backupPath), log);
        }
    }
}

// sync() flushes the held folder by its own handle, one of that folder opened for adding
// names, as FlushFileBuffers asks. A file system without such a flush has nothing to do; any
// other refusal is a failure with the system's code.
TEST_F(Win32CallsTest, SyncFlushesTheHeldFoldersHandle) {
    const std::unique_ptr<Folder> folder = fileSystem.holdFolderOf(dir.file("a.log"));
    RecordedCalls calls(dir.path().string());
    folder->sync();
    ASSERT_EQ(calls.flushed.size(), 1u);
    BY_HANDLE_FILE_INFORMATION info{};
    ASSERT_TRUE(::GetFileInformationByHandle(calls.flushed.front(), &info));
    EXPECT_NE(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ((FileIdentity{info.dwVolumeSerialNumber,
                            (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow}),
              fileSystem.identityOf(dir.path().string()));

    const struct {
        DWORD error;
        int code; // 0: nothing to do
    } refusals[] = {
        {ERROR_INVALID_FUNCTION, 0},
        {ERROR_NOT_SUPPORTED, 0},
        {ERROR_ACCESS_DENIED, 5},
        {ERROR_IO_DEVICE, 1117},
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.error);
        calls.failFlushWith = refusal.error;
        EXPECT_EQ(test::ioErrorCodeOf([&] { folder->sync(); }), refusal.code);
    }
    EXPECT_EQ(calls.flushed, std::vector<HANDLE>(5, calls.flushed.front()));
}

// A hard link refused because the file system has none tells the caller to do without (code
// 50); a file with as many names as it may have is the system's own code, 1142, and fails the
// conversion with the log as it was.
TEST_F(Win32CallsTest, TooManyLinksIsItsOwnCode) {
    writeFile(logPath, log);
    const std::unique_ptr<Folder> folder = fileSystem.holdFolderOf(logPath);
    RecordedCalls calls(dir.path().string());
    const struct {
        DWORD error;
        int code;
    } refusals[] = {
        {ERROR_TOO_MANY_LINKS, 1142},
        {ERROR_NOT_SUPPORTED, 50},
        {ERROR_INVALID_FUNCTION, 50},
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.error);
        calls.failLinkWith = refusal.error;
        EXPECT_EQ(test::ioErrorCodeOf([&] { folder->link(logPath, dir.file("second")); }),
                  refusal.code);
        EXPECT_EQ(
            test::ioErrorCodeOf([&] { folder->openLog(logPath)->linkTo(dir.file("second")); }),
            refusal.code);
    }
    calls.failLinkWith = ERROR_TOO_MANY_LINKS;
    EXPECT_EQ(test::runConversion(logPath, fileSystem).toString(),
              "EInOutError 1142: I/O error 1142");
    EXPECT_EQ(readFile(logPath), log);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"cq.log"});
}

} // namespace
} // namespace zentu
