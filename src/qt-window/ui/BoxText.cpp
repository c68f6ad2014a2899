/*
 * Measures and paints a label's text with one shared line-breaking routine, so that the size
 * reported to the layout agrees with what is drawn. sizeHint breaks the text at the fixed wrap
 * width, heightForWidth at the width the layout offers, and paintEvent at the width the widget
 * really has. Each of them lays out the current text and font afresh, so no stored lines can go
 * stale.
 */
#include "BoxText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace zentu {

namespace {

// A line break in the text starts a new line, as in Qt's own label.
QString withLineSeparators(QString text) {
    // QTextLayout does not break at a newline character, but does at a line separator.
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

} // namespace

BoxText::BoxText(const QString &text, int wrapWidth, QWidget *parent)
    : QLabel(text, parent), m_wrapWidth(wrapWidth) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

int BoxText::layOut(QTextLayout &layout, int textWidth, int *widest) const {
    // Lines spaced as Qt's own label spaces them: the font's leading between two lines.
    const QFontMetrics metrics(font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(withLineSeparators(text()));
    layout.setFont(font());
    layout.setTextOption(option);
    // Starts one leading below zero to cancel the one added before the first line: three lines of
    // height 15 with leading 2 give 49.
    qreal height = -metrics.leading();
    qreal natural = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // At least one pixel, since the margins may use up the whole width offered.
        line.setLineWidth(std::max(textWidth, 1));
        height += metrics.leading();
        line.setPosition(QPointF(0, height));
        height += line.height();
        natural = std::max(natural, line.naturalTextWidth());
    }
    layout.endLayout();
    // Rounded up, as a width short by a fraction of a pixel would wrap the widest line again.
    if (widest)
        *widest = static_cast<int>(std::ceil(natural));
    return static_cast<int>(std::ceil(std::max<qreal>(height, 0)));
}

QSize BoxText::extra() const {
    const QMargins margins = contentsMargins();
    return QSize(margins.left() + margins.right() + 2 * margin(),
                 margins.top() + margins.bottom() + 2 * margin());
}

int BoxText::heightForWidth(int width) const {
    QTextLayout layout;
    // The margins come off before the text is broken and go back on afterwards.
    return layOut(layout, width - extra().width()) + extra().height();
}

QSize BoxText::sizeHint() const {
    QTextLayout layout;
    int widest = 0;
    const int height = layOut(layout, m_wrapWidth, &widest);
    return QSize(widest, height) + extra();
}

void BoxText::paintEvent(QPaintEvent *) {
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout;
    const int height = layOut(layout, room.width());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // Centred from top to bottom, as the box's own text is beside its icon.
    layout.draw(&painter,
                QPointF(room.left(), room.top() + std::max(0, room.height() - height) / 2));
}

} // namespace zentu
