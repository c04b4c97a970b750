#include "spreadsheet/engine/Fonts.h"

#include "base/FontFamilies.h"
#include "base/Rounding.h"
#include "spreadsheet/model/Lookup.h"

#include <QFontMetricsF>
#include <QGuiApplication>

namespace {

constexpr double UsualSize = 11;
constexpr double LargestSize = 409;
constexpr double UsualDigitWidth = 0.507; ///< As a share of the size.

/// Large enough for hinting not to matter.
constexpr int MeasuringSize = 1000;

double PixelSize(const TXc12Font& font, double pixelsPerInch) {
    return (font.Size > 0 ? std::min(font.Size, LargestSize) : UsualSize) * pixelsPerInch / PointsPerInch;
}

} // namespace

QFont ToQFont(const TXc12Font& font, double pixelsPerInch) {
    QFont result(FontFamilies(font.Name));
    result.setPixelSize(std::max(Round(PixelSize(font, pixelsPerInch)), 1));
    result.setBold(font.Style.Has(xfsBold));
    result.setItalic(font.Style.Has(xfsItalic));
    result.setStrikeOut(font.Style.Has(xfsStrikeOut));
    result.setUnderline(font.Underline != xulNone);
    // Qt joins no letters of text that has a spacing of its own, even one of 100 %; neither do spreadsheets. A PDF
    // could not say which letters a joined glyph stands for.
    constexpr double NoLigatures = 100;
    result.setLetterSpacing(QFont::PercentageSpacing, NoLigatures);
    return result;
}

TXc12Font FromQFont(const QFont& font, uint32_t rgb) {
    TXc12Font result{.Name = font.family(),
                     .Underline = font.underline() ? xulSingle : xulNone,
                     .Color = MakeXc12RGBColor(rgb),
                     .Size = font.pointSizeF()};
    result.Style.Set(xfsBold, font.bold());
    result.Style.Set(xfsItalic, font.italic());
    result.Style.Set(xfsStrikeOut, font.strikeOut());
    return result;
}

int FindFont(const TXc12DataStyleSheet& styles, const QFont& font, uint32_t rgb) {
    TXc12Font wanted = FromQFont(font, rgb);
    return IndexWhere(styles.Fonts, [&](const TXc12Font& candidate) {
        wanted.Charset = candidate.Charset;
        wanted.Family = candidate.Family;
        wanted.Scheme = candidate.Scheme;
        return candidate == wanted;
    });
}

int DigitWidth(const TXc12Font& font, double pixelsPerInch) {
    double share = UsualDigitWidth;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont large = ToQFont(font, pixelsPerInch);
        large.setPixelSize(MeasuringSize);
        const QFontMetricsF metrics(large);
        share = 0;
        for (QChar digit : QStringView(u"0123456789"))
            share = std::max(share, metrics.horizontalAdvance(digit) / MeasuringSize);
    }
    return std::max(Round(share * PixelSize(font, pixelsPerInch)), 1);
}
