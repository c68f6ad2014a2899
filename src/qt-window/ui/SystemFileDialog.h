#pragma once

#include "FileDialog.h"

namespace zentu {

// The system's standard open-file dialog: one file, which need not exist.
class SystemFileDialog final : public FileDialog {
public:
    std::optional<QString> getOpenFileName(QWidget *parent,
                                           const FileDialogRequest &request) override;

    static SystemFileDialog &instance();
};

} // namespace zentu
