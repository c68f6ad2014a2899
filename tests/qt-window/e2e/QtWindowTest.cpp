// The Qt window ConvertFromZentu end to end, for what only a real window manager and X server
// show: where the window manager puts the whole window, the names it knows it by, its close
// request, and typing with AltGr on another keyboard layout (the browse dialog has a suite of its
// own). The window's own behaviour (layout, focus path, keys, boxes, browse dialog, conversions)
// is what the QtTest suites test.
#include "Centring.h"
#include "EnvironmentVariable.h"
#include "LogFixtures.h"
#include "RunningProgram.h"
#include "SampleLog.h"
#include "Shell.h"
#include "TempDir.h"
#include "WindowLayout.h"
#include "WindowTexts.h"
#include "XScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zentu::e2e {
namespace {

const std::string ApplicationTitle = "Convertfromzentu";
const std::string MainCaption(texts::Caption);
// A log name of 200 letters and more, without a blank.
const std::string LongLogName = std::string(200, 'z') + ".log";

// The keyboard layout, put back to US when the object goes.
class KeyboardLayout {
public:
    explicit KeyboardLayout(const std::string &layout) : m_set(x("setxkbmap -layout " + layout)) {}
    ~KeyboardLayout() { x("setxkbmap -layout us"); }
    KeyboardLayout(const KeyboardLayout &) = delete;
    KeyboardLayout &operator=(const KeyboardLayout &) = delete;
    bool set() const { return m_set; }

private:
    bool m_set;
};

class QtWindowUnderAWindowManager : public testing::Test {
protected:
    void SetUp() override {
        sample::writeSampleLog(m_samples.file("original.bin"), 3, 2, false);
        sample::writeSampleLog(m_samples.file("corrected.bin"), 3, 0, true);
        std::filesystem::copy_file(m_samples.file("original.bin"), m_work.file("cq log.bin"));
    }

