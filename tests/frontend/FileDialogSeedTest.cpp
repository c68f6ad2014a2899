#include "FileDialogSeed.h"

#include <gtest/gtest.h>

#include <set>

namespace zentu {
namespace {

// A file system of a few names: the file "C:\logs\a b.log" in the folder "C:\logs\" with its
// subfolder "C:\logs\sub\".
PathTests windowsDisk() {
    static const std::set<std::string> files{"C:\\logs\\a b.log"};
    static const std::set<std::string> folders{"C:\\logs\\", "C:\\logs\\sub\\", "C:", "D:"};
    return {[](const std::string &path) { return files.count(path) > 0; },
            [](const std::string &path) { return folders.count(path) > 0; }};
}

TEST(FileDialogSeedTest, TextProposesFolderAndName) {
    const struct {
        const char *text;
        const char *folder;
        const char *fileName;
    } cases[] = {
        {"C:\\logs\\a b.log", "C:\\logs\\", "a b.log"},
        {"C:\\logs\\new log", "C:\\logs\\", "new"}, // no such file: the first word
        {"\"C:\\logs\\new log\" x", "C:\\logs\\", "new log"},
        {"   C:\\logs\\x.bin", "C:\\logs\\", "x.bin"},
        {"\tC:\\logs\\x.bin\r\nrest", "C:\\logs\\", "x.bin"},
        {"C:\\logs\\sub\\", "C:\\logs\\sub\\", ""},
        {"C:\\logs/sub\\", "", ""}, // spelt otherwise, the folder is not known here
        {"C:x.bin", "C:", "x.bin"},
        {"C:\\logs\\a\"b", "C:\\logs\\", "ab"},
        {"x.bin", "", "x.bin"},
        // A folder that does not exist: the dialog stays where it was and gets the whole seed,
        // so that it gives back the path as typed.
        {"C:\\nope\\x.bin", "", "C:\\nope\\x.bin"},
        {"\"C:\\no pe\\x y.bin\"", "", "C:\\no pe\\x y.bin"},
        {"C:\\nope\\", "", ""},
        {"C:\\logs\\x|y.bin", "", ""},
        {"C:\\logs\\<x>.bin", "", ""},
        {"C:\\logs\\[x].bin", "", ""},
        {"", "", ""},
        {"   ", "", ""},
    };
    for (const auto &c : cases) {
        const FileDialogSeed seed =
            FileDialogSeed::fromText(c.text, windowsDisk(), PathStyle::Windows);
        EXPECT_EQ(seed.folder, c.folder) << c.text;
        EXPECT_EQ(seed.fileName, c.fileName) << c.text;
    }
}

TEST(FileDialogSeedTest, PosixPathsEndTheirFolderAtASlashOnly) {
    const PathTests disk{[](const std::string &) { return false; },
                         [](const std::string &path) { return path == "/logs/"; }};
    const FileDialogSeed seed = FileDialogSeed::fromText("/logs/a\\b:c", disk, PathStyle::Posix);
    EXPECT_EQ(seed.folder, "/logs/");
    EXPECT_EQ(seed.fileName, "a\\b:c");
}

TEST(FileDialogSeedTest, ExistingFileIsTakenAsItIsBeforeAnyCommandLineReading) {
    // Quotes and leading blanks stay when the text names a file; the quote then proposes nothing.
    const PathTests disk{[](const std::string &path) { return path == " \"odd\" name"; },
                         [](const std::string &) { return true; }};
    EXPECT_EQ(FileDialogSeed::fromText(" \"odd\" name", disk, PathStyle::Windows).fileName, "");
    const PathTests blanks{[](const std::string &path) { return path == " lead"; },
                           [](const std::string &) { return false; }};
    EXPECT_EQ(FileDialogSeed::fromText(" lead", blanks, PathStyle::Windows).fileName, " lead");
}

} // namespace
} // namespace zentu
