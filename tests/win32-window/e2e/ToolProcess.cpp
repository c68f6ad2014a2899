/*
 * Starts a program in a given folder, keeps its process and thread handles, and ends it with the
 * object. Both constructors go through start(), which fills m_process or throws; after a throw the
 * destructor does not run, and there are no handles to close. Waiting and polling both rest on the
 * process handle, which becomes signalled when the process ends.
 */
#include "ToolProcess.h"

#include <cstdlib>
#include <stdexcept>

namespace zentu::e2e {

std::string ToolProcess::programPath() {
    if (const char *path = std::getenv("ZENTU_WINDOW_TOOL"); path && *path)
        return path;
    char self[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    // A path that fills the buffer was cut short, so it counts as no path at all.
    std::string folder(self, length < sizeof self ? length : 0);
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole string
    // goes and the bare program name is left.
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + "ConvertFromZentu.exe";
}

ToolProcess::ToolProcess(const std::string &folder, std::optional<WORD> showCommand) {
    start(folder, programPath(), showCommand);
}

ToolProcess::ToolProcess(const std::string &folder, const std::string &program) {
    // A relative program path is looked up from the starting program's current folder.
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof previous, previous);
    SetCurrentDirectoryA(folder.c_str());
    try {
        start(folder, program, std::nullopt);
    } catch (...) {
        // The current folder belongs to the whole test process, so it is put back on failure too.
        SetCurrentDirectoryA(previous);
        throw;
    }
    SetCurrentDirectoryA(previous);
}

void ToolProcess::start(const std::string &folder, const std::string &program,
                        std::optional<WORD> showCommand) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (showCommand) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = *showCommand;
    }
    // The quotes keep a path with blanks together as the program's first argument.
    std::string commandLine(1, '"');
    commandLine.append(program).push_back('"');
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &m_process))
        throw std::runtime_error("cannot start " + program + ": error " +
                                 std::to_string(GetLastError()));
}

ToolProcess::~ToolProcess() {
    if (running()) {
        TerminateProcess(m_process.hProcess, 1);
        // TerminateProcess only begins the ending, so this waits up to ten seconds for it to
        // finish.
        WaitForSingleObject(m_process.hProcess, 10000);
    }
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
}

std::optional<DWORD> ToolProcess::waitForExit(DWORD timeoutMs) {
    if (WaitForSingleObject(m_process.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    return code;
}

bool ToolProcess::running() const {
    return WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT;
}

} // namespace zentu::e2e
