#pragma once

#include "controls/sheet/layout/TextBlock.h"
#include "spreadsheet/engine/text/FormattedText.h"
#include "spreadsheet/model/styles/StyleSheet.h"

#include <QColor>
#include <unordered_map>

struct TXLSCondFmtResult;

/// The resolution that sheets are laid out in. Zooming and printing scale the painter.
constexpr int SheetPixelsPerInch = 96;

/// A cell format, with what painting derives from it.
struct TCellLook : TXc12CellFormat {
    QFont TextFont;
    QColor TextColor;
    int LineHeight = 0;

    /// Set when a conditional format has replaced the cell's own.
    std::optional<QString> RuleNumberFormat;

    bool HasFill() const { return Fill.PatternType != efpNone || Fill.GradientFill; }
    bool HasBorder() const;
};

/// Turns a workbook's formats into fonts and colours, each format once.
class TCellLooks {
public:
    explicit TCellLooks(const TXc12DataStyleSheet& styles) : FStyles(styles) {}

    const TCellLook& Of(int xf) const;
    TCellLook Of(int xf, const TXLSCondFmtResult& rules) const;

    QColor Color(const TXc12Color& color, QRgb automatic = 0) const {
        return FStyles.Palette.Xc12ColorToRRGGBB(color, automatic);
    }
    QTextCharFormat CharFormat(const TXc12Font& font) const;
    TStyledText Styled(const TXLSFormattedText& text) const;

    /// A text in one font, with what SheetFont cannot say of it. It takes the painter's colour.
    TStyledText Styled(const QString& text, const TXc12Font& font) const;

private:
    TCellLook Derive(TXc12CellFormat format) const;

    const TXc12DataStyleSheet& FStyles;
    mutable std::unordered_map<int, TCellLook> FLooks;
    mutable uint64_t FRevision = 0;
};

/// A font whose text has the same proportions at any scale.
QFont SheetFont(const TXc12Font& font);
