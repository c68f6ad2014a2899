/*
 * Saves the X root window as a PNG when a test case has failed, and prints the path if the import
 * command succeeded.
 */
#include "ScreenshotOnFailure.h"

#include "Shell.h"

#include <algorithm>
#include <cstdio>

namespace zentu::e2e {

void ScreenshotOnFailure::OnTestEnd(const testing::TestInfo &test) {
    if (!test.result()->Failed())
        return;
    std::string name = std::string(test.test_suite_name()) + "." + test.name() + "-failure.png";
    // Parameterized tests have slashes in their names, which would read as folders.
    std::replace(name.begin(), name.end(), '/', '-');
    const auto path = screenshots() / name;
    if (x("import -window root " + quoted(path.string())))
        std::printf("(screen at the failure: %s)\n", path.c_str());
}

} // namespace zentu::e2e
