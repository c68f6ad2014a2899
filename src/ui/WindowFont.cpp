/*
 * Picks a font by measuring the captions in it. The first installed family on the list that fits
 * at 11 pixels wins; otherwise the system font is shrunk a pixel at a time. Both stages go by
 * captionsFit, which compares advance widths alone.
 */
#include "WindowFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

namespace zentu {

namespace {

constexpr int FontPixelSize = 11;
constexpr int SmallestPixelSize = 8;

bool captionsFit(const QFont &font, const QList<CaptionSpace> &captions) {
    const QFontMetrics metrics(font);
    for (const auto &[caption, width] : captions) {
        if (metrics.horizontalAdvance(caption) > width)
            return false;
    }
    return true;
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
        // Qt substitutes another face for a missing family, and that face would be measured
        // instead.
        if (!QFontDatabase::hasFamily(family))
            continue;
        QFont font(family);
        font.setPixelSize(FontPixelSize);
        if (captionsFit(font, captions))
            return font;
    }

    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    for (int size = FontPixelSize; size >= SmallestPixelSize; --size) {
        font.setPixelSize(size);
        if (captionsFit(font, captions))
            break;
    }
    // If even 8 pixels is too wide, the 8-pixel font is returned all the same.
    return font;
}

} // namespace zentu
