#include "controls/sheet/layout/CellText.h"

#include "spreadsheet/engine/sheet/Worksheet.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr int IndentWidth = 9;
constexpr int DeepestIndent = 250;
constexpr int QuarterTurn = 90;
constexpr qsizetype LongestLine = 1024;

/// Our fonts may be wider than the author's, so a number is shrunk this far before it turns into "###".
constexpr double TolerableShrinking = 0.85;

double WidthOf(const QString& text, const QFont& font) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

/// As many copies of a text as fit in a width.
QString Repeated(const QString& text, const QFont& font, double width) {
    return text.repeated(qsizetype(std::clamp(width / std::max(WidthOf(text, font), 1.0), 0.0, double(LongestLine))));
}

/// A number in General format gives up decimals to fit.
TMaskedText FittedText(const TXLSWorksheet& sheet, const TCellLook& look, const TXLSCellItem& cell, int row,
                       double width) {
    TMaskedText shown = sheet.GetFormatString(cell, row, TExcelMask::StandardWidth, look.RuleNumberFormat);
    if (!cell.IsNumber() || look.Alignment.Rotation != 0 || look.Alignment.Options.Has(foShrinkToFit))
        return shown;
    const auto fits = [&](const TMaskedText& text, double share) {
        return !text.Unshowable && WidthOf(text.Text, look.TextFont) * share <= width;
    };
    if (fits(shown, 1))
        return shown;
    for (int length = std::min<int>(int(shown.Text.size()), TExcelMask::StandardWidth) - 1; length > 0; --length) {
        const TMaskedText shorter = sheet.GetFormatString(cell, row, length, look.RuleNumberFormat);
        // An exponent is a last resort, and worse than slightly smaller digits.
        if (shorter.Text.contains(u'E') && fits(shown, TolerableShrinking))
            break;
        if (!shorter.Text.startsWith(u'#') && fits(shorter, 1))
            return shorter;
    }
    return fits(shown, TolerableShrinking) ? shown : TMaskedText{Repeated("#", look.TextFont, width), shown.Color};
}

/// With the characters that a mask or the alignment repeats to fill the cell.
QString FilledText(TMaskedText shown, const TCellLook& look, double width) {
    if (look.Alignment.HorizAlignment == chaFill && WidthOf(shown.Text, look.TextFont) < width)
        return Repeated(shown.Text, look.TextFont, width);
    if (shown.FillAt >= 0 && look.Alignment.Rotation == 0)
        shown.Text.insert(shown.FillAt,
                          Repeated(shown.FillChar, look.TextFont, width - WidthOf(shown.Text, look.TextFont)));
    return shown.Text;
}

TStyledText OnOneLine(TStyledText text) {
    text.Text.truncate(LongestLine);
    text.Text.replace(u'\n', u' ').replace(u'\r', u'\u200B');
    return text;
}

TStyledText Stacked(const QString& text) {
    QStringList letters;
    for (const char32_t letter : text.left(LongestLine).toUcs4())
        letters << QString::fromUcs4(&letter, 1);
    return {letters.join(u'\n')};
}

Qt::Alignment GeneralAlignment(const TXLSCellItem& cell, int rotation) {
    if (rotation == TXc12CellAlignment::StackedRotation)
        return Qt::AlignHCenter;
    if (rotation != 0)
        return rotation < QuarterTurn || rotation == 2 * QuarterTurn ? Qt::AlignLeft : Qt::AlignRight;
    return cell.IsNumber() ? Qt::AlignRight : cell.ValueType() == xctString ? Qt::AlignLeft : Qt::AlignHCenter;
}

} // namespace

