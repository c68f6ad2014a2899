// Runs the built companion as a Windows process: a console event during a copy, and the
// console's code page for the names it prints.
#include "ConsoleCodePage.h"
#include "SampleLog.h"
#include "TempDir.h"
#include "win32/Win32ErrorCode.h"
#include "win32/WindowsApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

namespace zentu {
namespace {

namespace fs = std::filesystem;

bool sameBytes(const fs::path &a, const fs::path &b) {
    std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
    if (!left || !right || fs::file_size(a) != fs::file_size(b))
        return false;
    return std::equal(std::istreambuf_iterator<char>(left), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(right));
}

TEST(ProgramWin32Test, NamesAreWrittenInTheConsolesCodePage) {
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the case is written for the ANSI code page 1252, not " << ::GetACP();
    EXPECT_EQ(consoleText("M\xFCller.log: All right!\n", 850), "M\x81ller.log: All right!\n");
    EXPECT_EQ(consoleText("M\xFCller.log", 437), "M\x81ller.log");
    EXPECT_EQ(consoleText("M\xFCller.log", 1252), "M\xFCller.log");
    // A letter the console lacks is replaced, never dropped.
    EXPECT_EQ(consoleText("\x80 5", 437).size(), 3u);
}

// A name with a letter outside the ANSI code page names that file alone: never the file that a
// look-alike spelling names ("Omega.log" for "Ωmega.log"). Neither is touched.
TEST(ProgramWin32Test, NameOutsideTheCodePageIsRefusedAndTouchesNothing) {
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the case is written for the ANSI code page 1252, not " << ::GetACP();
    test::TempDir dir;
    const test::TempDir store;
    const std::string original = store.file("original.log");
    sample::writeSampleLog(original, 3, 1, false);
    const fs::path omega = dir.path() / L"\u03A9mega.log";
    const fs::path lookAlike = dir.path() / "Omega.log";
    fs::copy_file(original, omega);
    fs::copy_file(original, lookAlike);
    const fs::path out = store.path() / "out.txt";
    const fs::path err = store.path() / "err.txt";

    // cmd.exe hands the command line on in UTF-16; it strips the outer quotes.
    const std::wstring command = L"\"cd /d \"" + dir.path().wstring() + L"\" && \"" +
                                 fs::path(ZENTU_PROGRAM).wstring() +
                                 L"\" \u03A9mega.log --check \u03A9mega.log >\"" + out.wstring() +
                                 L"\" 2>\"" + err.wstring() + L"\"\"";
    EXPECT_EQ(::_wsystem(command.c_str()), 1);

    std::ifstream errors(err, std::ios::binary);
    std::string told((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    // With Windows' words, like every other name the system cannot take.
    const std::string refused =
        "?mega.log: I/O error 123 (" + systemWordsFor(ERROR_INVALID_NAME) + ").\r\n";
    ASSERT_NE(systemWordsFor(ERROR_INVALID_NAME), "");
    EXPECT_EQ(told, refused + refused);
    EXPECT_EQ(fs::file_size(out), 0u);
    EXPECT_TRUE(sameBytes(omega, original));
    EXPECT_TRUE(sameBytes(lookAlike, original));
    std::vector<fs::path> names;
    for (const auto &entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<fs::path>{L"Omega.log", L"\u03A9mega.log"}));
}

// Ctrl+Break sent to the companion's process group while it copies a log: the log is put back,
// no temporary file stays, the next log is not begun, and the process ends as the system's own
// handler would end it. The companion gets a console of its own, which this test attaches to
// in order to send the event there; a system that cannot send it skips the case.
TEST(ProgramWin32Test, CtrlBreakDuringTheCopyPutsTheLogBack) {
    test::TempDir dir;
    constexpr std::uint64_t Records = 20'000'000 / sample::RecordSize;
    const fs::path log = dir.path() / "big.log";
    const fs::path next = dir.path() / "next.log";
    const test::TempDir store;
    const std::string original = store.file("original.log");
    sample::writeSampleLog(original, Records, 7, false);
    fs::copy_file(original, log);
    sample::writeSampleLog(next.string(), 3, 0, false);
    const auto nextSize = fs::file_size(next);

    std::string command = "\"" ZENTU_PROGRAM "\" big.log next.log";
    const std::string folder = dir.path().string();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE,
                                 CREATE_NEW_PROCESS_GROUP | CREATE_NEW_CONSOLE, nullptr,
                                 folder.c_str(), &startup, &process));
    ::CloseHandle(process.hThread);

    const auto temporary = [&]() -> std::optional<fs::path> {
        for (const auto &entry : fs::directory_iterator(dir.path())) {
            if (entry.path().filename().string().rfind("big.log.~", 0) == 0)
                return entry.path();
        }
        return std::nullopt;
    };
    bool sent = false;
    DWORD sendError = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!sent && sendError == 0 && ::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT &&
           std::chrono::steady_clock::now() < deadline) {
        std::error_code ignored;
        const auto copy = temporary();
        if (!copy || fs::file_size(*copy, ignored) < Records * sample::RecordSize / 4 || ignored) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // The event reaches every process of the console's group; this one lets it pass.
        ::SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
        ::FreeConsole();
        if (::AttachConsole(process.dwProcessId) &&
            ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId))
            sent = true;
        else
            sendError = ::GetLastError();
    }
    if (!sent)
        ::TerminateProcess(process.hProcess, 1);
    ::WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    if (sendError != 0)
        GTEST_SKIP() << "no console event can be sent here (error " << sendError << ")";
    ASSERT_TRUE(sent) << "the copy ended before the event could be sent";

    EXPECT_EQ(status, static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
    EXPECT_TRUE(sameBytes(log, original));
    EXPECT_FALSE(fs::exists(dir.path() / "big.log.old"));
    EXPECT_FALSE(temporary());
    EXPECT_EQ(fs::file_size(next), nextSize);
    EXPECT_FALSE(fs::exists(dir.path() / "next.log.old"));
}

} // namespace
} // namespace zentu
