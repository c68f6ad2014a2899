#pragma once

#include <QAccessibleWidget>
#include <QMessageBox>

namespace zentu {

// A message box as a screen reader reads it: an alert named by its caption whose description
// says what kind of message it is ("Error" beside the stop icon, "Information" for a box without
// an icon), with only what the box shows inside: its icon, named the same, its text and its
// buttons. Qt's own box also holds a label it no longer shows (the box shows its text through
// another) and, without an icon, an empty one for it, which a screen reader would read out or
// stop at.
class BoxAccessible final : public QAccessibleWidget {
public:
    explicit BoxAccessible(QMessageBox *box);

    // What the box's icon says: the description of the box and the name of its icon.
    static QString kindOf(QMessageBox::Icon icon);

    // For QAccessible::installFactory: this for every message box.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QMessageBox *box() const;
    // The child widgets that the box shows, in the order Qt keeps them.
    QList<QWidget *> shownChildren() const;
};

} // namespace zentu
