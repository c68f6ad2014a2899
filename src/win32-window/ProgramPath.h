#pragma once

#include "win32/WindowsApi.h"

#include <cstddef>
#include <functional>
#include <string>

namespace zentu {

// The running program's path as the application title takes it: its first MaxCharacters
// characters at most, whatever the path's length.
class ProgramPath {
public:
    static constexpr std::size_t MaxCharacters = 255;

    // Fills buffer (of size characters) with the path as GetModuleFileNameA does: cut to the
    // buffer, with or without a terminating zero, returning the characters written.
    using ModuleFileName = std::function<DWORD(char *buffer, DWORD size)>;

    // The path through GetModuleFileNameA for the program's own module.
    static std::string ofProgram();
    static std::string read(const ModuleFileName &moduleFileName);
};

} // namespace zentu
