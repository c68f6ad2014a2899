/*
 * Runs a modal open-file dialog, built anew for each request, and returns the chosen path with
 * native separators, or nullopt when it is cancelled or yields no file.
 */
#include "SystemFileDialog.h"

#include <QDir>
#include <QFileDialog>

namespace zentu {

std::optional<QString> SystemFileDialog::getOpenFileName(QWidget *parent,
                                                         const FileDialogRequest &request) {
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile: one file, and neither it nor its folder has to exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(request.filter);
    // The folder is set before the name, so that a relative name is looked up in it.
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
    // Built on the first call and shared by later ones.
    static SystemFileDialog dialog;
    return dialog;
}

} // namespace zentu
