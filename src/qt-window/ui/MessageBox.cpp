#include "MessageBox.h"

#include "BoxAccessible.h"
#include "BoxText.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>

#include <algorithm>
#include <optional>

namespace zentu {

namespace {

// Room in a title bar for its icon and buttons, beside the caption.
constexpr int TitleBarDecorationWidth = 120;
// Room for the window manager's frame on either side, before the frame is known.
constexpr int FrameAllowance = 16;
// A caption that shows nothing and that Qt does not replace.
constexpr QChar EmptyCaption(0x200B);

std::optional<QString> &applicationTitleStore() {
    static std::optional<QString> title;
    return title;
}

// The primary screen's work area: the screen without the panels of the desktop.
QRect workArea() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// A message box is as wide as its text, which leaves a short text's caption cut off in the
// title bar; a spacer across the box's layout keeps it wide enough for the caption, but no wider
// than the work area.
void fitCaption(QMessageBox &box, const QString &caption) {
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    int width =
        QFontMetrics(titleFont).horizontalAdvance(caption) * 5 / 4 + TitleBarDecorationWidth;
    if (const QRect area = workArea(); area.isValid()) {
        const QMargins margins = grid->contentsMargins();
        width = std::min(width, area.width() - FrameAllowance - margins.left() - margins.right());
    }
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// Both boxes: the text wraps at half the width of the primary screen, and the box is centred on
// the primary screen's work area, whatever its parent and wherever that is, never wider than
// it. Qt's own box wraps at that width but at most 500 pixels, sizes itself only as it is shown
// and places itself over its parent, so the text is measured and the box placed again once Qt
// has done.
class ScreenBox final : public QMessageBox {
public:
    ScreenBox(QMessageBox::Icon icon, const QString &caption, const QString &text, QWidget *parent)
        : QMessageBox(icon, caption, text, QMessageBox::NoButton, parent) {}

protected:
    void showEvent(QShowEvent *event) override {
        QMessageBox::showEvent(event);
        if (event->spontaneous())
            return;
        auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        auto *grid = qobject_cast<QGridLayout *>(layout());
        const QRect area = workArea();
        if (!label || !grid || !area.isValid() || m_text)
            return;
        // Qt's label lets a word wider than the box (a long path) run past its edge: the text is
        // shown by one that wraps such a word too, in the same place and font.
        const int wrapWidth = QGuiApplication::primaryScreen()->geometry().width() / 2;
        m_text = new BoxText(text(), wrapWidth, this);
        m_text->setFont(label->font());
        m_text->setContentsMargins(label->contentsMargins());
        m_text->setMargin(label->margin());
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
        grid->removeWidget(label);
        label->hide();
        grid->addWidget(m_text, row, column, rows, columns, Qt::AlignLeft | Qt::AlignVCenter);
        // A screen reader reads the box's parts in the order of the box's children: the text
        // before the buttons, as in Qt's own box.
        if (auto *buttons = findChild<QDialogButtonBox *>())
            m_text->stackUnder(buttons);
        // Shown now: the layout leaves out a child not yet shown, and Qt would show it only
        // after the box is sized.
        m_text->show();
        // As wide as its widest line and no wider than the wrap width, however much wider the
        // box is for its caption; beside the icon.
        m_text->setMinimumWidth(m_text->sizeHint().width());
        m_text->setMaximumWidth(wrapWidth + m_text->contentsMargins().left() +
                                m_text->contentsMargins().right() + 2 * m_text->margin());
        layout()->activate();
        fitInto(area, layout()->totalMinimumSize().width());
        // The label's changes asked for a new layout, which Qt would answer by sizing the box
        // again after it is mapped: the box is at its final size already, before it is mapped.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        centreOn(area);
    }

    void resizeEvent(QResizeEvent *event) override {
        QMessageBox::resizeEvent(event);
        // Qt sizes the box again whenever its layout asks to, and the window manager may report
        // a size from before the box was mapped once it is up: centred again each time, for the
        // size the box is held to.
        if (isVisible() && workArea().isValid())
            centreOn(workArea());
    }

private:
    // The window manager's frame around the box. It adds the frame only once the box is up, and
    // Qt may learn of it later still: until then, the frame of the window the box comes from,
    // which the same window manager drew. While Qt still holds a size reported from before the
    // box was mapped, the frame it works out from it is no frame at all (nothing on the left,
    // the difference in size on the right): a frame is only taken for one when its sides match.
    QMargins frameMargins() const {
        const auto between = [](const QWidget &window) -> std::optional<QMargins> {
            const QRect frame = window.frameGeometry();
            const QRect inner = window.geometry();
            const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                                   frame.right() - inner.right(), frame.bottom() - inner.bottom());
            if (margins.left() != margins.right() || margins.left() < 0 || margins.top() < 0 ||
                margins.bottom() < 0)
                return std::nullopt;
            return margins;
        };
        if (frameGeometry() != geometry()) {
            if (const std::optional<QMargins> own = between(*this))
                return *own;
        }
        if (const QWidget *parent = parentWidget()) {
            if (const std::optional<QMargins> parents = between(*parent->window()))
                return *parents;
        }
        return QMargins();
    }

    void fitInto(const QRect &area, int wanted) {
        const QMargins frame = frameMargins();
        const int width = std::min(wanted, area.width() - frame.left() - frame.right());
        QLayout *grid = layout();
        setFixedSize(width, grid->hasHeightForWidth() ? grid->totalHeightForWidth(width)
                                                      : grid->totalMinimumSize().height());
    }

    // The size Qt holds the box to. A size the window manager reports may be an answer to an
    // earlier request; were the box placed for it, it would stay off centre whenever that move
    // is the last one the window manager heeds.
    QSize heldSize() const { return size().expandedTo(minimumSize()).boundedTo(maximumSize()); }

    BoxText *m_text = nullptr;

    void centreOn(const QRect &area) {
        const QMargins frame = frameMargins();
        const QSize whole = heldSize().grownBy(frame);
        const QPoint at(area.x() + (area.width() - whole.width()) / 2 + frame.left(),
                        area.y() + (area.height() - whole.height()) / 2 + frame.top());
        // Placed by its client area, which does not depend on what Qt takes the frame for.
        setGeometry(QRect(at, heldSize()));
    }
};

void execBox(QMessageBox::Icon icon, QWidget *parent, const QString &caption, const QString &text) {
    static const bool readAsBoxes = (QAccessible::installFactory(BoxAccessible::create), true);
    static_cast<void>(readAsBoxes);
    // Given an empty title, Qt shows the application name in the title bar, which for an empty
    // name is the program's file name: a zero-width space keeps the title bar empty.
    ScreenBox box(icon, caption.isEmpty() ? QString(EmptyCaption) : caption, text, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    ok->setText(QStringLiteral("OK"));
    ok->setIcon(QIcon());
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    if (auto *buttons = box.findChild<QDialogButtonBox *>())
        buttons->setCenterButtons(true);
    fitCaption(box, caption);
    // The icon says what kind of message the box holds, and so does its name to a screen reader.
    auto *iconLabel = box.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
    if (iconLabel && icon != QMessageBox::NoIcon)
        iconLabel->setAccessibleName(BoxAccessible::kindOf(icon));
    box.exec();
}

} // namespace

void setApplicationTitle(const QString &title) {
    applicationTitleStore() = title;
}

QString applicationTitle() {
    const std::optional<QString> &title = applicationTitleStore();
    return title ? *title : QCoreApplication::applicationName();
}

void showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                    const QString &text) {
    execBox(icon, parent, caption, text);
}

void showInformationBox(QWidget *parent, const QString &text) {
    execBox(QMessageBox::NoIcon, parent, applicationTitle(), text);
}

} // namespace zentu
