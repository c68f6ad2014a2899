#pragma once

#include <QLabel>

class QTextLayout;

namespace zentu {

// A message box's text: plain text that wraps at word boundaries within a given width, and where
// a word is wider than that (a long path), anywhere within the word, so that every character
// shows however long a name is. Qt's own label lets such a word run past its edge. It is a
// label, so that a screen reader reads its text as that of the box's own.
class BoxText final : public QLabel {
public:
    BoxText(const QString &text, int wrapWidth, QWidget *parent);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // As wide as its widest line when wrapped at the wrap width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in lines of textWidth pixels; the height of the lines, and in widest the
    // width of the widest.
    int layOut(QTextLayout &layout, int textWidth, int *widest = nullptr) const;
    // The room around the text: the contents margins and the margin on both sides.
    QSize extra() const;

    int m_wrapWidth;
};

} // namespace zentu
