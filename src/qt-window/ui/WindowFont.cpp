/*
 * Chooses a sans-serif font by measuring the given captions in it. windowFont tries the installed
 * families in order of preference at one pixel size, and fitByNarrowing tests each at full width
 * and then slightly narrower. If none passes, the system font goes through the same test at
 * shrinking sizes.
 */
#include "WindowFont.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace zentu {

namespace {

constexpr int FontPixelSize = 11;
constexpr int SmallestPixelSize = 8;
// Percentages of the face's width; anything narrower reads as a different face.
constexpr int Stretches[] = {100, 97, 94, 91};

bool captionsFit(const QFont &font, const QList<CaptionSpace> &captions) {
    const QFontMetrics metrics(font);
    for (const auto &[caption, width] : captions) {
        // Both the pen's advance and the ink, which may reach past it, have to fit.
        const QRect ink = metrics.tightBoundingRect(caption);
        // QRect::right() is the last column inside the rectangle, so in a width of 50 the ink may
        // end at 49 but not at 50.
        if (metrics.horizontalAdvance(caption) > width || ink.left() < 0 || ink.right() >= width)
            return false;
    }
    return true;
}

// On failure the font is left at the last stretch tried, 91.
bool fitByNarrowing(QFont &font, const QList<CaptionSpace> &captions) {
    for (int stretch : Stretches) {
        font.setStretch(stretch);
        if (captionsFit(font, captions))
            return true;
    }
    return false;
}

} // namespace

QFont windowFont(const QList<CaptionSpace> &captions) {
    static const QStringList families{
        QStringLiteral("MS Sans Serif"),   QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
        QStringLiteral("Arial"),           QStringLiteral("Nimbus Sans"),
        QStringLiteral("Helvetica"),
    };
    for (const QString &family : families) {
        if (!QFontDatabase::hasFamily(family))
            continue;
        QFont font(family);
        font.setPixelSize(FontPixelSize);
        if (fitByNarrowing(font, captions))
            return font;
    }

    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    for (int size = FontPixelSize; size >= SmallestPixelSize; --size) {
        font.setPixelSize(size);
        if (fitByNarrowing(font, captions))
            break;
    }
    // If nothing fitted, this is the 8-pixel font at stretch 91.
    return font;
}

} // namespace zentu
