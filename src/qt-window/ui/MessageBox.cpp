#include "MessageBox.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace zentu {

namespace {

// Room in a title bar for its icon and buttons, beside the caption.
constexpr int TitleBarDecorationWidth = 120;

// A message box is as wide as its text, which leaves a short text's caption cut off in the
// title bar; a spacer across the box's layout keeps it wide enough for the caption.
void fitCaption(QMessageBox &box, const QString &caption) {
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width =
        QFontMetrics(titleFont).horizontalAdvance(caption) * 5 / 4 + TitleBarDecorationWidth;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                    const QString &text) {
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    ok->setText(QStringLiteral("OK"));
    ok->setIcon(QIcon());
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    if (auto *buttons = box.findChild<QDialogButtonBox *>())
        buttons->setCenterButtons(true);
    fitCaption(box, caption);
    box.exec();
}

void showInformationBox(QWidget *parent, const QString &text) {
    showMessageBox(parent, QMessageBox::NoIcon, QCoreApplication::applicationName(), text);
}

} // namespace zentu
