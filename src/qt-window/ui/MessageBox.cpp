#include "MessageBox.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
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

// The information box: its text wraps at half the width of the primary screen. Qt's own box
// wraps at that width but at most 500 pixels, and sizes itself only as it is shown, so the text
// is measured again once Qt has done.
class InformationBox final : public QMessageBox {
public:
    InformationBox(const QString &caption, const QString &text, QWidget *parent)
        : QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::NoButton, parent) {}

protected:
    void showEvent(QShowEvent *event) override {
        QMessageBox::showEvent(event);
        auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!label || !screen)
            return;
        const int wrapWidth = screen->geometry().width() / 2;
        const QRect textRect = label->fontMetrics().boundingRect(
            QRect(0, 0, wrapWidth, 0), Qt::AlignLeft | Qt::TextWordWrap, text());
        const QMargins margins = label->contentsMargins();
        // At least as wide as its widest line; the box may be wider still for its caption.
        label->setWordWrap(true);
        label->setMinimumWidth(textRect.width() + margins.left() + margins.right() +
                               2 * label->margin());

        QLayout *grid = layout();
        grid->activate();
        const int width = grid->totalMinimumSize().width();
        setFixedSize(width, grid->hasHeightForWidth() ? grid->totalHeightForWidth(width)
                                                      : grid->totalMinimumSize().height());
        // Placed again for the new size, as Qt placed it for its own.
        if (!event->spontaneous())
            adjustPosition(parentWidget());
    }
};

void execBox(QMessageBox &box, const QString &caption) {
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

} // namespace

void showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                    const QString &text) {
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    execBox(box, caption);
}

void showInformationBox(QWidget *parent, const QString &text) {
    const QString caption = QCoreApplication::applicationName();
    InformationBox box(caption, text, parent);
    execBox(box, caption);
}

} // namespace zentu
