#include "TFilenameEdit.h"

#include "EightBitText.h"
#include "FileDialogSeed.h"
#include "SystemFileDialog.h"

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
    const FileDialogSeed seed = FileDialogSeed::fromText(text());
    if (!seed.folder.isEmpty())
        m_folder = seed.folder;
    if (!seed.fileName.isEmpty())
        m_fileName = seed.fileName;

    const FileDialogRequest request{QStringLiteral("Browse"), QStringLiteral("All files (*.*)"),
                                    m_folder, m_fileName};
    const std::optional<QString> chosen = m_dialog->getOpenFileName(this, request);
    if (chosen) {
        // The path goes in as it is, blanks and all: wrapped in quotes it would name no file.
        setText(*chosen);
        const QFileInfo picked(*chosen);
        m_folder = QDir::toNativeSeparators(picked.absolutePath());
        m_fileName = picked.fileName();
        // The dialog leaves the picked file's folder as the current folder.
        QDir::setCurrent(picked.absolutePath());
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
    const QString typed = event->text();
    // Alt with a character key asks for a caption's accelerator, and no caption has one: the key
    // does nothing. AltGr, which some systems report as Ctrl+Alt, still types.
    if (modifiers.testFlag(Qt::AltModifier) &&
        !(modifiers & (Qt::ControlModifier | Qt::GroupSwitchModifier)) && !typed.isEmpty() &&
        typed.front().isPrint()) {
        event->accept();
        return;
    }
    if (!typed.isEmpty() && typed.front().isPrint()) {
        const QString kept = ansiOemRoundTrip(typed);
        if (kept != typed) {
            insert(kept);
            event->accept();
            return;
        }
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