    // Starts the tool (or a copy of it) in the work folder and waits for its window, made the
    // active one; throws std::runtime_error, failing the case, when it does not come up.
    void start(const std::string &program = toolPath(),
               const std::vector<std::string> &arguments = {}) {
        m_tool = std::make_unique<RunningProgram>(program, m_work.path().string(), arguments);
        m_window = m_screen.waitForWindow(MainCaption);
        if (!m_window)
            throw std::runtime_error("the main window did not come up");
        x("xdotool windowactivate --sync " + std::to_string(m_window) + " 2>/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    void shot(const std::string &name, unsigned long window) {
        EXPECT_TRUE(x("import -frame -window " + std::to_string(window) + " " +
                      quoted((screenshots() / (name + ".png")).string())))
            << "no screenshot " << name;
    }

    testing::AssertionResult centredOnTheScreen(unsigned long window) {
        return e2e::centredOnTheScreen(m_screen, window);
    }

    // The log at path is now its correction, with the untouched log as its backup.
    bool converted(const std::filesystem::path &log) {
        std::filesystem::path backup = log;
        backup += ".old";
        return test::readFile(backup.string()) == test::readFile(m_samples.file("original.bin")) &&
               test::readFile(log.string()) == test::readFile(m_samples.file("corrected.bin"));
    }

    test::TempDir m_samples;
    test::TempDir m_work;
    XScreen m_screen;
    std::unique_ptr<RunningProgram> m_tool;
    unsigned long m_window = 0;
};

// Centred to the pixel, frame included: the window manager adds the frame, with its title bar,
// only as the window comes up. The inside is the layout's client area and its band.
TEST_F(QtWindowUnderAWindowManager, WholeWindowIsCentredOnTheScreen) {
    start();
    const auto inside = m_screen.geometry(m_window);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->width, layout::Client.width + 2 * layout::BorderWidth);
    EXPECT_EQ(inside->height, layout::Client.height + 2 * layout::BorderWidth);
    EXPECT_TRUE(centredOnTheScreen(m_window));
    shot("window", m_window);
    EXPECT_TRUE(x("import -window root " + quoted((screenshots() / "screen.png").string())));
}

// Both boxes come up centred on the screen, not over the main window, wherever that was moved.
class QtWindowBoxes : public QtWindowUnderAWindowManager,
                      public testing::WithParamInterface<const char *> {};

TEST_P(QtWindowBoxes, ComeUpCentredOnTheScreenWithTheWindowMoved) {
    // A missing log whose backup is there: the report names the backup in full.
    std::ofstream(m_work.file(LongLogName + ".old")).put('x');
    start();
    const std::string id = std::to_string(m_window);
    ASSERT_TRUE(x("xdotool windowmove " + id + " 20 30"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x("xdotool windowactivate --sync " + id + " 2>/dev/null");
    ASSERT_TRUE(x("xdotool type --delay 20 " + quoted(m_work.file(GetParam()))));
    ASSERT_TRUE(x("xdotool key Tab Return"));
    const unsigned long box = m_screen.waitForWindow(ApplicationTitle);
    ASSERT_NE(box, 0ul) << "no box for " << GetParam();
    EXPECT_TRUE(centredOnTheScreen(box));
    // No wider than the screen, frame included: its text wraps, however long a name in it.
    const auto inside = m_screen.geometry(box);
    const auto frame = m_screen.frameExtents(box);
    ASSERT_TRUE(inside && frame);
    EXPECT_LE(inside->width + frame->left + frame->right, m_screen.width());
    EXPECT_GE(inside->x - frame->left, 0);
    if (std::string(GetParam()) == LongLogName)
        shot("failure-report-long-name", box);
    ASSERT_TRUE(x("xdotool key Return"));
    EXPECT_TRUE(m_screen.waitUntilGone(box)) << "Enter did not dismiss the box";
}

// The information box for a log that converts, the failure report for one that is missing, and
// for one whose 200-letter name leaves no blank to wrap at.
std::string boxCaseName(const testing::TestParamInfo<const char *> &info) {
    static const char *const names[] = {"InformationBox", "FailureReport", "LongFailureReport"};
    return names[info.index];
}
INSTANTIATE_TEST_SUITE_P(Boxes, QtWindowBoxes,
                         testing::Values("cq log.bin", "missing.log", LongLogName.c_str()),
                         boxCaseName);

// The taskbar groups and names the window by its class, the application title; its title is
// the caption.
TEST_F(QtWindowUnderAWindowManager, WindowManagerKnowsItByTheApplicationTitle) {
    start();
    EXPECT_EQ(m_screen.title(m_window), MainCaption);
    const auto names = m_screen.windowClass(m_window);
    ASSERT_TRUE(names) << "the window has no WM_CLASS";
    EXPECT_EQ(names->second, ApplicationTitle);
}

// The window manager's close request (Alt+F4) ends the tool with exit code 0, and leaves no file.
TEST_F(QtWindowUnderAWindowManager, AltF4EndsTheTool) {
    start();
    ASSERT_TRUE(x("xdotool key alt+F4"));
    EXPECT_EQ(m_tool->waitForExit(10000), 0) << "a close request did not end the tool";
    EXPECT_EQ(test::namesIn(m_work.path()), std::vector<std::string>{"cq log.bin"});
}

// A program whose file name is no UTF-8 gets its title from the name all the same: the byte
// that is no character of the locale's is U+FFFD, the rest of the rule applies, and the failure
// report is captioned with it.
TEST_F(QtWindowUnderAWindowManager, ProgramNameThatIsNoUtf8GivesATitle) {
    const std::filesystem::path copy = m_work.path() / "\xc4RGER";
    std::filesystem::copy_file(toolPath(), copy);
    const EnvironmentVariable utf8("LC_ALL", "C.UTF-8");
    start(copy.string());
    ASSERT_TRUE(x("xdotool type --delay 20 missing.log"));
    ASSERT_TRUE(x("xdotool key Tab Return"));
    const unsigned long box = m_screen.waitForWindow("\xef\xbf\xbdrger");
    ASSERT_NE(box, 0ul) << "no failure report captioned with the program's title";
    ASSERT_TRUE(x("xdotool key Return"));
    EXPECT_TRUE(m_screen.waitUntilGone(box)) << "Enter did not dismiss the failure report";
}

// The buttons as the window shows them, as a picture in the screenshots' folder.
std::filesystem::path buttonsPicture(unsigned long window, const std::string &name) {
    const int left = layout::BorderWidth + layout::ConvertButton.left;
    const int top = layout::BorderWidth + layout::ConvertButton.top;
    const std::string crop =
        std::to_string(layout::ExitButton.right() - layout::ConvertButton.left) + "x" +
        std::to_string(layout::ConvertButton.height) + "+" + std::to_string(left) + "+" +
        std::to_string(top);
    const std::filesystem::path picture = screenshots() / (name + ".png");
    EXPECT_TRUE(x("import -window " + std::to_string(window) + " -crop " + crop + " +repage " +
                  quoted(picture.string())))
        << "no picture of the buttons";
    return picture;
}

// The window takes no arguments, and Qt's own options change nothing either: started as a file
// manager might start it, with a file name, and with Qt's options for another caption, look and
// platform, it comes up on this display with its caption and its look, and ends when closed.
TEST_F(QtWindowUnderAWindowManager, ArgumentsChangeNothing) {
    start();
    const std::filesystem::path plain = buttonsPicture(m_window, "buttons-without-arguments");
    ASSERT_TRUE(x("xdotool key alt+F4"));
    ASSERT_EQ(m_tool->waitForExit(10000), 0);

    start(toolPath(), {"-qwindowtitle", "Hijacked", "-style", "windows", "-platform", "offscreen",
                       "-stylesheet", "missing.qss", "cq log.bin"});
    EXPECT_EQ(m_screen.title(m_window), MainCaption);
    EXPECT_TRUE(x("compare -metric AE " + quoted(plain.string()) + " " +
                  quoted(buttonsPicture(m_window, "buttons-with-arguments").string()) +
                  " null: 2>/dev/null"))
        << "the buttons look different when the window is started with arguments";
    ASSERT_TRUE(x("xdotool key alt+F4"));
    EXPECT_EQ(m_tool->waitForExit(10000), 0) << "a close request did not end the tool";
    EXPECT_EQ(test::namesIn(m_work.path()), std::vector<std::string>{"cq log.bin"});
}

// Whether AT-SPI can be read here; why not where it cannot.
std::optional<std::string> noAtSpi() {
    if (x("command -v dbus-run-session >/dev/null && /usr/bin/python3 -c 'import pyatspi' "
          "2>/dev/null"))
        return std::nullopt;
    return "no AT-SPI here: dbus-run-session or python3-pyatspi is missing";
}

// The tool's objects as a screen reader reads them through AT-SPI (read-accessible.py), started
// in folder: depth, role, name and description of each, depth first; with log, those read once
// "Convert" was pressed on it, from the box that answered on. Nothing when it could not be read.
std::optional<std::string> readAccessible(const std::string &folder, const std::string &log = "") {
    const std::optional<std::string> tree =
        output("cd " + quoted(folder) + " && dbus-run-session -- " + quoted(ZENTU_READ_ACCESSIBLE) +
               " " + quoted(ApplicationTitle) + " " + quoted(toolPath()) +
               (log.empty() ? "" : " " + quoted(log)) + " 2>/dev/null");
    if (!tree)
        return std::nullopt;
    // The accessibility bus's daemons may say a word of their own on the same output.
    std::istringstream lines(*tree);
    std::string read;
    bool afterConvert = false, inBox = false;
    for (std::string line; std::getline(lines, line);) {
        afterConvert = afterConvert || line == "--";
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line.front())))
            continue;
        if (!log.empty()) {
            // The box is the application's second window.
            inBox = afterConvert && (inBox || line.rfind("1\talert", 0) == 0);
            if (!inBox)
                continue;
        }
        read += line + "\n";
    }
    return read;
}

