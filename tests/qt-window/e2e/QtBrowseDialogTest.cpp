// The Qt window's Browse dialog end to end, on every desktop a user may have: Qt's own dialog
// whatever the platform theme (GTK's on GNOME, a desktop portal's), which keeps its size, leaves
// nothing in the user's home, and fits the work area of the screen at any scale.
#include "Dock.h"
#include "EnvironmentVariable.h"
#include "LogFixtures.h"
#include "RunningProgram.h"
#include "SampleLog.h"
#include "Shell.h"
#include "TempDir.h"
#include "WindowTexts.h"
#include "XScreen.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zentu::e2e {
namespace {

const std::string MainCaption(texts::Caption);
const std::string BrowseTitle(texts::BrowseTitle);

// A desktop as Qt finds it: the desktop it reports and the platform theme a user chose.
struct Desktop {
    const char *name;
    const char *currentDesktop;
    const char *platformTheme;
    // The theme's plugin, without which Qt quietly takes its own theme.
    const char *themePlugin;
};

const Desktop Desktops[] = {
    {"Plain", nullptr, nullptr, nullptr},
    {"Gnome", "GNOME", nullptr, "libqgtk3.so"},
    {"Portal", "GNOME", "xdgdesktopportal", "libqxdgdesktopportal.so"},
};

std::string desktopName(const testing::TestParamInfo<Desktop> &info) {
    return info.param.name;
}

// The names of every file and folder below folder, depth first.
std::vector<std::string> everythingBelow(const std::filesystem::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(std::filesystem::relative(entry.path(), folder).string());
    return names;
}

// The tool started on the desktop given, in a folder of its own, as the user whose home is a
// fresh folder: every folder of the user's settings, caches and data defaults to one in it.
class BrowseDialogTest {
protected:
    // False (with the reason) when the desktop cannot be had here.
    testing::AssertionResult setDesktop(const Desktop &desktop) {
        if (desktop.themePlugin &&
            !std::filesystem::exists(std::filesystem::path(ZENTU_QT_PLATFORM_THEMES) /
                                     desktop.themePlugin))
            return testing::AssertionFailure()
                   << "Qt's platform theme " << desktop.themePlugin << " is not installed";
        m_environment.clear();
        set("XDG_CURRENT_DESKTOP", desktop.currentDesktop);
        set("QT_QPA_PLATFORMTHEME", desktop.platformTheme);
        set("HOME", m_home.path().c_str());
        for (const char *own : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            set(own, nullptr);
        return testing::AssertionSuccess();
    }

    void set(const char *name, const char *value) {
        m_environment.push_back(std::make_unique<EnvironmentVariable>(
            name, value ? std::optional<std::string>(value) : std::nullopt));
    }

    // Starts the tool and waits for its window, made the active one; throws
    // std::runtime_error, failing the case, when it does not come up.
    void start(XScreen &screen) {
        m_tool = std::make_unique<RunningProgram>(toolPath(), m_work.path().string());
        const unsigned long window = screen.waitForWindow(MainCaption);
        if (!window)
            throw std::runtime_error("the main window did not come up");
        x("xdotool windowactivate --sync " + std::to_string(window) + " 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // Opens the dialog from the field (Alt+Down) and waits for it; 0 when it does not come.
    unsigned long openDialog(XScreen &screen) {
        if (!x("xdotool key alt+Down"))
            return 0;
        return screen.waitForWindow(BrowseTitle);
    }

    void shot(const std::string &name) {
        EXPECT_TRUE(x("import -window root " + quoted((screenshots() / (name + ".png")).string())));
    }

    test::TempDir m_home;
    test::TempDir m_work;
    std::vector<std::unique_ptr<EnvironmentVariable>> m_environment;
    std::unique_ptr<RunningProgram> m_tool;
};

// On the build's X session: a 1024x768 screen under openbox.
class QtBrowseDialog : public BrowseDialogTest, public testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        if (const auto had = setDesktop(GetParam()); !had)
            GTEST_SKIP() << had.message();
    }

    XScreen m_screen;
};

// The dialog keeps the size it comes up with: its smallest and largest sizes are it, so the
// window manager offers no resizing (GTK's chooser gives no largest size).
TEST_P(QtBrowseDialog, CannotBeResized) {
    start(m_screen);
    const unsigned long dialog = openDialog(m_screen);
    ASSERT_NE(dialog, 0ul) << "Alt+Down did not open the browse dialog";
    const auto limits = m_screen.sizeLimits(dialog);
    ASSERT_TRUE(limits) << "the browse dialog gives no smallest and largest size";
    EXPECT_EQ(limits->first.width, limits->second.width);
    EXPECT_EQ(limits->first.height, limits->second.height);
    ASSERT_TRUE(x("xdotool key Escape"));
    EXPECT_TRUE(m_screen.waitUntilGone(dialog)) << "Escape did not close the browse dialog";
}

// A log picked in the dialog converts, and the tool leaves nothing in the user's home, though
// GTK's chooser would record the pick in its list of recent files and write its settings there.
TEST_P(QtBrowseDialog, PickedLogConvertsLeavingNothingInTheHome) {
    const std::filesystem::path log = m_work.path() / "cq log.bin";
    sample::writeSampleLog(log.string(), 3, 2, false);
    test::TempDir corrected;
    sample::writeSampleLog(corrected.file("log"), 3, 0, true);
    start(m_screen);
    // The field's text, a file that exists, seeds the dialog; Enter confirms it.
    ASSERT_TRUE(x("xdotool type --delay 20 " + quoted(log.string())));
    const unsigned long dialog = openDialog(m_screen);
    ASSERT_NE(dialog, 0ul) << "Alt+Down did not open the browse dialog";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    shot("browse-dialog-" + std::string(GetParam().name));
    ASSERT_TRUE(x("xdotool key Return"));
    ASSERT_TRUE(m_screen.waitUntilGone(dialog)) << "Enter did not confirm the browse dialog";
    ASSERT_TRUE(x("xdotool key Tab Return"));
    const unsigned long box = m_screen.waitForWindow("Convertfromzentu");
    ASSERT_NE(box, 0ul) << "no box after Convert";
    ASSERT_TRUE(x("xdotool key Return"));
    EXPECT_TRUE(m_screen.waitUntilGone(box));
    ASSERT_TRUE(x("xdotool key alt+F4"));
    EXPECT_EQ(m_tool->waitForExit(10000), 0) << "a close request did not end the tool";
    EXPECT_EQ(test::readFile(log.string()), test::readFile(corrected.file("log")))
        << "the picked log is not converted";
    EXPECT_EQ(everythingBelow(m_home.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Desktops, QtBrowseDialog, testing::ValuesIn(Desktops), desktopName);

// A screen of its own: its size, Qt's scale factor, and a panel along its bottom.
struct Screen {
    const char *name;
    const char *size;
    const char *scale;
    int panel;
};

class QtBrowseDialogOnAScreen : public BrowseDialogTest,
                                public testing::TestWithParam<std::tuple<Screen, Desktop>> {
protected:
    void SetUp() override {
        if (const auto had = setDesktop(std::get<1>(GetParam())); !had)
            GTEST_SKIP() << had.message();
        const Screen &screen = std::get<0>(GetParam());
        m_session = std::make_unique<XSession>(m_work.path() / "session", "openbox", screen.size);
        if (!m_session->started())
            GTEST_SKIP() << "no X session of " << screen.size << " here";
        set("QT_SCALE_FACTOR", screen.scale);
        m_screen = std::make_unique<XScreen>();
        if (screen.panel > 0) {
            m_dock = std::make_unique<Dock>(screen.panel);
            ASSERT_TRUE(m_screen->waitForPanel())
                << "the window manager leaves no room for the panel";
        }
    }

    void TearDown() override {
        m_tool.reset();
        m_dock.reset();
        m_screen.reset();
        m_session.reset();
    }

    std::unique_ptr<XSession> m_session;
    std::unique_ptr<XScreen> m_screen;
    std::unique_ptr<Dock> m_dock;
};

// The whole dialog, frame included, lies inside the work area, and still cannot be resized.
TEST_P(QtBrowseDialogOnAScreen, FitsTheWorkArea) {
    start(*m_screen);
    const unsigned long dialog = openDialog(*m_screen);
    ASSERT_NE(dialog, 0ul) << "Alt+Down did not open the browse dialog";
    const XScreen::Geometry area = m_screen->workArea();
    EXPECT_EQ(area.height, m_screen->height() - std::get<0>(GetParam()).panel);
    // The window manager frames the dialog as it comes up, and the dialog then fits itself.
    XScreen::Geometry whole;
    bool inside = false;
    for (int attempt = 0; attempt < 40 && !inside; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto geometry = m_screen->geometry(dialog);
        const auto frame = m_screen->frameExtents(dialog);
        if (!geometry || !frame)
            continue;
        whole = {geometry->x - static_cast<int>(frame->left),
                 geometry->y - static_cast<int>(frame->top),
                 geometry->width + static_cast<int>(frame->left + frame->right),
                 geometry->height + static_cast<int>(frame->top + frame->bottom)};
        inside = whole.x >= area.x && whole.y >= area.y &&
                 whole.x + whole.width <= area.x + area.width &&
                 whole.y + whole.height <= area.y + area.height;
    }
    // Drawn where it now is.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    shot("browse-dialog-" + std::string(std::get<0>(GetParam()).name) + "-" +
         std::get<1>(GetParam()).name);
    EXPECT_TRUE(inside) << "the dialog, frame included, is " << whole.width << "x" << whole.height
                        << " at " << whole.x << "," << whole.y << " on a work area of "
                        << area.width << "x" << area.height << " at " << area.x << "," << area.y;
    const auto limits = m_screen->sizeLimits(dialog);
    const auto size = m_screen->geometry(dialog);
    ASSERT_TRUE(limits && size);
    EXPECT_EQ(limits->first.width, size->width);
    EXPECT_EQ(limits->first.height, size->height);
    EXPECT_EQ(limits->second.width, size->width);
    EXPECT_EQ(limits->second.height, size->height);
    ASSERT_TRUE(x("xdotool key Escape"));
    EXPECT_TRUE(m_screen->waitUntilGone(dialog)) << "Escape did not close the browse dialog";
}

// Twice the scale on a 1024x768 screen, whose 512x384 is less than the dialog asks; a small
// screen with a panel; a laptop's 2560x1600 at twice the scale, where it fits as it is.
const Screen Screens[] = {
    {"Scale200On1024x768", "1024x768x24", "2", 0},
    {"PanelOn640x480", "640x480x24", "1", 120},
    {"Scale200On2560x1600", "2560x1600x24", "2", 0},
};

INSTANTIATE_TEST_SUITE_P(Screens, QtBrowseDialogOnAScreen,
                         testing::Combine(testing::ValuesIn(Screens), testing::ValuesIn(Desktops)),
                         [](const testing::TestParamInfo<std::tuple<Screen, Desktop>> &info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
} // namespace zentu::e2e
