/*
 * Runs shell scripts from a Windows process under Wine and brings their output back through a
 * temporary file. The file is opened here by its Windows path, while the shell needs the Unix
 * path, which a function exported by Wine's kernel32 supplies. The file's appearance is the only
 * sign that a script is done; its exit status is not reported.
 */
#include "XDisplay.h"

#include "win32/WindowsApi.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zentu::e2e {

namespace {

using UnixNameOf = char *(__cdecl *)(const WCHAR *);

// Looked up at run time because Windows' own kernel32 does not export it; linking to it would keep
// the program from starting there.
UnixNameOf unixNameOf() {
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    return kernel ? reinterpret_cast<UnixNameOf>(
                        reinterpret_cast<void *>(GetProcAddress(kernel, "wine_get_unix_file_name")))
                  : nullptr;
}

std::optional<std::string> unixPath(const std::filesystem::path &path) {
    const UnixNameOf convert = unixNameOf();
    if (!convert)
        return std::nullopt;
    char *name = convert(path.wstring().c_str());
    if (!name)
        return std::nullopt;
    std::string result(name);
    // Wine allocates the name on the process heap and leaves it to the caller to free.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

} // namespace

bool underWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

std::optional<std::string> runOnX(const std::string &script) {
    if (!underWine())
        return std::nullopt;
    static int runs = 0;
    // The process ID and the counter keep the names of parallel test processes and of successive
    // runs apart.
    const auto output = std::filesystem::temp_directory_path() /
                        ("zentu-x-step-" + std::to_string(GetCurrentProcessId()) + "-" +
                         std::to_string(++runs) + ".txt");
    std::error_code ignored;
    // A leftover file of this name would be taken for the new script's output.
    std::filesystem::remove(output, ignored);
    const auto unixOutput = unixPath(output);
    if (!unixOutput)
        return std::nullopt;
    // Wine starts a Unix program without waiting for it: the output appears under its name once
    // the script is done.
    std::string commandLine = "/bin/sh -c \"(" + script + ") >'" + *unixOutput +
                              ".part' 2>&1; mv '" + *unixOutput + ".part' '" + *unixOutput + "'\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return std::nullopt;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // 200 waits of 50 ms make the 10 s limit. The output grows under the .part name and is renamed
    // at the end, so a file found here is complete.
    for (int wait = 0; wait < 200; ++wait) {
        if (std::filesystem::exists(output)) {
            std::ifstream in(output, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // Windows does not delete a file that this stream still holds open.
            in.close();
            std::filesystem::remove(output, ignored);
            return text.str();
        }
        Sleep(50);
    }
    return std::nullopt;
}

} // namespace zentu::e2e
