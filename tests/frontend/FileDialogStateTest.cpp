/*
 * Checks how a dialog's starting folder and file name carry over between uses. A pick sets both,
 * and each later start replaces just the parts its text proposes, so the order of calls within a
 * test matters.
 */
#include "FileDialogState.h"

#include <gtest/gtest.h>

namespace zentu {
namespace {

// With no existing file, a text is read as a command line; its folder is then accepted whatever it
// is.
const PathTests EveryFolder{[](const std::string &) { return false; },
                            [](const std::string &) { return true; }};
// Refusing every folder makes the seed's folder empty and its file name the whole typed path.
const PathTests NoFolder{[](const std::string &) { return false; },
                         [](const std::string &) { return false; }};

TEST(FileDialogStateTest, PickedPathGoesInUnquotedAndStartsTheNextUse) {
    FileDialogState state;
    EXPECT_EQ(state.pick("C:\\my logs\\cq log.bin", PathStyle::Windows), "C:\\my logs\\cq log.bin");

    // A text that proposes nothing: the next use starts where the pick left it.
    const FileDialogSeed next = state.start("<nothing>", EveryFolder, PathStyle::Windows);
    EXPECT_EQ(next.folder, "C:\\my logs\\");
    EXPECT_EQ(next.fileName, "cq log.bin");
}

TEST(FileDialogStateTest, SeedReplacesOnlyWhatItProposesAndIsKeptWithoutAPick) {
    FileDialogState state;
    state.pick("C:\\a\\first.log", PathStyle::Windows);

    // A text ending in a separator proposes a folder but no name, so "first.log" remains from the
    // pick.
    FileDialogSeed next = state.start("D:\\b\\", EveryFolder, PathStyle::Windows);
    EXPECT_EQ(next.folder, "D:\\b\\");
    EXPECT_EQ(next.fileName, "first.log");

    // The dialog was cancelled; a folder that does not exist keeps the folder of before.
    next = state.start("E:\\gone\\x.log", NoFolder, PathStyle::Windows);
    EXPECT_EQ(next.folder, "D:\\b\\");
    EXPECT_EQ(next.fileName, "E:\\gone\\x.log");

    // No pick came between, so these values show that start itself stores the merged result.
    next = state.start("", EveryFolder, PathStyle::Windows);
    EXPECT_EQ(next.folder, "D:\\b\\");
    EXPECT_EQ(next.fileName, "E:\\gone\\x.log");
}

TEST(FileDialogStateTest, FirstUseWithNothingProposedStartsEmpty) {
    FileDialogState state;
    const FileDialogSeed first = state.start("   ", EveryFolder, PathStyle::Posix);
    EXPECT_EQ(first.folder, "");
    EXPECT_EQ(first.fileName, "");
    state.pick("/home/me/x.log", PathStyle::Posix);
    EXPECT_EQ(state.start("", EveryFolder, PathStyle::Posix).folder, "/home/me/");
}

} // namespace
} // namespace zentu
