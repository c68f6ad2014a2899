// The Qt window ConvertFromZentu in a GNOME session on Wayland: mutter as the compositor, with
// Xwayland, as Debian's default desktop has it. Started as a desktop starts it, with no Qt
// platform chosen, the window goes through Xwayland, where mutter draws its title bar and the
// window and its boxes centre themselves as on X. Keys go through the compositor, as a user's
// do, so that its own shortcuts (Alt+F4) see them.
#include "Centring.h"
#include "EnvironmentVariable.h"
#include "RunningProgram.h"
#include "SampleLog.h"
#include "Shell.h"
#include "TempDir.h"
#include "WindowTexts.h"
#include "XScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zentu::e2e {
namespace {

const std::string ApplicationTitle = "Convertfromzentu";
const std::string MainCaption(texts::Caption);
const std::filesystem::path SessionDir = ZENTU_WAYLAND_SESSION_DIR;

class QtWindowOnWayland : public testing::Test {
protected:
    void SetUp() override {
        if (std::ifstream unavailable(SessionDir / "unavailable"); unavailable) {
            std::string reason;
            std::getline(unavailable, reason);
            GTEST_SKIP() << "no GNOME session on Wayland here: " << reason;
        }
        std::ifstream environment(SessionDir / "environment");
        ASSERT_TRUE(environment) << "the Wayland session gives no environment";
        for (std::string line; std::getline(environment, line);) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos)
                m_environment.push_back(std::make_unique<EnvironmentVariable>(
                    line.substr(0, equals).c_str(), line.substr(equals + 1)));
        }
        // As a desktop starts it: no platform chosen.
        m_environment.push_back(
            std::make_unique<EnvironmentVariable>("QT_QPA_PLATFORM", std::nullopt));
        m_screen = std::make_unique<XScreen>();
        sample::writeSampleLog(m_work.file("cq.bin"), 3, 2, false);
    }

    void TearDown() override {
        m_tool.reset();
        m_screen.reset();
        m_environment.clear();
    }

    // Starts the tool in the work folder and waits for its window on Xwayland, made the active
    // one; throws std::runtime_error, failing the case, when it does not come up there.
    void start() {
        m_tool = std::make_unique<RunningProgram>(toolPath(), m_work.path().string());
        m_window = m_screen->waitForWindow(MainCaption);
        if (!m_window)
            throw std::runtime_error("the main window did not come up through Xwayland");
        x("xdotool windowactivate --sync " + std::to_string(m_window) + " 2>/dev/null");
        // Until the compositor lists what it allows the window, it has not taken it in.
        for (int attempt = 0; attempt < 50 && !allows("_NET_WM_ACTION_MOVE"); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    bool allows(const std::string &action) {
        const auto actions = m_screen->allowedActions(m_window);
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    }

    // Presses keys through the compositor (see compositor-keys.py).
    bool keys(const std::string &keys) { return x(quoted(ZENTU_COMPOSITOR_KEYS) + " " + keys); }

    void shot(const std::string &name, unsigned long window) {
        EXPECT_TRUE(x("import -frame -window " + std::to_string(window) + " " +
                      quoted((screenshots() / (name + ".png")).string())))
            << "no screenshot " << name;
    }

    test::TempDir m_work;
    std::vector<std::unique_ptr<EnvironmentVariable>> m_environment;
    std::unique_ptr<XScreen> m_screen;
    std::unique_ptr<RunningProgram> m_tool;
    unsigned long m_window = 0;
};

// mutter draws the title bar (Qt's own would have minimise, maximise and close buttons): it
// offers neither minimising nor maximising, and closing only because Alt+F4 needs it.
TEST_F(QtWindowOnWayland, TitleBarIsTheCompositorsWithoutMinimiseOrMaximise) {
    start();
    const auto frame = m_screen->frameExtents(m_window);
    ASSERT_TRUE(frame) << "the compositor put no frame around the window";
    EXPECT_GT(frame->top, 0) << "the compositor's frame has no title bar";
    EXPECT_FALSE(allows("_NET_WM_ACTION_MINIMIZE"));
    EXPECT_FALSE(allows("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(allows("_NET_WM_ACTION_MAXIMIZE_VERT"));
    EXPECT_TRUE(allows("_NET_WM_ACTION_CLOSE"));
    shot("wayland-window", m_window);
}

TEST_F(QtWindowOnWayland, WindowIsCentredOnTheScreen) {
    start();
    EXPECT_TRUE(centredOnTheScreen(*m_screen, m_window));
}

// Both boxes come up centred on the screen, not where the compositor would put them.
class QtWindowOnWaylandBoxes : public QtWindowOnWayland,
                               public testing::WithParamInterface<const char *> {};

TEST_P(QtWindowOnWaylandBoxes, ComeUpCentredOnTheScreen) {
    start();
    ASSERT_TRUE(keys(quoted(std::string("text:") + GetParam()) + " Tab Return"));
    const unsigned long box = m_screen->waitForWindow(ApplicationTitle);
    ASSERT_NE(box, 0ul) << "no box for " << GetParam();
    EXPECT_TRUE(centredOnTheScreen(*m_screen, box));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    shot(std::string("wayland-") +
             (std::string(GetParam()) == "cq.bin" ? "information-box" : "failure-report"),
         box);
    ASSERT_TRUE(keys("Return"));
    EXPECT_TRUE(m_screen->waitUntilGone(box)) << "Enter did not dismiss the box";
}

std::string boxCaseName(const testing::TestParamInfo<const char *> &info) {
    return info.index == 0 ? "InformationBox" : "FailureReport";
}
INSTANTIATE_TEST_SUITE_P(Boxes, QtWindowOnWaylandBoxes, testing::Values("cq.bin", "missing.log"),
                         boxCaseName);

// Alt+F4, which the compositor turns into a close request, and Exit end the tool with exit code
// 0 and leave no file.
class QtWindowOnWaylandEnds : public QtWindowOnWayland,
                              public testing::WithParamInterface<const char *> {};

TEST_P(QtWindowOnWaylandEnds, WithExitCodeZero) {
    start();
    ASSERT_TRUE(keys(GetParam()));
    EXPECT_EQ(m_tool->waitForExit(10000), 0) << GetParam() << " did not end the tool";
    EXPECT_EQ(test::namesIn(m_work.path()), std::vector<std::string>{"cq.bin"});
}

std::string endCaseName(const testing::TestParamInfo<const char *> &info) {
    return info.index == 0 ? "AltF4" : "Exit";
}
// Exit: Tab twice from the field, then Enter on the focused button.
INSTANTIATE_TEST_SUITE_P(Keys, QtWindowOnWaylandEnds, testing::Values("Alt+F4", "Tab Tab Return"),
                         endCaseName);

} // namespace
} // namespace zentu::e2e

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
