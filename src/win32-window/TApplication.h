#pragma once

#include "win32/WindowsApi.h"

#include <string>

namespace zentu {

// The application object: the application title, the hidden application window of class
// "TApplication" that carries the title and the icon, owns the main window and every box and
// provides the taskbar button, the event loop, and the default failure report.
class TApplication {
public:
    // Computes the title from the executable's path, initialises COM for this thread and creates
    // the application window.
    explicit TApplication(HINSTANCE instance);
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    HINSTANCE instance() const { return m_instance; }
    HWND handle() const { return m_window; }
    const std::string &title() const { return m_title; }

    // Shows the main window as the start command asks and runs the event loop until the main
    // window is gone.
    void run(HWND mainWindow, int showCommand);

    // The information box: the text, captioned with the title, no icon, one "OK" button.
    void showInformationBox(const std::string &text);

    // The default failure report: the message with the period rule applied, captioned with the
    // title, with the stop icon and one "OK" button.
    void showFailureReport(const std::string &message);

    // Shows the failure being handled (call it in a catch block) in the failure report.
    void reportCurrentFailure();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // A modal system message box owned by the application window, while every other window of
    // the application is disabled; afterwards the active window and its focus come back. A word
    // of the text too wide for the screen (a long path) is broken into lines, so that the box
    // fits the work area, and the box is made as tall as its lines once it has laid them out.
    void showBox(const std::string &text, UINT style);

    HINSTANCE m_instance;
    std::string m_title;
    bool m_comInitialised = false;
    HWND m_window = nullptr;
    HWND m_mainWindow = nullptr;
};

} // namespace zentu
