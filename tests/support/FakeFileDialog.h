#pragma once

#include "FileDialog.h"

#include <QApplication>
#include <QList>
#include <QWidget>

namespace zentu::test {

// An open-file dialog that a test answers: it records every request and "picks" answer, or
// cancels when answer is empty.
class FakeFileDialog final : public FileDialog {
public:
    std::optional<QString> getOpenFileName(QWidget *, const FileDialogRequest &request) override {
        requests << request;
        focusWhenOpened = QApplication::focusWidget();
        return answer;
    }

    std::optional<QString> answer;
    QList<FileDialogRequest> requests;
    QWidget *focusWhenOpened = nullptr;
};

} // namespace zentu::test
