#include "controls/sheet/layout/CellLooks.h"

#include "base/Rounding.h"
#include "spreadsheet/engine/Fonts.h"
#include "spreadsheet/engine/sheet/ConditionalFormats.h"

#include <QFontMetricsF>

namespace {

bool IsDoubleUnderlined(const TXc12Font& font) {
    return font.Underline == xulDouble || font.Underline == xulDoubleAccount;
}

} // namespace

bool TCellLook::HasBorder() const {
    return Border.Left.Style != cbsNone || Border.Top.Style != cbsNone || Border.Right.Style != cbsNone ||
           Border.Bottom.Style != cbsNone || Border.Diagonal.Style != cbsNone;
}

const TCellLook& TCellLooks::Of(int xf) const {
    // A slot that an edit gave back may hold another format now.
    const uint64_t revision =
        FStyles.XFs.Revision() + FStyles.Fonts.Revision() + FStyles.Fills.Revision() + FStyles.Borders.Revision();
    if (revision != FRevision) {
        FLooks.clear();
        FRevision = revision;
    }
    const auto known = FLooks.find(xf);
    return known != FLooks.end() ? known->second : FLooks.emplace(xf, Derive(FStyles.BeginEdit(xf))).first->second;
}

TCellLook TCellLooks::Of(int xf, const TXLSCondFmtResult& rules) const {
    TXc12CellFormat format = Of(xf);
    rules.ApplyTo(format, FStyles);
    TCellLook look = Derive(std::move(format));
    if (look.NumberFormat != Of(xf).NumberFormat)
        look.RuleNumberFormat = look.NumberFormat;
    return look;
}

QTextCharFormat TCellLooks::CharFormat(const TXc12Font& font) const {
    QTextCharFormat format;
    format.setFont(SheetFont(font));
    format.setForeground(Color(font.Color));
    if (font.SubSuperscript != xssNone)
        format.setVerticalAlignment(font.SubSuperscript == xssSuperscript ? QTextCharFormat::AlignSuperScript
                                                                          : QTextCharFormat::AlignSubScript);
    if (IsDoubleUnderlined(font)) {
        format.setFontUnderline(false);
        format.setProperty(DoubleUnderlineProperty, true);
    }
    return format;
}

TStyledText TCellLooks::Styled(const TXLSFormattedText& text) const {
    TStyledText styled;
    for (const TXLSFormattedTextItem& item : text)
        styled.Append(item.Text, CharFormat(FStyles.Fonts[item.Font]));
    return styled;
}

TStyledText TCellLooks::Styled(const QString& text, const TXc12Font& font) const {
    if (font.SubSuperscript == xssNone && !IsDoubleUnderlined(font))
        return {text};
    QTextCharFormat format = CharFormat(font);
    format.clearForeground();
    TStyledText styled;
    styled.Append(text, format);
    return styled;
}

TCellLook TCellLooks::Derive(TXc12CellFormat format) const {
    const QFont font = SheetFont(format.Font);
    const QColor color = Color(format.Font.Color);
    const QFontMetricsF metrics(font);
    return {std::move(format), font, color, Round(metrics.ascent() + metrics.descent())};
}

QFont SheetFont(const TXc12Font& font) {
    // Columns are measured in whole-pixel digits, which a size that is rounded up would outgrow. Small sizes keep the
    // pixel, to stay readable.
    constexpr int SmallSize = 12;
    QFont result = ToQFont(font, SheetPixelsPerInch);
    if (result.pixelSize() > SmallSize && result.pixelSize() > font.Size * SheetPixelsPerInch / PointsPerInch)
        result.setPixelSize(result.pixelSize() - 1);
    result.setHintingPreference(QFont::PreferVerticalHinting);
    result.setKerning(false);
    return result;
}
