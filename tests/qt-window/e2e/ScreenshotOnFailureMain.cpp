// The main of a suite that saves a screenshot of the screen for every case that fails.
#include "ScreenshotOnFailure.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new zentu::e2e::ScreenshotOnFailure);
    return RUN_ALL_TESTS();
}
