#include "ProgramPath.h"

#include "ApplicationTitle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zentu {
namespace {

// GetModuleFileNameA for a program at path. Cut to the buffer, Windows XP and Wine fill it
// whole with no zero; later Windows cut one character more and end with a zero.
ProgramPath::ModuleFileName moduleAt(const std::string &path, bool zeroWhenCut) {
    return [=](char *buffer, DWORD size) -> DWORD {
        if (path.size() < size) {
            std::copy(path.begin(), path.end(), buffer);
            buffer[path.size()] = '\0';
            return static_cast<DWORD>(path.size());
        }
        std::copy_n(path.begin(), size, buffer);
        if (zeroWhenCut)
            buffer[size - 1] = '\0';
        return size;
    };
}

// "C:\" and folders of ten characters up to the program's name, length characters in all.
std::string pathOfLength(std::size_t length) {
    std::string path = "C:\\";
    while (path.size() + 11 + 12 <= length)
        path += "folder-67\\";
    path += "Zentu";
    path += std::string(length - path.size() - 4, 'x');
    return path + ".exe";
}

TEST(ProgramPathTest, KeepsAtMost255CharactersOfAnyPath) {
    for (const std::size_t length : {12u, 255u, 256u, 300u}) {
        const std::string path = pathOfLength(length);
        ASSERT_EQ(path.size(), length);
        for (const bool zeroWhenCut : {false, true}) {
            SCOPED_TRACE(std::to_string(length) + (zeroWhenCut ? " zero" : " no zero"));
            EXPECT_EQ(ProgramPath::read(moduleAt(path, zeroWhenCut)),
                      path.substr(0, ProgramPath::MaxCharacters));
        }
    }
    // A path of 255 characters is whole, and so is its name in the title.
    const std::string whole = pathOfLength(255);
    EXPECT_EQ(applicationTitle(ProgramPath::read(moduleAt(whole, false)), AsciiCase),
              "Zentu" + std::string(whole.size() - whole.rfind('\\') - 10, 'x'));
}

TEST(ProgramPathTest, ReadsTheRunningProgramsPath) {
    std::string path = ProgramPath::ofProgram();
    std::transform(path.begin(), path.end(), path.begin(), [](char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    EXPECT_TRUE(path.ends_with("\\win32_window_tests.exe")) << path;
}

} // namespace
} // namespace zentu
