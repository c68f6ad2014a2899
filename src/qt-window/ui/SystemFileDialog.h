#pragma once

#include "FileDialog.h"

namespace zentu {

// The standard open-file dialog, Qt's own whatever the platform theme: one file, which need not
// exist.
class SystemFileDialog final : public FileDialog {
public:
    std::optional<QString> getOpenFileName(QWidget *parent,
                                           const FileDialogRequest &request) override;

    static SystemFileDialog &instance();
};

} // namespace zentu
