#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace zentu {

// The application title, as the application computed it, for the information box's caption. It
// may be empty, which Qt's application name cannot be: Qt stands the program's name in for an
// empty one. Until one is set, the application name.
void setApplicationTitle(const QString &title);
QString applicationTitle();

// Shows text in a modal box with the icon, captioned caption, and one "OK" button centred below
// the text, which Enter, Escape, a click and the box's close button all answer. The text wraps
// at half the width of the primary screen; the box is wide enough for its caption to show whole
// in the title bar where the screen allows, never wider than the primary screen's work area,
// and centred on it wherever its parent is. Returns when the box is dismissed.
void showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                    const QString &text);

// The information box: no icon, captioned with the application title.
void showInformationBox(QWidget *parent, const QString &text);

} // namespace zentu
