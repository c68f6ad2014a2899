#include "TApplication.h"

#include "ApplicationTitle.h"
#include "FailureReportText.h"
#include "MessageBox.h"

#include <QIcon>

#include <exception>

namespace zentu {

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv), m_title(applicationTitle(applicationFilePath())) {
    // The title is the application name: it captions every box, and the platform may show it
    // for the taskbar entry. No display name is set, so Qt adds nothing to window captions.
    setApplicationName(m_title);
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
}

bool TApplication::notify(QObject *receiver, QEvent *event) {
    // The rest of the handler that failed does not run and nothing is undone.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &failure) {
        showFailureReport(QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        showFailureReport(QStringLiteral("An unknown failure occurred"));
    }
    return false;
}

void TApplication::showFailureReport(const QString &message) {
    const std::string text = failureReportText(message.toLocal8Bit().toStdString());
    showMessageBox(activeWindow(), QMessageBox::Critical, m_title, QString::fromLocal8Bit(text));
}

} // namespace zentu