// A screen reader, reading the window through AT-SPI, finds a window named by its caption, the
// field named by its label and telling how to browse, and each button by its name, the browse
// button "Browse" though it shows only its bitmap.
TEST_F(QtWindowUnderAWindowManager, ScreenReaderNamesEveryControl) {
    if (const auto why = noAtSpi())
        GTEST_SKIP() << *why;
    const std::optional<std::string> tree = readAccessible(m_work.path().string());
    ASSERT_TRUE(tree) << "the window could not be read through AT-SPI";
    EXPECT_EQ(*tree, "0\tapplication\tConvertfromzentu\t\n"
                     "1\tframe\tCorrect log file Zentu test\t\n"
                     "2\tfiller\t\t\n"
                     "3\tlabel\tLog to correct :\t\n"
                     "3\ttext\tLog to correct :\tAlt+Down opens the Browse dialog.\n"
                     "4\tpush button\tBrowse\t\n"
                     "3\tpush button\tConvert\t\n"
                     "3\tpush button\tExit\t\n");
}

// A screen reader tells the two boxes apart by more than their words: the information box is
// described as information, the failure report as an error, its stop icon named so. Each holds
// what it shows and nothing else: no label Qt keeps hidden, none without text.
TEST_F(QtWindowUnderAWindowManager, ScreenReaderTellsTheBoxesApart) {
    if (const auto why = noAtSpi())
        GTEST_SKIP() << *why;
    const struct {
        const char *log;
        const char *box;
    } cases[] = {
        {"cq log.bin", "1\talert\tConvertfromzentu\tInformation\n"
                       "2\tlabel\tAll right!\t\n"
                       "2\tpanel\t\t\n"
                       "3\tpush button\tOK\t\n"},
        {"missing.log", "1\talert\tConvertfromzentu\tError\n"
                        "2\timage\tError\t\n"
                        "2\tlabel\tFile not found.\t\n"
                        "2\tpanel\t\t\n"
                        "3\tpush button\tOK\t\n"},
    };
    for (const auto &each : cases) {
        const std::optional<std::string> box = readAccessible(m_work.path().string(), each.log);
        ASSERT_TRUE(box) << "no box for " << each.log << " could be read through AT-SPI";
        EXPECT_EQ(*box, each.box) << "the box for " << each.log;
    }
}