TCellText::TCellText(const TXLSWorksheet& sheet, const TCellLooks& looks, const TCellLook& look,
                     const TXLSCellItem& cell, int row, QSizeF box) {
    const TXc12CellAlignment& alignment = look.Alignment;
    Align(alignment, cell);
    const QSizeF room = box.shrunkBy(FMargins);
    const TMaskedText shown = FittedText(sheet, look, cell, row, room.width());
    FColor = shown.Color.IsAutomatic() ? look.TextColor : looks.Color(shown.Color);

    TStyledText text = sheet.MMUCells().GetFontRuns(cell).empty()
                           ? looks.Styled(FilledText(shown, look, room.width()), look.Font)
                           : looks.Styled(sheet.MakeFormattedText(cell.Col(), row));
    const bool isText = cell.ValueType() == xctString;
    if (alignment.Rotation != 0) {
        LayOutTurned(std::move(text), look, room);
    } else if (isText && (alignment.IsWrapText() || alignment.VertAlignment >= cvaJustify)) {
        FBlock = {text, look.TextFont, room.width(), FAlignment};
    } else {
        FBlock = {OnOneLine(std::move(text)), look.TextFont};
        if (!isText || alignment.Options.Has(foShrinkToFit))
            ShrinkTo(room.width());
        else
            FOverflows = alignment.HorizAlignment != chaFill;
    }
    FNeededSize = Size().grownBy(FMargins);
    if (alignment.Rotation == 0 && alignment.VertAlignment >= cvaJustify)
        FBlock.SpreadLines(room.height());
}

QRectF TCellText::PlaceIn(const QRectF& box) const {
    const QRectF room = box.marginsRemoved(FMargins);
    QRectF place = AlignedRect(Size(), room, FAlignment);
    // In a row that is a little too low, the letters matter more than the space above them.
    if (const double excess = place.height() - room.height(); excess > 0 && FAlignment.testFlag(Qt::AlignBottom))
        place.translate(0, std::min(excess / 2, Padding.bottom()));
    place.moveTop(std::round(place.top()));
    return place;
}

void TCellText::Paint(QPainter& painter, const QRectF& place) const {
    painter.setPen(FColor);
    if (FTransform.isIdentity())
        return FBlock.Paint(painter, place.topLeft());
    const QTransform before = painter.transform();
    painter.translate(place.center());
    painter.setTransform(FTransform, true);
    FBlock.Paint(painter, -QRectF({}, FBlock.Size()).center());
    painter.setTransform(before);
}

void TCellText::Align(const TXc12CellAlignment& alignment, const TXLSCellItem& cell) {
    const TXc12HorizAlignment across = alignment.HorizAlignment;
    const int indent = std::clamp(alignment.Indent, 0, DeepestIndent) * IndentWidth;
    if (across == chaGeneral) {
        FAlignment = GeneralAlignment(cell, alignment.Rotation);
    } else if (across == chaRight) {
        FAlignment = Qt::AlignRight;
        FMargins += QMarginsF(0, 0, indent, 0);
    } else if (across == chaLeft || across == chaFill) {
        FAlignment = Qt::AlignLeft;
        FMargins += QMarginsF(indent, 0, 0, 0);
    } else {
        FAlignment = across == chaJustify ? Qt::AlignJustify : Qt::AlignHCenter;
    }
    const TXc12VertAlignment down = alignment.VertAlignment;
    FAlignment |= down == cvaBottom                      ? Qt::AlignBottom
                  : down == cvaTop || down == cvaJustify ? Qt::AlignTop
                                                         : Qt::AlignVCenter;
}

void TCellText::LayOutTurned(TStyledText text, const TCellLook& look, QSizeF room) {
    const int rotation = look.Alignment.Rotation;
    if (rotation == TXc12CellAlignment::StackedRotation) {
        FBlock = {Stacked(text.Text), look.TextFont, {}, Qt::AlignHCenter};
        return;
    }
    const int clockwise = rotation > QuarterTurn ? rotation - QuarterTurn : -rotation;
    const bool upright = std::abs(clockwise) == QuarterTurn;
    FTransform.rotate(clockwise);
    FOverflows = !upright;
    if (upright && look.Alignment.IsWrapText())
        FBlock = {text, look.TextFont, room.height(),
                  FAlignment.testFlag(Qt::AlignVCenter) ? Qt::AlignHCenter : Qt::AlignLeft};
    else
        FBlock = {OnOneLine(std::move(text)), look.TextFont};
}

void TCellText::ShrinkTo(double width) {
    if (width > 0 && FBlock.Size().width() > width)
        FTransform.scale(width / FBlock.Size().width(), width / FBlock.Size().width());
}
