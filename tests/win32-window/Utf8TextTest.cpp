#include "Utf8Text.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zentu {
namespace {

// The seeding's tests find a file by its own name, one outside the ANSI code page too, and not by
// a look-alike's.
TEST(Utf8TextTest, PathTestsTellFilesFromFoldersByTheirOwnNames) {
    test::TempDir dir;
    const std::string file = dir.file("a b.log");
    std::ofstream(file) << "x";
    const std::wstring omega = L"\u03A9mega.log";
    std::ofstream(dir.path() / omega) << "x";
    const std::string folder = dir.file("");
    const PathTests tests = utf8::systemPathTests();
    EXPECT_TRUE(tests.isFile(file));
    EXPECT_FALSE(tests.isFolder(file));
    EXPECT_TRUE(tests.isFolder(folder));
    EXPECT_FALSE(tests.isFile(folder));
    EXPECT_FALSE(tests.isFile(dir.file("missing.log")));
    EXPECT_FALSE(tests.isFolder(dir.file("missing")));

    const std::string omegaPath = utf8::fromWide((dir.path() / omega).wstring());
    EXPECT_EQ(utf8::toWide(omegaPath), (dir.path() / omega).wstring());
    EXPECT_TRUE(tests.isFile(omegaPath));
    EXPECT_FALSE(tests.isFile(dir.file("Omega.log")));
}

} // namespace
} // namespace zentu
