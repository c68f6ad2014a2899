/*
 * Answers a screen reader's queries about a message box from the widget's state at that moment,
 * with nothing cached. Counting, fetching and finding children share one filtered list, so their
 * indexes agree while the box stays unchanged. Other roles of text fall through to Qt's widget
 * implementation.
 */
#include "BoxAccessible.h"

#include <QLabel>

namespace zentu {

BoxAccessible::BoxAccessible(QMessageBox *box)
    : QAccessibleWidget(box, QAccessible::AlertMessage) {}

QString BoxAccessible::kindOf(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Critical:
        return QStringLiteral("Error");
    case QMessageBox::Warning:
        return QStringLiteral("Warning");
    case QMessageBox::Question:
        return QStringLiteral("Question");
    case QMessageBox::NoIcon:
    case QMessageBox::Information:
        break;
    }
    return QStringLiteral("Information");
}

QAccessibleInterface *BoxAccessible::create(const QString &, QObject *object) {
    // Factories are asked about objects of other classes too; nullptr leaves those to the next
    // factory.
    auto *box = qobject_cast<QMessageBox *>(object);
    return box ? new BoxAccessible(box) : nullptr;
}

QMessageBox *BoxAccessible::box() const {
    // The cast holds because the constructor takes nothing but a QMessageBox.
    return static_cast<QMessageBox *>(widget());
}

QString BoxAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Description:
        return kindOf(box()->icon());
    case QAccessible::Value:
        return box()->text();
    default:
        return QAccessibleWidget::text(t);
    }
}

QList<QWidget *> BoxAccessible::shownChildren() const {
    QList<QWidget *> shown;
    for (QObject *object : box()->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // Visibility is judged relative to the box, so children count even before the box itself
        // is on screen; a child that is a window of its own does not.
        if (!child || child->isWindow() || !child->isVisibleTo(box()))
            continue;
        // A label that shows neither text nor picture is no part of the message.
        if (const auto *label = qobject_cast<QLabel *>(child);
            label && label->text().isEmpty() && label->pixmap().isNull())
            continue;
        shown.append(child);
    }
    return shown;
}

int BoxAccessible::childCount() const {
    return static_cast<int>(shownChildren().size());
}

QAccessibleInterface *BoxAccessible::child(int index) const {
    const QList<QWidget *> shown = shownChildren();
    if (index < 0 || index >= shown.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(shown.at(index));
}

int BoxAccessible::indexOfChild(const QAccessibleInterface *child) const {
    if (!child)
        return -1;
    // An object that is no widget casts to nullptr, which the list never holds, so the result is
    // -1, as for a filtered-out child.
    return static_cast<int>(shownChildren().indexOf(qobject_cast<QWidget *>(child->object())));
}

} // namespace zentu
