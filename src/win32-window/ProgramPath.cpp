#include "ProgramPath.h"

#include <algorithm>
#include <vector>

namespace zentu {

std::string ProgramPath::ofProgram() {
    return read([](char *buffer, DWORD size) { return GetModuleFileNameA(nullptr, buffer, size); });
}

std::string ProgramPath::read(const ModuleFileName &moduleFileName) {
    // One character more than is kept, and a zero after it: a cut path fills the buffer without
    // a zero of its own on some systems, and what is kept never reaches past what was written.
    std::vector<char> buffer(MaxCharacters + 2, '\0');
    const DWORD size = static_cast<DWORD>(buffer.size() - 1);
    DWORD written = moduleFileName(buffer.data(), size);
    if (written > size)
        written = size;
    const std::string path(buffer.data(), written);
    return path.substr(0, std::min(path.find('\0'), MaxCharacters));
}

} // namespace zentu
