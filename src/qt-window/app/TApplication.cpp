#include "TApplication.h"

#include "ApplicationTitle.h"
#include "FailureReportText.h"
#include "MessageBox.h"

#include <QIcon>

#include <exception>

namespace zentu {

namespace {

QString fromLocal8Bit(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// File names are in the locale's encoding, whose characters may take several bytes.
const CharacterCase LocalCase{
    [](std::string_view text) -> std::size_t {
        return static_cast<std::size_t>(fromLocal8Bit(text).left(1).toLocal8Bit().size());
    },
    [](std::string_view text) { return fromLocal8Bit(text).toLower().toLocal8Bit().toStdString(); },
};

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv),
      m_title(QString::fromLocal8Bit(
          applicationTitle(applicationFilePath().toLocal8Bit().toStdString(), LocalCase))) {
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