// AltGr still types: a log whose name holds an @, typed with AltGr+Q on a German keyboard,
// converts.
TEST_F(QtWindowUnderAWindowManager, AltGrTypesOnAGermanKeyboard) {
    const std::filesystem::path folder = m_work.path() / "altgr";
    std::filesystem::create_directory(folder);
    const std::filesystem::path log = folder / "at@sign.bin";
    std::filesystem::copy_file(m_samples.file("original.bin"), log);
    start();
    {
        const KeyboardLayout german("de");
        ASSERT_TRUE(german.set()) << "no German keyboard layout";
        ASSERT_TRUE(x("xdotool type --delay 20 " + quoted((folder / "at").string())));
        ASSERT_TRUE(x("xdotool key ISO_Level3_Shift+q"));
        ASSERT_TRUE(x("xdotool type --delay 20 sign.bin"));
    }
    ASSERT_TRUE(x("xdotool key Tab Return"));
    const unsigned long box = m_screen.waitForWindow(ApplicationTitle);
    ASSERT_NE(box, 0ul) << "no information box for the log typed with AltGr";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    shot("information-box-altgr", box);
    ASSERT_TRUE(x("xdotool key Return"));
    EXPECT_TRUE(m_screen.waitUntilGone(box)) << "Enter did not dismiss the information box";
    EXPECT_TRUE(converted(log)) << "the log typed with AltGr is not converted";
}

// Each window manager we test on its own X session: Alt+F4, held as a user holds it, ends the
// tool with exit code 0. The window keeps its title bar free of a close button where the window
// manager closes it all the same (openbox, xfwm4), and gives the window manager its close
// function, close button and all, where it would not (mutter, metacity, KWin). Whether the
// window manager offers to minimise the window is its own choice: some heed the window's hints
// and some do not.
struct WindowManagerCase {
    const char *name;
    bool closeFunctionGiven;
    bool minimiseOffered;
};

