#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace zentu {

// Shows text in a modal box with the icon, captioned caption, and one "OK" button centred below
// the text, which Enter, Escape, a click and the box's close button all answer. The box is at
// least wide enough for its caption to show whole in the title bar. Returns when the box is
// dismissed.
void showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                    const QString &text);

// The information box: no icon, captioned with the application title (the application name), the
// text wrapped at half the width of the primary screen.
void showInformationBox(QWidget *parent, const QString &text);

} // namespace zentu
