#pragma once

#include "FailureReport.h"

#include <QApplication>

#include <string>

namespace zentu {

// The application object: it carries the application title and the application icon, and shows
// every failure that an event handler hands on, or as a last resort lets escape, in the default
// failure report, after which the tool keeps running.
class TApplication : public QApplication, public FailureReport {
    Q_OBJECT

public:
    // Computes the title once, from the executable's path; nothing changes it afterwards. Sends
    // the settings that Qt keeps for every program of the user away from the disk. Qt is given
    // programName alone for its command line (nullptr for none), so that no argument that the
    // window is started with changes anything.
    explicit TApplication(const char *programName);

    const QString &title() const { return m_title; }

    // Catches a failure that left a handler all the same, where Qt dispatched the event.
    bool notify(QObject *receiver, QEvent *event) override;

    // The default failure report of the failure's message.
    void showFailureReport(std::exception_ptr failure) override;

    // The default failure report: a modal box captioned with the title, with the stop icon, one
    // "OK" button and the message, with a period appended unless it already ends in one or in
    // another character not above ".".
    void showFailureReport(const QString &message);

private:
    struct CommandLine;
    static CommandLine &nameOnly(const char *programName);
    explicit TApplication(CommandLine &commandLine);

    // The report's box with text as it is.
    void showReportText(const std::string &text);

    QString m_title;
};

} // namespace zentu
