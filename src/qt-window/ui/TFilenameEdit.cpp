#include "TFilenameEdit.h"

#include "EightBitText.h"
#include "SystemFileDialog.h"
#include "WindowTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

namespace zentu {

TFilenameEdit::TFilenameEdit(QWidget *parent)
    : QLineEdit(parent), m_button(new QToolButton(this)), m_dialog(&SystemFileDialog::instance()) {
    setAcceptDrops(false);
    setTextMargins(0, 0, ButtonWidth, 0);

    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setIcon(QIcon(QStringLiteral(":/zentu/ui/folder-open.xpm")));
    m_button->setIconSize(QSize(14, 12));
    // The button shows only its bitmap; a screen reader names it after the dialog it opens.
    m_button->setAccessibleName(QString::fromLatin1(texts::BrowseTitle));
    // The button takes no focus, so a screen reader's user learns from the field how to reach it.
    setAccessibleDescription(QStringLiteral("Alt+Down opens the %1 dialog.")
                                 .arg(QString::fromLatin1(texts::BrowseTitle)));
    connect(m_button, &QToolButton::clicked, this, [this] {
        setFocus(Qt::MouseFocusReason);
        browse();
    });
    placeButton();
}

void TFilenameEdit::setFileDialog(FileDialog *dialog) {
    m_dialog = dialog;
}

void TFilenameEdit::browse() {
    const PathTests tests{
        [](const std::string &path) { return QFileInfo(QFile::decodeName(path.c_str())).isFile(); },
        [](const std::string &path) { return QFileInfo(QFile::decodeName(path.c_str())).isDir(); },
    };
    const FileDialogSeed start = m_state.start(eightBitPath(text()), tests);
    const FileDialogRequest request{
        QString::fromLatin1(texts::BrowseTitle), QString::fromLatin1(texts::FilterName),
        QFile::decodeName(start.folder.c_str()), QFile::decodeName(start.fileName.c_str())};
    const std::optional<QString> chosen = m_dialog->getOpenFileName(this, request);
    if (chosen) {
        setText(QFile::decodeName(m_state.pick(eightBitPath(*chosen)).c_str()));
        // The dialog leaves the picked file's folder as the current folder.
        QDir::setCurrent(QFileInfo(*chosen).absolutePath());
    }
    setFocus(Qt::OtherFocusReason);
}

void TFilenameEdit::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Swallowed: neither the field nor the window does anything on Enter.
        event->accept();
        return;
    }
    // The keypad's Down (without Num Lock) is Down too.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier) {
        event->accept();
        browse();
        return;
    }
    // Alt with a character key asks for a caption's accelerator, and no caption has one: the key
    // does nothing. AltGr, which some systems report as Ctrl+Alt, still types.
    const QString typed = event->text();
    if (modifiers.testFlag(Qt::AltModifier) &&
        !(modifiers & (Qt::ControlModifier | Qt::GroupSwitchModifier)) && !typed.isEmpty() &&
        typed.front().isPrint()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TFilenameEdit::resizeEvent(QResizeEvent *event) {
    QLineEdit::resizeEvent(event);
    placeButton();
}

void TFilenameEdit::placeButton() {
    // As high as the field's interior, at its right end.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    m_button->setGeometry(width() - frame - ButtonWidth, frame, ButtonWidth, height() - 2 * frame);
}

} // namespace zentu
