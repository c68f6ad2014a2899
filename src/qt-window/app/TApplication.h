#pragma once

#include <QApplication>

namespace zentu {

// The application object: it carries the application title and the application icon, and shows
// every failure that escapes an event handler in the default failure report, after which the
// tool keeps running.
class TApplication : public QApplication {
    Q_OBJECT

public:
    // Computes the title once, from the executable's path; nothing changes it afterwards.
    TApplication(int &argc, char **argv);

    const QString &title() const { return m_title; }

    bool notify(QObject *receiver, QEvent *event) override;

    // The default failure report: a modal box captioned with the title, with the stop icon, one
    // "OK" button and the message, with a period appended unless it already ends in one or in
    // another character not above ".".
    void showFailureReport(const QString &message);

private:
    QString m_title;
};

} // namespace zentu
