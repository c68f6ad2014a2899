#include "SystemFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>

namespace zentu {

namespace {

// Qt's file dialog reads its last folder and history from the settings that Qt keeps for every
// program of the user, and writes them back when it goes. The tool reads no settings and saves
// nothing, so those settings are sent where no file can be: below /dev/null, which is no folder.
void keepDialogSettingsOffDisk() {
    const QString nowhere = QStringLiteral("/dev/null");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, nowhere);
        QSettings::setPath(format, QSettings::SystemScope, nowhere);
    }
}

} // namespace

std::optional<QString> SystemFileDialog::getOpenFileName(QWidget *parent,
                                                         const FileDialogRequest &request) {
    keepDialogSettingsOffDisk();
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile: one file, and neither it nor its folder has to exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // "*.*" matches every file only on Windows; elsewhere it would hide the many logs without
    // an extension. The filter still reads as asked, but matches "*".
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(request.filter + QStringLiteral(" (*)"));
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(files.first());
}

SystemFileDialog &SystemFileDialog::instance() {
    static SystemFileDialog dialog;
    return dialog;
}

} // namespace zentu
