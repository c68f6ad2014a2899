#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace zentu {

// What the file-name field asks of its open-file dialog.
struct FileDialogRequest {
    QString title;
    QString filter;
    // Empty when the dialog is to keep what it showed last. The file name may be a full path,
    // whose folder need not exist; confirming it unchanged returns it as it is.
    QString folder;
    QString fileName;
};

// The open-file dialog behind the file-name field, as an interface so that a test can answer it.
class FileDialog {
public:
    virtual ~FileDialog() = default;

    // Shows the dialog and returns the chosen file's full path, or nothing when it was cancelled.
    virtual std::optional<QString> getOpenFileName(QWidget *parent,
                                                   const FileDialogRequest &request) = 0;

protected:
    FileDialog() = default;
    FileDialog(const FileDialog &) = delete;
    FileDialog &operator=(const FileDialog &) = delete;
};

} // namespace zentu
