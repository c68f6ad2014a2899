#include "SystemFileDialog.h"

#include "ScreenFit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>
#include <string>

namespace zentu {

namespace {

// The current folder, or the nearest folder above it whose path Qt can carry. Qt reads a path as
// UTF-8 and turns each byte that is no UTF-8 into U+FFFD, whose own bytes spell another name: a
// file picked in "caf\xe9" would come back in "caf\xef\xbf\xbd", another folder.
QString currentFolderQtCanCarry() {
    std::error_code error;
    std::string path = std::filesystem::current_path(error).native();
    if (error || path.empty() || path.front() != '/')
        return QDir::currentPath();
    while (QFile::encodeName(QFile::decodeName(path.c_str())).toStdString() != path)
        path.erase(std::max<std::size_t>(path.rfind('/'), 1));
    return QFile::decodeName(path.c_str());
}

} // namespace

std::optional<QString> SystemFileDialog::getOpenFileName(QWidget *parent,
                                                         const FileDialogRequest &request) {
    // Qt's own dialog, never the one of a platform theme (GTK's on GNOME, a desktop portal's):
    // those have no name box, show their own filter text, seed differently, resize, and record
    // every pick in the desktop's list of recent files. The option alone comes too late: the
    // dialog asks the theme for its dialog as it is made, and GTK's, made even when never
    // shown, writes its settings and bookmark folders under the user's home.
    const bool nativeDialogsOff = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QFileDialog dialog(parent, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, nativeDialogsOff);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile: one file, and neither it nor its folder has to exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // "*.*" matches every file only on Windows; elsewhere it would hide the many logs without
    // an extension. The filter still reads as asked, but matches "*".
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(request.filter + QStringLiteral(" (*)"));
    if (!request.folder.isEmpty()) {
        dialog.setDirectory(request.folder);
    } else if (const QString carried = currentFolderQtCanCarry();
               carried != QDir::currentPath() &&
               dialog.directory().absolutePath() == QDir::currentPath()) {
        // Asked for no folder, Qt shows the one it showed last, else the current folder.
        dialog.setDirectory(carried);
    }
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
        // Qt's own dialog takes a full path apart only when its folder exists; otherwise it
        // drops the path's leading separator and reads the rest as a name in the folder shown.
        // The name box gets the path as given, so that confirming returns it unchanged.
        const QFileInfo named(request.fileName);
        if (named.isAbsolute() && !named.dir().exists()) {
            if (auto *nameBox = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                nameBox->setText(request.fileName);
        }
    }
    // Not resizable: no size grip, and the size it comes up with is the only one, cut to the
    // work area of the screen.
    dialog.setSizeGripEnabled(false);
    const ScreenFit fit(dialog, dialog.sizeHint(), parent);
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
