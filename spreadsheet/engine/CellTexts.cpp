#include "spreadsheet/engine/CellTexts.h"

namespace {

QString MaskText(const TXc12NumberFormats& formats, int id, const TXLSLocale& locale) {
    if (formats.Assigned(id))
        return formats.Value(id);
    // ECMA-376 part 1, 18.8.30: files never spell out the East Asian times and dates.
    if (id >= 32 && id <= 35)
        return locale.LongTimeFormat;
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return locale.ShortDateFormat;
    // Dates follow the user's order; times are the table's own, so that 20 is "h:mm" everywhere.
    switch (id) {
    case TXc12NumberFormats::ShortDate:
        return locale.ShortDateFormat;
    case TXc12NumberFormats::DateAndTime:
        return locale.ShortDateFormat + QStringLiteral(" h:mm");
    default:
        return formats.Value(id);
    }
}

} // namespace

void TXLSCellTexts::Clear() {
    FMasks.clear();
    FMasksById.clear();
}

QString TXLSCellTexts::Plain(const TXLSCellMMU& cells, const TXLSCellItem& cell) const {
    return AsString(cells.GetValue(cell), FManager.Locale);
}

TMaskedText TXLSCellTexts::Formatted(const TXLSCellMMU& cells, const TXLSCellItem& cell, const TExcelMask& mask,
                                     int width) const {
    if (cell.IsNumber())
        return mask.FormatNumber(cell.Float(), width);
    return cell.ValueType() == xctString ? mask.FormatText(cells.GetString(cell).toString())
                                         : TMaskedText{Plain(cells, cell)};
}

const TExcelMask& TXLSCellTexts::MaskOfStyle(int xf) {
    const TXc12NumberFormats& formats = FManager.StyleSheet.NumFmts;
    if (formats.Revision() != FMasksRevision) {
        // An id may have another mask now. The parsed masks stay, as callers may still hold one.
        FMasksById.clear();
        FMasksRevision = formats.Revision();
    }
    const int id = FManager.StyleSheet.XFs[xf].NumFmt;
    const TExcelMask*& mask = FMasksById[id];
    if (!mask)
        mask = &Mask(MaskText(formats, id, FManager.Locale));
    return *mask;
}

const TExcelMask& TXLSCellTexts::Mask(const QString& text) {
    const QString usable = text.size() <= TExcelMask::MaxLength ? text : QString();
    return FMasks.try_emplace(usable, usable, FManager.Locale, FManager.Date1904()).first->second;
}
