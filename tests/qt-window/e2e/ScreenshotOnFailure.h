#pragma once

#include <gtest/gtest.h>

namespace zentu::e2e {

// A screenshot of the whole screen for every case that failed, named after it.
class ScreenshotOnFailure : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo &test) override;
};

} // namespace zentu::e2e
