#pragma once

#include "win32/WindowsApi.h"

#include <optional>
#include <string>

namespace zentu::e2e {

// The window tool ConvertFromZentu.exe, started as the shell starts it, in a folder of the
// test's; killed when the object goes, should it still run.
class ToolProcess {
public:
    // The program: the environment's ZENTU_WINDOW_TOOL, else ConvertFromZentu.exe beside the
    // test program.
    static std::string programPath();

    // Starts the tool in folder; with a show command (nCmdShow: SW_SHOWMAXIMIZED, ...) as a
    // shortcut's "Run" setting gives it, without one as a plain start does. Throws
    // std::runtime_error when it cannot start.
    explicit ToolProcess(const std::string &folder, std::optional<WORD> showCommand = {});
    // Starts program (a path relative to folder, say) in folder, as a plain start does.
    ToolProcess(const std::string &folder, const std::string &program);
    ~ToolProcess();
    ToolProcess(const ToolProcess &) = delete;
    ToolProcess &operator=(const ToolProcess &) = delete;

    // Waits up to timeoutMs for the tool to end; its exit code, or nothing when it still runs.
    std::optional<DWORD> waitForExit(DWORD timeoutMs);
    bool running() const;

private:
    void start(const std::string &folder, const std::string &program,
               std::optional<WORD> showCommand);

    PROCESS_INFORMATION m_process{};
};

} // namespace zentu::e2e
