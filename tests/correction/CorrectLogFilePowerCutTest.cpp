// A power cut after each operation of a conversion in turn: whatever the disk had made durable
// by then must keep the promise of a conversion, on a file system that journals its folders and
// on one that writes each folder entry on its own.

#include "ConversionScene.h"
#include "FailingFileSystem.h"
#include "PowerCutFileSystem.h"
#include "RunConversion.h"

#include <gtest/gtest.h>

namespace zentu {
namespace {

using test::PowerCutFileSystem;
using Ordering = PowerCutFileSystem::Ordering;

// Why one state a power cut leaves breaks the promise, or "".
std::string brokenPromise(const test::ConversionScene &scene,
                          const PowerCutFileSystem::Survivors &survivors) {
    const auto at = [&](const std::string &path) -> std::optional<test::Bytes> {
        const auto found = survivors.find(path);
        if (found == survivors.end() || !found->second)
            return std::nullopt;
        return found->second->bytes;
    };
    for (const auto &[path, content] : survivors) {
        // A log that was never flushed may be anything on the disk; only its own name, never
        // changed, still leads to whatever that is.
        if (content && content->pending && path != scene.log)
            return "the log was given another name before it was on the disk: " + path;
    }
    return scene.brokenPromise(at(scene.log), at(scene.backup));
}

class CorrectLogFilePowerCutTest : public testing::TestWithParam<Ordering> {};

TEST_P(CorrectLogFilePowerCutTest, WhatSurvivesAPowerCutAfterAnyOperationKeepsThePromise) {
    test::ConversionScene scene;
    PowerCutFileSystem disk(systemFileSystem(), scene.dir.path().string());
    int cuts = 0;
    const auto cutPower = [&](int operation) {
        for (const PowerCutFileSystem::Survivors &survivors : disk.afterPowerCut(GetParam())) {
            ++cuts;
            const std::string broken = brokenPromise(scene, survivors);
            EXPECT_EQ(broken, "") << "power cut after operation " << operation;
        }
    };
    cutPower(0);
    test::FailingFileSystem counting(disk, 0, 0, test::FailingFileSystem::Mode::Once, cutPower);
    ASSERT_EQ(test::runConversion(scene.log, counting).toString(), "All right!");
    EXPECT_GT(cuts, static_cast<int>(counting.operations().size()));

    // Once "All right!" is shown, a power cut leaves the finished conversion, and nothing else.
    for (const PowerCutFileSystem::Survivors &survivors : disk.afterPowerCut(GetParam())) {
        EXPECT_EQ(survivors.at(scene.log), (PowerCutFileSystem::Content{scene.corrected()}));
        EXPECT_EQ(survivors.at(scene.backup), (PowerCutFileSystem::Content{scene.original}));
        for (const auto &[path, content] : survivors)
            EXPECT_TRUE(!content || path == scene.log || path == scene.backup) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, CorrectLogFilePowerCutTest,
                         testing::Values(Ordering::Journal, Ordering::NoJournal),
                         [](const auto &info) {
                             return std::string(info.param == Ordering::Journal ? "Journal"
                                                                                : "NoJournal");
                         });

} // namespace
} // namespace zentu
