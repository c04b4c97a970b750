#include "spreadsheet/engine/formatting/Range.h"

#include "base/Errors.h"
#include "spreadsheet/engine/sheet/Worksheet.h"

TXLSRange TXLSRange::Items(int col1, int row1, int col2, int row2) const {
    const auto area = ClipAreaToSheet(NormalizeArea({col1, row1, col2, row2}));
    if (!area)
        throw EError("Range is outside sheet limits");
    TXLSRange range(FSheet);
    range.FArea = *area;
    return range;
}

TXLSRange TXLSRange::ItemsRef(QStringView ref) const {
    const auto area = ParseAreaRef(ref.toString().toUpper());
    if (!area)
        throw EError(XLSMessageText(TXLSMessage::InvalidCellRef, ref.toString()));
    return Items(area->Col1, area->Row1, area->Col2, area->Row2);
}

TXLSRangeType TXLSRange::RangeType() const {
    if (FArea.Width() == 1)
        return FArea.Height() == 1 ? xrtCell : xrtColumn;
    return FArea.Height() == 1 ? xrtRow : xrtArea;
}

void TXLSRange::ChangeFormat(const std::function<void(TXc12CellFormat&)>& change) const {
    MakeCellsExist();
    ChangeCells(FArea, change);
}

void TXLSRange::SetBorderStyle(TXLSRangeBorder border, TXc12CellBorderStyle style) const {
    ChangeBorder(border, [&](TXc12BorderPr& line) { line.Style = style; });
}

void TXLSRange::SetBorderColor(TXLSRangeBorder border, uint32_t rgb) const {
    ChangeBorder(border, [&](TXc12BorderPr& line) { line.Color = MakeXc12RGBColor(rgb); });
}

void TXLSRange::MakeCellsExist() const {
    TXLSCellMMU& cells = FSheet.MMUCells();
    for (int row = FArea.Row1; row <= FArea.Row2; ++row)
        for (int col = FArea.Col1; col <= FArea.Col2; ++col)
            if (!cells.FindCell(col, row))
                cells.StoreBlank(col, row, 0);
}

void TXLSRange::ChangeCells(const TXLSCellArea& cells, const std::function<void(TXc12CellFormat&)>& change) const {
    if (cells.Width() < 1 || cells.Height() < 1)
        return;
    std::unordered_map<int, int> changedXFs;
    FSheet.MMUCells().ForEachCell(cells, [&](int row, const TXLSCellItem& item) {
        TXLSCell cell = FSheet.Cell(item.Col(), row);
        const auto [known, isNew] = changedXFs.try_emplace(item.Style());
        if (!isNew)
            return cell.StoreXF(known->second);
        cell.ChangeFormat(change);
        known->second = cell.Style();
    });
}

void TXLSRange::ChangeBorder(TXLSRangeBorder border, const std::function<void(TXc12BorderPr&)>& change) const {
    using enum TXLSRangeBorder;
    const auto [col1, row1, col2, row2] = FArea;
    const struct {
        TXLSRangeBorder Border;
        TXc12BorderPr TXc12Border::*Line;
        TXLSCellArea Cells;
    } parts[] = {
        {Left, &TXc12Border::Left, {col1, row1, col1, row2}},
        {Top, &TXc12Border::Top, {col1, row1, col2, row1}},
        {Right, &TXc12Border::Right, {col2, row1, col2, row2}},
        {Bottom, &TXc12Border::Bottom, {col1, row2, col2, row2}},
        {InsideHoriz, &TXc12Border::Bottom, {col1, row1, col2, row2 - 1}},
        {InsideVert, &TXc12Border::Right, {col1, row1, col2 - 1, row2}},
        {Diag, &TXc12Border::Diagonal, FArea},
    };
    MakeCellsExist();
    for (const auto& part : parts)
        if (part.Border == border || (border == Outline && part.Border < Outline))
            ChangeCells(part.Cells, [&](TXc12CellFormat& format) { change(format.Border.*part.Line); });
}