class QtWindowUnderEachWindowManager : public testing::TestWithParam<WindowManagerCase> {
protected:
    void SetUp() override {
        const std::string wm = GetParam().name;
        if (!x("command -v " + wm + " >/dev/null"))
            GTEST_SKIP() << wm << " is not installed";
        m_sessionDir = m_work.path() / "session";
        m_session = "bash " + quoted(ZENTU_X_SESSION_SCRIPT) + " ";
        if (!x(m_session + "start " + quoted(m_sessionDir.string()) + " " + wm + " >/dev/null"))
            GTEST_SKIP() << wm << " cannot start here";
        m_started = true;
        std::ifstream displayFile(m_sessionDir / "display");
        std::string display;
        std::getline(displayFile, display);
        m_display = std::make_unique<EnvironmentVariable>("DISPLAY", ":" + display);
        m_screen = std::make_unique<XScreen>();
    }

    // Starts the tool and waits for its window, made the active one; 0 when it does not come up.
    unsigned long start() {
        m_tool = std::make_unique<RunningProgram>(toolPath(), m_work.path().string());
        const unsigned long window = m_screen->waitForWindow(MainCaption);
        if (window)
            x("xdotool windowactivate --sync " + std::to_string(window) + " 2>/dev/null");
        return window;
    }

    void TearDown() override {
        // A failure's screenshot of this window manager's own screen, which the one taken after the
        // case, of the shared session, is not.
        if (m_started && HasFailure()) {
            std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
            std::replace(name.begin(), name.end(), '/', '-');
            x("import -window root " + quoted((screenshots() / (name + "-screen.png")).string()));
        }
        m_tool.reset();
        m_screen.reset();
        m_display.reset();
        if (m_started)
            x(m_session + "stop " + quoted(m_sessionDir.string()));
    }

    test::TempDir m_work;
    std::filesystem::path m_sessionDir;
    std::string m_session;
    bool m_started = false;
    std::unique_ptr<EnvironmentVariable> m_display;
    std::unique_ptr<XScreen> m_screen;
    std::unique_ptr<RunningProgram> m_tool;
};

