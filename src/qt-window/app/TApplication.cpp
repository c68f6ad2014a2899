#include "TApplication.h"

#include "FailureReportText.h"
#include "MessageBox.h"
#include "ProgramTitle.h"

#include <QIcon>
#include <QSettings>

#include <array>

namespace zentu {

namespace {

// Qt's file dialog reads its last folder and history from the settings that Qt keeps for every
// program of the user, and writes them back when it goes. The tool reads no settings and saves
// nothing, so those settings are sent where no file can be: below /dev/null, which is no folder.
void keepQtSettingsOffDisk() {
    const QString nowhere = QStringLiteral("/dev/null");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, nowhere);
        QSettings::setPath(format, QSettings::SystemScope, nowhere);
    }
}

} // namespace

// What Qt reads as the command line: the program's name and nothing else. The window takes no
// arguments, and Qt would act on its own options (-platform, -style, -qwindowtitle, ...) or pass
// on a file name that a file manager or a desktop entry adds; the platform is still Qt's choice,
// or the environment's (QT_QPA_PLATFORM). Qt keeps the count and the list for as long as the
// application object lives, and this copy outlives it.
struct TApplication::CommandLine {
    std::string programName;
    std::array<char *, 2> arguments{};
    int count = 1;
};

TApplication::CommandLine &TApplication::nameOnly(const char *programName) {
    static CommandLine commandLine;
    commandLine.programName = programName ? programName : "";
    commandLine.arguments = {commandLine.programName.data(), nullptr};
    return commandLine;
}

TApplication::TApplication(const char *programName) : TApplication(nameOnly(programName)) {}

TApplication::TApplication(CommandLine &commandLine)
    : QApplication(commandLine.count, commandLine.arguments.data()),
      m_title(programTitle(runningProgramPath())) {
    keepQtSettingsOffDisk();
    // The title is the application name: it captions every box, and the platform may show it
    // for the taskbar entry. No display name is set, so Qt adds nothing to window captions.
    setApplicationName(m_title);
    // Ties the window to its launcher: the app id on Wayland, the desktop file hint on X.
    setDesktopFileName(QStringLiteral("convert-from-zentu"));
    // An empty title stays empty in every box, where Qt's application name would not.
    setApplicationTitle(m_title);
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
}

bool TApplication::notify(QObject *receiver, QEvent *event) {
    // The rest of the handler that failed does not run and nothing is undone.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showFailureReport(std::current_exception());
    }
    return false;
}

void TApplication::showFailureReport(std::exception_ptr failure) {
    if (!failure)
        return;
    showReportText(failureReportText(failure));
}

void TApplication::showFailureReport(const QString &message) {
    showReportText(failureReportText(message.toLocal8Bit().toStdString()));
}

void TApplication::showReportText(const std::string &text) {
    showMessageBox(activeWindow(), QMessageBox::Critical, m_title, QString::fromLocal8Bit(text));
}

} // namespace zentu
