// The native window ConvertFromZentu.exe end to end: the real program, driven through SendInput
// as a user drives it, its state read through the Win32 API. It runs under Wine in a virtual X
// server with a window manager, and unchanged on Windows; the few steps that go through the
// window manager take the X server's way under Wine and the system's own on Windows.
#include "AccessibilityClient.h"
#include "MainUnitResources.h"
#include "SampleLog.h"
#include "Screenshot.h"
#include "TempDir.h"
#include "ToolProcess.h"
#include "UserInput.h"
#include "WindowFacts.h"
#include "WindowLayout.h"
#include "WindowTexts.h"
#include "XDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <oleacc.h>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zentu::layout {
std::ostream &operator<<(std::ostream &out, const Box &box) {
    return out << box.left << "," << box.top << "," << box.width << "x" << box.height;
}
} // namespace zentu::layout

namespace zentu::e2e {
namespace {

using Bytes = std::vector<char>;
using layout::Box;

Box boxOf(const RECT &r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Bytes readBytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls until the condition holds, for up to timeout.
bool waitUntil(const std::function<bool()> &condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The height of the window font's text for a screen of the given resolution.
int textHeightAt(int pixelsPerInch) {
    if (pixelsPerInch == layout::PixelsPerInch)
        return layout::TextHeight;
    const std::string face(texts::FontFace);
    const HFONT font =
        CreateFontA(layout::fontHeight(pixelsPerInch), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return metrics.tmHeight;
}

int screenPixelsPerInch() {
    const HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return pixelsPerInch;
}

// The script part that names an X window by its exact title.
std::string xWindowNamed(const std::string &title) {
    return "$(xdotool search --onlyvisible --name '^" + title + "$' | head -n 1)";
}

std::string xApplicationWindow() {
    return "$(xdotool search --name '^" + std::string(ApplicationTitle) + "$' | head -n 1)";
}

class NativeWindow : public testing::Test {
protected:
    void SetUp() override {
        zentu::sample::writeSampleLog(m_samples.file("original.bin"), 3, 2, false);
        zentu::sample::writeSampleLog(m_samples.file("corrected.bin"), 3, 0, true);
        m_original = readBytes(m_samples.file("original.bin"));
        m_corrected = readBytes(m_samples.file("corrected.bin"));
        std::filesystem::copy_file(m_samples.file("original.bin"), m_work.file("cq log.bin"));
        std::filesystem::create_directory(m_work.path() / "my logs");
        std::filesystem::copy_file(m_samples.file("original.bin"),
                                   m_work.path() / "my logs" / "picked log.bin");
    }

    void TearDown() override {
        moveMouseAway();
        m_tool.reset();
        // A window of the tool may stay a moment after its process ended.
        waitUntil([] { return !mainWindow(); }, std::chrono::seconds(5));
    }

    std::string work(const std::string &name) const { return m_work.file(name); }

    // Starts the tool in the work folder; a plain start leaves the focus in the field.
    void start(std::optional<WORD> showCommand = {}) {
        m_tool = std::make_unique<ToolProcess>(m_work.path().string(), showCommand);
        if (!showCommand)
            waitForTheWindow();
    }

    // Throws std::runtime_error, failing the case, when the window does not come up with the
    // focus in the field.
    void waitForTheWindow() {
        if (!waitUntil([] {
                const HWND main = mainWindow();
                return main && IsWindowVisible(main);
            }))
            throw std::runtime_error("the main window did not come up");
        if (!focusInField())
            throw std::runtime_error("the focus is not in the field at the start");
    }

    MainWindowFacts window() {
        auto facts = readMainWindow();
        if (!facts)
            ADD_FAILURE() << "no main window";
        return facts.value_or(MainWindowFacts{});
    }

    // Waits for the focus to be on the control with this text (a button's caption, the field's
    // contents); the focus's text when it is not.
    std::string focusReaches(const std::string &text) {
        std::string seen;
        waitUntil([&] {
            const auto focus = readFocus();
            seen = focus ? focus->text : "(no main window)";
            return seen == text;
        });
        return seen;
    }

    bool focusInField() {
        return waitUntil([] {
            const auto focus = readFocus();
            return focus && focus->className == "Edit";
        });
    }

    std::optional<BoxFacts> boxSaying(const std::string &text) {
        std::optional<BoxFacts> box;
        waitUntil([&] {
            box = readBox();
            return box && box->text == text;
        });
        return box && box->text == text ? box : std::nullopt;
    }

    // Starts the window and converts the missing log name, whose backup (a sample log) is there:
    // the failure report that comes of it.
    std::string convertMissingLogWithBackup(const std::string &name) {
        std::filesystem::copy_file(m_samples.file("original.bin"), m_work.path() / (name + ".old"));
        start();
        typeText(work(name));
        pressKeys("Tab Return");
        return "File not found. Its backup is at " + work(name) + ".old.";
    }

    // The box saying text once the line breaks put into its long words are left out; shown is
    // what the last box read said, so.
    std::optional<BoxFacts> boxSayingUnbroken(const std::string &text, std::string &shown) {
        std::optional<BoxFacts> box;
        waitUntil([&] {
            box = readBox();
            shown.clear();
            if (box)
                std::copy_if(box->text.begin(), box->text.end(), std::back_inserter(shown),
                             [](char c) { return c != '\n'; });
            return shown == text;
        });
        return shown == text ? box : std::nullopt;
    }

    bool boxGone() {
        return waitUntil([] { return !readBox(); });
    }

    std::optional<DialogFacts> browseDialog() {
        std::optional<DialogFacts> dialog;
        waitUntil([&] { return (dialog = readDialog()).has_value(); });
        return dialog;
    }

    bool dialogGone() {
        return waitUntil([] { return !readDialog(); });
    }

    // No box comes up within a moment.
    bool noBoxComes() {
        return !waitUntil([] { return readBox().has_value(); }, std::chrono::milliseconds(500));
    }

    // The log at name is now its correction, with the untouched log as its backup.
    bool converted(const std::filesystem::path &log) {
        std::filesystem::path backup = log;
        backup += ".old";
        return readBytes(backup) == m_original && readBytes(log) == m_corrected;
    }

    // Waits for the tool to end; its exit code, or nothing when it did not end. Wine's
    // tear-down takes a second or two.
    std::optional<DWORD> toolEnds() { return m_tool->waitForExit(15000); }

    // The browse button is drawn over the field's frame: the olive pixels of its folder glyph
    // (35 of them in the bitmap) are on the screen where the button is.
    testing::AssertionResult browseButtonDrawn() {
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the repaint after a key
        const auto facts = readMainWindow();
        if (!facts || facts->controls.size() < 2 || !facts->controls[1].interior)
            return testing::AssertionFailure() << "no field with a browse button";
        const RECT button = facts->controls[1].innerScreenRect;
        const auto olive = pixelsOfColour(button, RGB(0x80, 0x80, 0x00));
        if (!olive)
            return testing::AssertionFailure() << "cannot read the screen";
        if (*olive >= 30)
            return testing::AssertionSuccess();
        saveScreenshot("browse-button-missing", &button);
        return testing::AssertionFailure() << "the browse button is not drawn: " << *olive
                                           << " of its pixels at " << boxOf(button);
    }

    void shot(const std::string &name, const RECT &rect) {
        EXPECT_TRUE(saveScreenshot(name, &rect)) << "no screenshot " << name;
    }

    test::TempDir m_samples;
    test::TempDir m_work;
    Bytes m_original;
    Bytes m_corrected;
    std::unique_ptr<ToolProcess> m_tool;
    const std::vector<std::string> m_startingFiles{"cq log.bin", "my logs"};
};

TEST_F(NativeWindow, HasItsCaptionAFixedFrameAndTheApplicationAsOwner) {
    start();
    const MainWindowFacts facts = window();
    EXPECT_EQ(facts.caption, texts::Caption);
    EXPECT_FALSE(facts.systemMenu);
    EXPECT_FALSE(facts.minimizeBox);
    EXPECT_FALSE(facts.maximizeBox);
    EXPECT_FALSE(facts.sizable);
    EXPECT_EQ(facts.ownerClass, "TApplication");
    EXPECT_EQ(facts.ownerText, ApplicationTitle);
}

TEST_F(NativeWindow, ControlsFollowTheLayout) {
    start();
    const MainWindowFacts facts = window();
    ASSERT_EQ(screenPixelsPerInch(), layout::PixelsPerInch) << "the layout's own resolution";
    EXPECT_EQ(boxOf(facts.client), layout::Client);
    ASSERT_EQ(facts.controls.size(), 4u);
    const ControlFacts &label = facts.controls[0];
    EXPECT_EQ(label.className, "Static");
    EXPECT_EQ(label.text, texts::Label1);
    EXPECT_EQ(boxOf(label.rect), layout::Label1);
    EXPECT_FALSE(label.tabStop);

    const ControlFacts &field = facts.controls[1];
    EXPECT_EQ(field.className, "Edit");
    EXPECT_EQ(field.text, "");
    EXPECT_EQ(boxOf(field.rect), layout::OpenEdit);
    EXPECT_EQ(field.innerClass, "Button") << "the browse button";
    ASSERT_TRUE(field.interior.has_value());
    const Box interior = boxOf(*field.interior);
    EXPECT_EQ(boxOf(field.innerRect), (Box{interior.width - layout::BrowseButtonWidth, 0,
                                           layout::BrowseButtonWidth, interior.height}));

    const ControlFacts &convert = facts.controls[2];
    EXPECT_EQ(convert.text, texts::ConvertButton);
    EXPECT_EQ(boxOf(convert.rect), layout::ConvertButton);
    EXPECT_FALSE(convert.defaultButton);
    const ControlFacts &exit = facts.controls[3];
    EXPECT_EQ(exit.text, texts::ExitButton);
    EXPECT_EQ(boxOf(exit.rect), layout::ExitButton);
    EXPECT_FALSE(exit.defaultButton);
    shot("window", facts.frame);
}

// A band of BorderWidth pixels between the frame and the client area, and the whole window,
// frame included, centred on the screen.
TEST_F(NativeWindow, HasTheBandAndIsCentredWithItsFrame) {
    start();
    const MainWindowFacts facts = window();
    const Box frame = boxOf(facts.frame);
    const Box client = boxOf(facts.client);
    const int frameSide = (frame.width - client.width - 2 * layout::BorderWidth) / 2;
    const int band = frameSide + layout::BorderWidth;
    EXPECT_EQ(facts.clientOrigin.x - frame.left, band) << "the band on the left";
    EXPECT_EQ(frame.right() - facts.clientOrigin.x - client.width, band) << "on the right";
    EXPECT_EQ(frame.bottom() - facts.clientOrigin.y - client.height, band) << "at the bottom";
    EXPECT_LE(std::abs(2 * frame.left + frame.width - facts.screen.cx), 1)
        << "the window at " << frame << " is not centred across " << facts.screen.cx;
    EXPECT_LE(std::abs(2 * frame.top + frame.height - facts.screen.cy), 1)
        << "the window at " << frame << " is not centred down " << facts.screen.cy;
}

// Wine draws the frame itself: the X window is exactly the Windows window, with no decoration
// of the window manager's.
TEST_F(NativeWindow, XWindowIsExactlyTheWindowsFrame) {
    if (!underWine())
        GTEST_SKIP() << "there is no X window on Windows";
    start();
    const Box frame = boxOf(window().frame);
    const auto size = runOnX("xwininfo -id " + xWindowNamed(MainCaption) +
                             " | sed -n 's/.*Width: //p; s/.*Height: //p' | paste -sd x");
    ASSERT_TRUE(size.has_value()) << "xwininfo did not answer";
    EXPECT_EQ(*size, std::to_string(frame.width) + "x" + std::to_string(frame.height) + "\n");
}

// The application window carries the icon to the taskbar. Wine answers WM_GETICON from another
// process with nothing; there the X window's icon property is what the taskbar shows.
TEST_F(NativeWindow, ApplicationWindowCarriesTheIcon) {
    start();
    const HWND application = window().owner;
    ASSERT_TRUE(application);
    if (underWine()) {
        const auto icon =
            runOnX("xprop -id " + xApplicationWindow() + " _NET_WM_ICON | grep -c 'Icon ('");
        ASSERT_TRUE(icon.has_value()) << "xprop did not answer";
        EXPECT_NE(*icon, "0\n") << "the application's X window has no icon";
    } else {
        EXPECT_TRUE(SendMessageA(application, WM_GETICON, ICON_BIG, 0));
        EXPECT_TRUE(SendMessageA(application, WM_GETICON, ICON_SMALL, 0));
    }
}

// Tab, Shift+Tab and the arrow keys from the start, and where the focus ends.
struct FocusStep {
    const char *name;
    const char *keys;
    const char *focused; // a button's caption, or "" for the field
};

void PrintTo(const FocusStep &step, std::ostream *out) {
    *out << step.keys;
}

class NativeWindowFocusPath : public NativeWindow, public testing::WithParamInterface<FocusStep> {};

TEST_P(NativeWindowFocusPath, EndsOnTheControl) {
    start();
    pressKeys(GetParam().keys);
    const std::string focused = GetParam().focused;
    if (focused.empty())
        EXPECT_TRUE(focusInField()) << GetParam().keys << " did not end in the field";
    else
        EXPECT_EQ(focusReaches(focused), focused) << "after " << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NativeWindowFocusPath,
    testing::Values(FocusStep{"Tab", "Tab", "Convert"}, FocusStep{"TabTab", "Tab Tab", "Exit"},
                    FocusStep{"TabWraps", "Tab Tab Tab", ""},
                    FocusStep{"ShiftTabWraps", "shift+Tab", "Exit"},
                    FocusStep{"ShiftTabTwice", "shift+Tab shift+Tab", "Convert"},
                    FocusStep{"RightOnConvert", "Tab Right", "Exit"},
                    FocusStep{"LeftOnExit", "Tab Tab Left", "Convert"},
                    FocusStep{"DownOnConvert", "Tab Down", "Exit"},
                    FocusStep{"DownOnExitWraps", "Tab Tab Down", ""},
                    FocusStep{"UpOnConvert", "Tab Up", ""},
                    // Alt with an arrow on a button is no arrow.
                    FocusStep{"AltArrowsOnConvert", "Tab alt+Up alt+Down Right", "Exit"}),
    [](const testing::TestParamInfo<FocusStep> &info) { return std::string(info.param.name); });

// Escape on a button triggers nothing: no box, and the focus stays where it was.
TEST_F(NativeWindow, EscapeOnAButtonTriggersNothing) {
    start();
    pressKeys("Tab Escape");
    EXPECT_TRUE(noBoxComes()) << "Escape on a button brought up a box";
    pressKeys("Right");
    EXPECT_EQ(focusReaches("Exit"), "Exit") << "Escape moved the focus off Convert";
}

// Enter and Escape in the field trigger nothing, and Enter is not typed.
TEST_F(NativeWindow, EnterAndEscapeInTheFieldTriggerNothing) {
    start();
    typeText("ab");
    pressKeys("Return Escape ctrl+Return");
    typeText("c");
    EXPECT_EQ(focusReaches("abc"), "abc");
    EXPECT_TRUE(noBoxComes()) << "a key in the field brought up a box";
    EXPECT_EQ(m_work.names(), m_startingFiles);
}

// No caption has an accelerator: Alt and a letter types nothing, even after Tab selected all.
TEST_F(NativeWindow, AltAndALetterTypeNothing) {
    start();
    typeText("abc");
    pressKeys("Tab shift+Tab alt+z alt+Z Right");
    typeText("d");
    EXPECT_EQ(focusReaches("abcd"), "abcd");
    EXPECT_TRUE(noBoxComes());
}

// Type the log's path, Tab, Enter: "All right!" in the information box, and the log converted.
TEST_F(NativeWindow, ConvertsATypedLogAndSaysAllRight) {
    start();
    typeText(work("cq log.bin"));
    ASSERT_EQ(focusReaches(work("cq log.bin")), work("cq log.bin")) << "typing the path";
    pressKeys("Tab Return");
    const auto box = boxSaying("All right!");
    ASSERT_TRUE(box) << "no information box after Convert";
    EXPECT_EQ(box->caption, ApplicationTitle);
    EXPECT_FALSE(box->stopIcon);
    EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(box->ownerClass, "TApplication");
    EXPECT_FALSE(box->mainEnabled) << "the main window takes input while the box is up";
    shot("information-box", box->frame);
    pressKeys("Return");
    ASSERT_TRUE(boxGone()) << "Enter did not dismiss the information box";
    EXPECT_TRUE(converted(work("cq log.bin")));
    EXPECT_EQ(focusReaches("Convert"), "Convert") << "after the information box";
}

// A missing log: the failure report with the stop icon, and the window goes on.
TEST_F(NativeWindow, MissingLogGetsTheFailureReportAndTheWindowGoesOn) {
    start();
    typeText(work("missing.log"));
    pressKeys("Tab Return");
    const auto box = boxSaying("File not found.");
    ASSERT_TRUE(box) << "no failure report for a missing log";
    EXPECT_EQ(box->caption, ApplicationTitle);
    EXPECT_TRUE(box->stopIcon);
    EXPECT_EQ(box->buttons.size(), 1u);
    EXPECT_FALSE(box->mainEnabled) << "the main window takes input while the report is up";
    shot("failure-report", box->frame);
    pressKeys("Return");
    ASSERT_TRUE(boxGone()) << "Enter did not dismiss the failure report";
    EXPECT_EQ(focusReaches("Convert"), "Convert") << "after the failure report";
    EXPECT_TRUE(window().enabled) << "the main window after the failure report";
    EXPECT_EQ(m_work.names(), m_startingFiles);
}

// A seed whose folder does not exist goes into the dialog's name box, and comes back as typed.
TEST_F(NativeWindow, SeedInAMissingFolderComesBackAsTyped) {
    start();
    const std::string seed = work("nope") + "\\x.log";
    typeText(seed);
    pressKeys("alt+Down");
    const auto dialog = browseDialog();
    ASSERT_TRUE(dialog) << "Alt+Down did not open the browse dialog";
    EXPECT_EQ(dialog->name, seed);
    pressKeys("Return");
    ASSERT_TRUE(dialogGone()) << "Open did not close the dialog";
    EXPECT_EQ(focusReaches(seed), seed);
}

// Browse with Alt+Down from a quoted folder whose path has a blank, pick a file in it: the path
// goes in unquoted, and converts.
TEST_F(NativeWindow, PickedPathWithABlankGoesInUnquotedAndConverts) {
    start();
    std::string quotedFolder(1, '"');
    quotedFolder.append(work("my logs")).append("\\\"");
    typeText(quotedFolder);
    pressKeys("alt+Down");
    const auto dialog = browseDialog();
    ASSERT_TRUE(dialog) << "Alt+Down did not open the browse dialog";
    EXPECT_EQ(dialog->caption, texts::BrowseTitle);
    EXPECT_FALSE(dialog->sizable);
    EXPECT_FALSE(dialog->readOnlyBox);
    EXPECT_EQ(dialog->filter, texts::FilterName);
    EXPECT_EQ(dialog->ownerText, MainCaption);
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the listing fills in
    shot("browse-dialog", dialog->frame);
    typeText("picked log.bin");
    pressKeys("Return");
    ASSERT_TRUE(dialogGone()) << "Open did not close the dialog";
    const std::string picked = work("my logs") + "\\picked log.bin";
    ASSERT_EQ(focusReaches(picked), picked);
    pressKeys("Tab Return");
    ASSERT_TRUE(boxSaying("All right!")) << "no information box after converting the picked log";
    pressKeys("Return");
    ASSERT_TRUE(boxGone());
    EXPECT_TRUE(converted(m_work.path() / "my logs" / "picked log.bin"));
}

// A click on the browse button, with the focus on a button; Cancel keeps the text and puts the
// focus in the field.
TEST_F(NativeWindow, ClickOnTheBrowseButtonAndCancelKeepTheText) {
    start();
    const std::string text = work("cq log.bin");
    typeText(text);
    pressKeys("Tab");
    ASSERT_EQ(focusReaches("Convert"), "Convert");
    const MainWindowFacts facts = window();
    ASSERT_EQ(facts.controls.size(), 4u);
    const RECT field = facts.controls[1].rect;
    clickAt({facts.clientOrigin.x + field.right - layout::BrowseButtonWidth / 2 - 1,
             facts.clientOrigin.y + (field.top + field.bottom) / 2});
    ASSERT_TRUE(browseDialog()) << "a click on the browse button did not open the dialog";
    pressKeys("Escape");
    ASSERT_TRUE(dialogGone()) << "Escape did not cancel the dialog";
    EXPECT_TRUE(focusInField()) << "the focus is not in the field after Cancel";
    EXPECT_EQ(focusReaches(text), text);
}

// Every change of the focus repaints the field's frame; the browse button stays drawn over it.
enum class FocusChange { TabCycle, ShiftTabCycle, ClickIntoTheField, BoxClosing };

void PrintTo(FocusChange change, std::ostream *out) {
    *out << static_cast<int>(change);
}

std::string focusChangeName(const testing::TestParamInfo<FocusChange> &info) {
    static const char *const names[] = {"TabCycle", "ShiftTabCycle", "ClickIntoTheField",
                                        "BoxClosing"};
    return names[static_cast<int>(info.param)];
}

class NativeWindowBrowseButton : public NativeWindow,
                                 public testing::WithParamInterface<FocusChange> {};

TEST_P(NativeWindowBrowseButton, StaysDrawnAfterTheFocusChange) {
    start();
    ASSERT_TRUE(browseButtonDrawn()) << "at the start";
    switch (GetParam()) {
    case FocusChange::TabCycle:
        pressKeys("Tab Tab Tab");
        break;
    case FocusChange::ShiftTabCycle:
        pressKeys("shift+Tab shift+Tab shift+Tab");
        break;
    case FocusChange::ClickIntoTheField: {
        pressKeys("Tab");
        ASSERT_EQ(focusReaches("Convert"), "Convert");
        const POINT origin = window().clientOrigin;
        clickAt({origin.x + 100, origin.y + 10});
        moveMouseAway();
        break;
    }
    case FocusChange::BoxClosing:
        typeText(work("missing.log"));
        pressKeys("Tab Return");
        ASSERT_TRUE(boxSaying("File not found.")) << "no failure report for a missing log";
        pressKeys("Return");
        ASSERT_TRUE(boxGone());
        pressKeys("shift+Tab");
        break;
    }
    ASSERT_TRUE(focusInField()) << "the focus did not come back to the field";
    EXPECT_TRUE(browseButtonDrawn());
}

INSTANTIATE_TEST_SUITE_P(FocusChanges, NativeWindowBrowseButton,
                         testing::Values(FocusChange::TabCycle, FocusChange::ShiftTabCycle,
                                         FocusChange::ClickIntoTheField, FocusChange::BoxClosing),
                         focusChangeName);

// A line break that arrives by pasting stays in the field (a typed Enter does not), and Convert
// passes it on, where it fails as the system's invalid name and touches nothing.
TEST_F(NativeWindow, PastedLineBreakStaysAndFailsAsAnInvalidName) {
    start();
    const std::string text = work("cq log.bin") + "\n";
    ASSERT_TRUE(copyToClipboard(std::wstring(text.begin(), text.end())));
    pressKeys("ctrl+v");
    ASSERT_EQ(focusReaches(text), text) << "a paste of a path and a line break";
    pressKeys("Tab Return");
    ASSERT_TRUE(boxSaying("I/O error 123.")) << "no failure report for a name with a line break";
    pressKeys("Return");
    ASSERT_TRUE(boxGone());
    EXPECT_EQ(readBytes(work("cq log.bin")), m_original) << "the failed conversion touched the log";
    EXPECT_EQ(m_work.names(), m_startingFiles);
}

// A file picked in the browse dialog whose name has a letter outside the ANSI code page
// ("\u03A9mega.log", beside an "Omega.log" that a look-alike spelling would name) is refused
// with I/O error 123, and neither file is touched.
TEST_F(NativeWindow, PickedNameOutsideTheCodePageIsRefused) {
    const std::filesystem::path greek = m_work.path() / "greek";
    const std::wstring omega = L"\u03A9mega.log";
    std::filesystem::create_directory(greek);
    std::filesystem::copy_file(m_samples.file("original.bin"), greek / omega);
    std::filesystem::copy_file(m_samples.file("original.bin"), greek / "Omega.log");
    start();
    typeText(work("greek") + "\\");
    pressKeys("alt+Down");
    ASSERT_TRUE(browseDialog()) << "Alt+Down did not open the browse dialog";
    typeCharacters(omega);
    ASSERT_TRUE(waitUntil([&] {
        const auto facts = readDialog();
        return facts && facts->wideName == omega;
    })) << "the dialog's name box does not hold the name";
    pressKeys("Return");
    ASSERT_TRUE(dialogGone()) << "Open did not close the dialog";
    ASSERT_TRUE(focusInField()) << "the focus is not in the field after the pick";
    pressKeys("Tab Return");
    const auto box = boxSaying("I/O error 123.");
    ASSERT_TRUE(box) << "no I/O error 123 for a picked name outside the code page; the box says '"
                     << (readBox() ? readBox()->text : "") << "'";
    pressKeys("Return");
    ASSERT_TRUE(boxGone());
    EXPECT_EQ(readBytes(greek / omega), m_original);
    EXPECT_EQ(readBytes(greek / "Omega.log"), m_original);
    std::vector<std::wstring> names;
    for (const auto &entry : std::filesystem::directory_iterator(greek))
        names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Omega.log", omega}));
}

// A letter outside the ANSI code page, typed, stays in the field as itself (one beyond UTF-16's
// basic plane as its two halves), so that the field shows the name Convert is given: that name
// is refused with I/O error 123, and neither the name without the letter nor a look-alike's is
// converted.
struct TypedLetter {
    const char *name;
    const wchar_t *letter;
    const char *lookAlike; // the file a best-fit spelling of the letter would name, or ""
};

void PrintTo(const TypedLetter &letter, std::ostream *out) {
    *out << letter.name;
}

class NativeWindowTypedLetter : public NativeWindow,
                                public testing::WithParamInterface<TypedLetter> {};

TEST_P(NativeWindowTypedLetter, StaysInTheFieldAndTheNameIsRefused) {
    const std::filesystem::path folder = m_work.path() / "letters";
    std::filesystem::create_directory(folder);
    std::vector<std::string> names{"mega.log"};
    if (*GetParam().lookAlike)
        names.push_back(std::string(GetParam().lookAlike) + "mega.log");
    for (const auto &name : names)
        std::filesystem::copy_file(m_samples.file("original.bin"), folder / name);
    start();
    const std::string folderText = work("letters") + "\\";
    typeText(folderText);
    typeCharacters(GetParam().letter);
    typeText("mega.log");
    const std::wstring typed =
        std::wstring(folderText.begin(), folderText.end()) + GetParam().letter + L"mega.log";
    std::wstring seen;
    EXPECT_TRUE(waitUntil([&] {
        const auto focus = readFocus();
        seen = focus ? focus->wideText : L"";
        return seen == typed;
    })) << "the field holds "
        << seen.size() << " characters, not the " << typed.size() << " typed";
    pressKeys("Tab Return");
    ASSERT_TRUE(boxSaying("I/O error 123."))
        << "no I/O error 123 for a typed name outside the code page; the box says '"
        << (readBox() ? readBox()->text : "") << "'";
    pressKeys("Return");
    ASSERT_TRUE(boxGone());
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        left.push_back(entry.path().filename().string());
        EXPECT_EQ(readBytes(entry.path()), m_original) << left.back() << " was touched";
    }
    std::sort(left.begin(), left.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(left, names);
}

INSTANTIATE_TEST_SUITE_P(Letters, NativeWindowTypedLetter,
                         testing::Values(TypedLetter{"Greek", L"\u03A9", "O"},
                                         TypedLetter{"BeyondTheBasicPlane", L"\U0001D11E", ""}),
                         [](const testing::TestParamInfo<TypedLetter> &info) {
                             return std::string(info.param.name);
                         });

// A failure report with a long path in it (a missing log of a 200-character name whose backup
// is there) is no wider than the work area: its path is broken into lines, and the box is whole
// on the screen, its close button too, and centred on it.
TEST_F(NativeWindow, LongFailureReportFitsTheWorkArea) {
    const std::string name = std::string(196, 'z') + ".log";
    const std::string report = convertMissingLogWithBackup(name);
    std::string shown;
    const std::optional<BoxFacts> box = boxSayingUnbroken(report, shown);
    ASSERT_TRUE(box) << "no failure report saying '" << report << "'; the box says '" << shown
                     << "'";

    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    const Box area = boxOf(work);
    const Box frame = boxOf(box->frame);
    EXPECT_LE(frame.width, area.width) << "the box at " << frame << " on the work area " << area;
    EXPECT_GE(frame.left, area.left) << "the box at " << frame;
    EXPECT_LE(frame.right(), area.right()) << "the box at " << frame;
    EXPECT_GE(frame.top, area.top) << "the box at " << frame;
    EXPECT_LE(frame.bottom(), area.bottom()) << "the box at " << frame;
    EXPECT_LE(std::abs(2 * frame.left + frame.width - (area.left + area.right())), 1)
        << "the box at " << frame << " is not centred on " << area;
    // The close button sits at the title bar's right end.
    TITLEBARINFO title{};
    title.cbSize = sizeof title;
    ASSERT_TRUE(GetTitleBarInfo(box->window, &title));
    EXPECT_FALSE(title.rgstate[5] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE))
        << "the box has no close button";
    const Box bar = boxOf(title.rcTitleBar);
    EXPECT_GT(bar.width, GetSystemMetrics(SM_CXSIZE)) << "the title bar at " << bar;
    EXPECT_GE(bar.left, area.left) << "the title bar at " << bar;
    EXPECT_LE(bar.right(), area.right()) << "the title bar, and its close button, at " << bar;
    shot("long-failure-report", box->frame);
    pressKeys("Return");
    ASSERT_TRUE(boxGone());
    EXPECT_TRUE(std::filesystem::exists(m_work.path() / (name + ".old")));
}

// What a screen reader reads of each control, by the window it is.
struct ReadControl {
    const char *control;
    HWND window;
    std::string name;
    long role;
};

std::vector<ReadControl> readControls() {
    const HWND main = mainWindow();
    const HWND field = GetDlgItem(main, IDC_OPENEDIT);
    return {
        {"the window", main, MainCaption, 0},
        {"the label", GetDlgItem(main, IDC_LABEL1), std::string(texts::Label1),
         ROLE_SYSTEM_STATICTEXT},
        {"the field", field, std::string(texts::Label1), ROLE_SYSTEM_TEXT},
        {"the browse button", GetWindow(field, GW_CHILD), std::string(texts::BrowseTitle),
         ROLE_SYSTEM_PUSHBUTTON},
        {"Convert", GetDlgItem(main, IDC_CONVERTBUTTON), std::string(texts::ConvertButton),
         ROLE_SYSTEM_PUSHBUTTON},
        {"Exit", GetDlgItem(main, IDC_EXITBUTTON), std::string(texts::ExitButton),
         ROLE_SYSTEM_PUSHBUTTON},
    };
}

// A screen reader names every control: the field by the label before it, the browse button
// "Browse" though it shows a picture only, the buttons and the window by their texts.
TEST_F(NativeWindow, ScreenReaderNamesEveryControl) {
    const AccessibilityClient client;
    start();
    for (const auto &control : readControls()) {
        ASSERT_TRUE(control.window) << "no window for " << control.control;
        std::string failure;
        const auto facts = client.read(control.window, failure);
        if (!facts)
            GTEST_SKIP() << "the system gives no accessible object for " << control.control << " ("
                         << failure << ")";
        EXPECT_TRUE(facts->hasName) << control.control << " has no name";
        EXPECT_EQ(facts->name, std::wstring(control.name.begin(), control.name.end()))
            << control.control;
    }
}

// Each control keeps the role of what it is; the browse button's name takes nothing from it.
// Wine's standard accessible objects give a plain button or label the role of a bare client area,
// so there the roles are the system's to mend, not the window's.
TEST_F(NativeWindow, ScreenReaderTellsEachControlsRole) {
    const AccessibilityClient client;
    const HWND probe = CreateWindowExA(0, "BUTTON", "probe", WS_POPUP | BS_PUSHBUTTON, 0, 0, 10, 10,
                                       nullptr, nullptr, nullptr, nullptr);
    std::string failure;
    const auto probeFacts = client.read(probe, failure);
    DestroyWindow(probe);
    if (!probeFacts)
        GTEST_SKIP() << "the system gives no accessible object for a button (" << failure << ")";
    if (probeFacts->role != ROLE_SYSTEM_PUSHBUTTON)
        GTEST_SKIP() << "the system gives a plain button the role " << probeFacts->role
                     << ", not that of a push button";
    start();
    for (const auto &control : readControls()) {
        if (!control.role)
            continue;
        const auto facts = client.read(control.window, failure);
        ASSERT_TRUE(facts) << control.control << ": " << failure;
        EXPECT_EQ(facts->role, control.role) << control.control;
    }
}

// A program whose name begins with a period has an empty title, and its boxes an empty caption.
TEST_F(NativeWindow, EmptyTitleStaysEmptyInTheBoxes) {
    std::filesystem::copy_file(ToolProcess::programPath(), m_work.path() / ".hidden.exe");
    m_tool = std::make_unique<ToolProcess>(m_work.path().string(), ".\\.hidden.exe");
    waitForTheWindow();
    EXPECT_EQ(window().ownerText, "") << "the title of .hidden.exe";
    typeText(work("missing.log"));
    pressKeys("Tab Return");
    const auto box = boxSaying("File not found.");
    ASSERT_TRUE(box) << "no failure report under the empty title";
    EXPECT_EQ(box->caption, "");
    pressKeys("Return");
    ASSERT_TRUE(boxGone());
    pressKeys("Tab Return");
    EXPECT_EQ(toolEnds(), DWORD{0}) << "Exit of .hidden.exe";
}

// A program at a path longer than 255 characters takes the first 255 for its title, nothing
// past them; a box with that long a title stays on the screen, as wide as it at most and centred
// on it.
TEST_F(NativeWindow, ProgramAtALongPathTakes255CharactersForItsTitle) {
    const std::string name = "Long" + std::string(236, 'x') + ".exe";
    std::filesystem::copy_file(ToolProcess::programPath(), m_work.path() / name);
    const std::string full = work(name);
    ASSERT_GT(full.size(), 255u) << "the program's path is only " << full.size() << " long";
    const std::string cut = full.substr(0, 255);
    std::string title = cut.substr(cut.find_last_of('\\') + 1);
    title = title.substr(0, title.find('.'));

    m_tool = std::make_unique<ToolProcess>(m_work.path().string(), ".\\" + name);
    waitForTheWindow();
    const MainWindowFacts facts = window();
    EXPECT_EQ(facts.ownerText, title) << "the title of a program at a path of " << full.size();
    typeText(work("missing.log"));
    pressKeys("Tab Return");
    const auto box = boxSaying("File not found.");
    ASSERT_TRUE(box) << "no failure report under the long title";
    EXPECT_EQ(box->caption, title);
    const Box frame = boxOf(box->frame);
    EXPECT_GE(frame.left, 0) << "the box at " << frame;
    EXPECT_LE(frame.right(), facts.screen.cx) << "the box at " << frame;
    EXPECT_LE(std::abs(2 * frame.left + frame.width - facts.screen.cx), 1)
        << "the box at " << frame << " is not centred across " << facts.screen.cx;
    shot("long-title-box", box->frame);
    pressKeys("Return");
    ASSERT_TRUE(boxGone());
    pressKeys("Tab Return");
    EXPECT_EQ(toolEnds(), DWORD{0}) << "Exit of the program at the long path";
}

TEST_F(NativeWindow, ExitEndsTheTool) {
    start();
    pressKeys("Tab Tab Return");
    EXPECT_EQ(toolEnds(), DWORD{0});
    EXPECT_EQ(m_work.names(), m_startingFiles);
}

// Started maximised (a shortcut's "Run: Maximized"), ended by the window manager's close
// request on Alt+F4.
TEST_F(NativeWindow, StartedMaximisedEndsOnAltF4) {
    start(SW_SHOWMAXIMIZED);
    ASSERT_TRUE(waitUntil([] {
        const auto facts = readMainWindow();
        return facts && facts->maximized && facts->visible;
    })) << "the show-maximised start command did not show the window maximised";
    ASSERT_TRUE(focusInField());
    if (underWine()) {
        ASSERT_TRUE(runOnX("xdotool windowactivate --sync " + xWindowNamed(MainCaption) +
                           "; xdotool key alt+F4"));
    } else {
        SetForegroundWindow(mainWindow());
        pressKeys("alt+F4");
    }
    EXPECT_EQ(toolEnds(), DWORD{0}) << "a close request did not end the tool";
    EXPECT_EQ(m_work.names(), m_startingFiles);
}

// Started minimised without activation: only the taskbar button shows; restored and closed from
// it.
TEST_F(NativeWindow, StartedMinimisedRestoresAndClosesFromTheTaskbar) {
    start(SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(waitUntil([] {
        const auto facts = readMainWindow();
        return facts && facts->ownerMinimized;
    })) << "the show-minimised-without-activation start command did not minimise the application";
    const MainWindowFacts facts = window();
    EXPECT_FALSE(facts.visible) << "the main window of the minimised application";
    if (underWine())
        ASSERT_TRUE(runOnX("xdotool windowactivate " + xApplicationWindow()));
    else
        PostMessageA(facts.owner, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(waitUntil([] {
        const auto restored = readMainWindow();
        return restored && restored->visible;
    })) << "restoring the application did not show the main window";
    EXPECT_TRUE(focusInField()) << "the focus is not in the field after the restore";
    if (underWine())
        ASSERT_TRUE(runOnX("wmctrl -i -c " + xApplicationWindow()));
    else
        PostMessageA(facts.owner, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(toolEnds(), DWORD{0}) << "Close on the application window did not end the tool";
    EXPECT_EQ(m_work.names(), m_startingFiles);
}

// The screen's resolution for the programs started from now on, put back when the object goes.
class ScreenResolution {
public:
    explicit ScreenResolution(DWORD pixelsPerInch) {
        RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &m_key, nullptr);
        DWORD size = sizeof m_old;
        m_hadOld = RegQueryValueExA(m_key, "LogPixels", nullptr, nullptr,
                                    reinterpret_cast<BYTE *>(&m_old), &size) == ERROR_SUCCESS;
        m_set = RegSetValueExA(m_key, "LogPixels", 0, REG_DWORD,
                               reinterpret_cast<const BYTE *>(&pixelsPerInch),
                               sizeof pixelsPerInch) == ERROR_SUCCESS;
    }
    ~ScreenResolution() {
        if (m_hadOld)
            RegSetValueExA(m_key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&m_old),
                           sizeof m_old);
        else
            RegDeleteValueA(m_key, "LogPixels");
        RegCloseKey(m_key);
    }
    ScreenResolution(const ScreenResolution &) = delete;
    ScreenResolution &operator=(const ScreenResolution &) = delete;
    bool set() const { return m_set; }

private:
    HKEY m_key = nullptr;
    DWORD m_old = 0;
    bool m_hadOld = false;
    bool m_set = false;
};

// At 120 dpi the font follows the resolution and the layout the font's text height.
TEST_F(NativeWindow, At120DpiTheLayoutScalesByTheTextHeight) {
    // Wine reads the resolution as each program starts; Windows only at the next sign-in.
    if (!underWine() && screenPixelsPerInch() != 120)
        GTEST_SKIP() << "the screen is at " << screenPixelsPerInch()
                     << " dpi, and Windows changes that only at the next sign-in";
    const ScreenResolution resolution(120);
    ASSERT_TRUE(resolution.set()) << "cannot set the screen's resolution";
    const int textHeight = textHeightAt(120);
    ASSERT_EQ(textHeight, 16) << "the window font's text height at 120 dpi";
    start();
    const MainWindowFacts facts = window();
    EXPECT_EQ(boxOf(facts.client), layout::scaled(layout::Client, textHeight));
    ASSERT_EQ(facts.controls.size(), 4u);
    for (std::size_t i = 0; i < facts.controls.size(); ++i)
        EXPECT_EQ(boxOf(facts.controls[i].rect), layout::scaled(layout::Controls[i], textHeight))
            << "control " << i << " (" << facts.controls[i].text << ")";
    shot("window-120dpi", facts.frame);
    pressKeys("Tab Tab Tab");
    ASSERT_TRUE(focusInField()) << "a Tab cycle at 120 dpi did not come back to the field";
    EXPECT_TRUE(browseButtonDrawn()) << "after a Tab cycle at 120 dpi";
    pressKeys("Tab Tab Return");
    EXPECT_EQ(toolEnds(), DWORD{0}) << "Exit at 120 dpi";
}

// The rows of text that a screen's rectangle shows: each run of rows with ink in it, as its
// first row and its number of rows, top first.
std::vector<std::pair<int, int>> textRowsIn(const RECT &rect) {
    std::vector<std::pair<int, int>> runs;
    const auto ink = inkPerRow(rect);
    if (!ink)
        return runs;
    for (int row = 0; row < static_cast<int>(ink->size()); ++row) {
        if ((*ink)[static_cast<std::size_t>(row)] == 0)
            continue;
        if (!runs.empty() && runs.back().first + runs.back().second == row)
            ++runs.back().second;
        else
            runs.emplace_back(row, 1);
    }
    return runs;
}

// A failure report long enough to wrap to several lines, at a resolution.
struct LongReport {
    const char *name;
    DWORD pixelsPerInch;
};

void PrintTo(const LongReport &report, std::ostream *out) {
    *out << report.name;
}

class NativeWindowLongReport : public NativeWindow,
                               public testing::WithParamInterface<LongReport> {};

// A failure report that wraps to several lines (a missing log of a long name with blanks, whose
// backup is there) is as tall as its lines: the text control ends with its last line, with no
// empty lines below it, and the button follows it as closely as the text follows the box's top.
// The lines are read from the screen, so that what is measured is what a user sees.
TEST_P(NativeWindowLongReport, IsAsTallAsItsLines) {
    const DWORD pixelsPerInch = GetParam().pixelsPerInch;
    if (!underWine() && screenPixelsPerInch() != static_cast<int>(pixelsPerInch))
        GTEST_SKIP() << "the screen is at " << screenPixelsPerInch()
                     << " dpi, and Windows changes that only at the next sign-in";
    const ScreenResolution resolution(pixelsPerInch);
    ASSERT_TRUE(resolution.set()) << "cannot set the screen's resolution";
    // Within the longest path the tool takes, with its backup's.
    const std::string name = "contest log of the club " + std::string(100, 'z') +
                             " as kept by the secretary of the club for the contest committee.log";
    const std::string report = convertMissingLogWithBackup(name);
    std::string shown;
    const std::optional<BoxFacts> box = boxSayingUnbroken(report, shown);
    ASSERT_TRUE(box) << "no failure report saying '" << report << "'; the box says '" << shown
                     << "'";
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the box paints
    const std::string shotName = std::string("long-report-") + GetParam().name;
    shot(shotName, box->frame);

    const auto lines = textRowsIn(box->textScreenRect);
    ASSERT_GE(lines.size(), 4u) << "the report shows " << lines.size() << " lines of text";
    // From the first row of the first line to the first row of the last.
    const int lineHeight =
        (lines.back().first - lines.front().first) / static_cast<int>(lines.size() - 1);
    const Box text = boxOf(box->textRect);
    const int emptyBelow = text.height - (lines.back().first + lines.back().second);
    EXPECT_LT(emptyBelow, lineHeight)
        << "the text control at " << text << " shows " << lines.size() << " lines of about "
        << lineHeight << " pixels and " << emptyBelow << " empty rows below the last";
    EXPECT_LE(box->buttonRect.top - box->textRect.bottom, box->textRect.top)
        << "the button at " << boxOf(box->buttonRect) << " below the text at " << text;
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    const Box frame = boxOf(box->frame);
    EXPECT_LE(std::abs(2 * frame.top + frame.height - (area.top + area.bottom)), 1)
        << "the box at " << frame << " is not centred down " << boxOf(area);
    pressKeys("Return");
    ASSERT_TRUE(boxGone());
}

INSTANTIATE_TEST_SUITE_P(Resolutions, NativeWindowLongReport,
                         testing::Values(LongReport{"At96Dpi", 96}, LongReport{"At144Dpi", 144}),
                         [](const testing::TestParamInfo<LongReport> &info) {
                             return std::string(info.param.name);
                         });

// A screenshot of the whole screen for every case that failed, named after it.
class ScreenshotOnFailure : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo &test) override {
        if (!test.result()->Failed())
            return;
        std::string name = std::string(test.test_suite_name()) + "." + test.name() + "-failure";
        for (char &c : name) {
            if (c == '/')
                c = '-';
        }
        if (saveScreenshot(name))
            std::printf("(screen at the failure: %s.bmp)\n", name.c_str());
    }
};

} // namespace
} // namespace zentu::e2e

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new zentu::e2e::ScreenshotOnFailure);
    return RUN_ALL_TESTS();
}