TEST_P(QtWindowUnderEachWindowManager, AltF4EndsTheTool) {
    const unsigned long window = start();
    ASSERT_NE(window, 0ul) << "the main window did not come up";
    // The window manager lists what it allows the window once it manages it.
    bool closable = false;
    for (int attempt = 0; attempt < 50 && !closable; ++attempt) {
        const auto actions = m_screen->allowedActions(window);
        closable =
            std::find(actions.begin(), actions.end(), "_NET_WM_ACTION_CLOSE") != actions.end();
        if (!closable)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(closable) << "the window manager does not let Alt+F4 close the window";
    EXPECT_EQ(m_screen->offersCloseFunction(window), GetParam().closeFunctionGiven);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(
        x("import -frame -window " + std::to_string(window) + " " +
          quoted((screenshots() / ("window-" + std::string(GetParam().name) + ".png")).string())));
    ASSERT_TRUE(x("xdotool keydown alt sleep 0.2 key F4 sleep 0.2 keyup alt"));
    EXPECT_EQ(m_tool->waitForExit(10000), 0) << "Alt+F4 did not end the tool";
}

// The window keeps its size and its place in the middle of the screen: the window manager offers
// neither to maximise nor to resize it, and where it offers fullscreen all the same (openbox,
// xfwm4), the window is back as it was, title bar and all, at once.
TEST_P(QtWindowUnderEachWindowManager, KeepsItsSizeAndPlace) {
    const unsigned long window = start();
    ASSERT_NE(window, 0ul) << "the main window did not come up";
    std::vector<std::string> actions;
    for (int attempt = 0; attempt < 50 && actions.empty(); ++attempt) {
        actions = m_screen->allowedActions(window);
        if (actions.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const auto offered = [&](const char *action) {
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    };
    EXPECT_FALSE(offered("_NET_WM_ACTION_MAXIMIZE_HORZ") ||
                 offered("_NET_WM_ACTION_MAXIMIZE_VERT"));
    EXPECT_FALSE(offered("_NET_WM_ACTION_RESIZE"));
    EXPECT_EQ(offered("_NET_WM_ACTION_MINIMIZE"), GetParam().minimiseOffered);
    EXPECT_TRUE(e2e::centredOnTheScreen(*m_screen, window));

    const auto fullscreen = [&] {
        const auto states = m_screen->states(window);
        return std::find(states.begin(), states.end(), "_NET_WM_STATE_FULLSCREEN") != states.end();
    };
    ASSERT_TRUE(m_screen->requestState(window, "_NET_WM_STATE_FULLSCREEN"));
    // The window manager may take a moment, or refuse.
    for (int attempt = 0; attempt < 20 && !fullscreen(); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto wholeWindow = [&] {
        const auto inside = m_screen->geometry(window);
        return inside && inside->width == layout::Client.width + 2 * layout::BorderWidth &&
               inside->height == layout::Client.height + 2 * layout::BorderWidth;
    };
    for (int attempt = 0; attempt < 50 && (fullscreen() || !wholeWindow()); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fullscreen()) << "the window stayed fullscreen";
    EXPECT_TRUE(wholeWindow()) << "the window did not get its size back";
    const auto frame = m_screen->frameExtents(window);
    ASSERT_TRUE(frame);
    EXPECT_GT(frame->top, 0) << "the window has no title bar";
    EXPECT_TRUE(e2e::centredOnTheScreen(*m_screen, window));
    x("import -window root " +
      quoted((screenshots() / ("after-fullscreen-" + std::string(GetParam().name) + ".png"))
                 .string()));
}

// A taskbar's Close, which goes through the window manager, ends the tool with exit code 0.
TEST_P(QtWindowUnderEachWindowManager, CloseRequestEndsTheTool) {
    const unsigned long window = start();
    ASSERT_NE(window, 0ul) << "the main window did not come up";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(m_screen->requestClose(window));
    EXPECT_EQ(m_tool->waitForExit(10000), 0) << "a close request did not end the tool";
}

// The failure report of a name too long for one line comes up centred on the screen within this
// window manager's frame, no wider than the screen, and Enter dismisses it.
TEST_P(QtWindowUnderEachWindowManager, LongFailureReportFitsTheScreen) {
    std::ofstream(m_work.file(LongLogName + ".old")).put('x');
    const unsigned long window = start();
    ASSERT_NE(window, 0ul) << "the main window did not come up";
    ASSERT_TRUE(x("xdotool type --delay 10 " + quoted(m_work.file(LongLogName))));
    ASSERT_TRUE(x("xdotool key Tab Return"));
    const unsigned long box = m_screen->waitForWindow(ApplicationTitle);
    ASSERT_NE(box, 0ul) << "no failure report";
    EXPECT_TRUE(e2e::centredOnTheScreen(*m_screen, box));
    const auto inside = m_screen->geometry(box);
    const auto frame = m_screen->frameExtents(box);
    ASSERT_TRUE(inside && frame);
    EXPECT_LE(inside->width + frame->left + frame->right, m_screen->width());
    EXPECT_GE(inside->x - frame->left, 0);
    x("import -window root " +
      quoted((screenshots() / ("failure-report-long-name-" + std::string(GetParam().name) + ".png"))
                 .string()));
    ASSERT_TRUE(x("xdotool key Return"));
    EXPECT_TRUE(m_screen->waitUntilGone(box)) << "Enter did not dismiss the failure report";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, QtWindowUnderEachWindowManager,
                         testing::Values(WindowManagerCase{"openbox", false, true},
                                         WindowManagerCase{"metacity", true, false},
                                         WindowManagerCase{"mutter", true, false},
                                         WindowManagerCase{"xfwm4", false, false},
                                         WindowManagerCase{"kwin_x11", true, true}),
                         [](const testing::TestParamInfo<WindowManagerCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace zentu::e2e
