#include "controls/sheet/layout/SheetLayout.h"

#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/sheet/AutoFit.h"

namespace {

constexpr int TallestRow = 546;
constexpr int WidestColumn = 1790;

/// A row is not made taller for so few pixels: they come from our fonts differing from the author's.
constexpr int TolerableExcess = 3;

} // namespace

TSheetLayout::TSheetLayout(TXLSWorksheet& sheet)
    : FSheet(sheet), FLooks(sheet.Styles()),
      FCols(XLSMaxCol + 1, [&sheet](int col) { return sheet.Columns()[col].PixelWidth(); }),
      FRows(XLSMaxRow + 1, [this](int row) { return MeasureRow(row); }) {
    PlaceObjects();
}

TXLSCellArea TSheetLayout::UsedArea() const {
    TXLSCellArea used = UnionCellAreas(TXLSCellArea::OfCell(0, 0), FSheet.Dimension());
    for (const TPlacedObject& placed : FObjects)
        used = UnionCellAreas(used, placed.Place.Cells);
    return used;
}

TXLSCellArea TSheetLayout::AreaAt(TXLSCellRef cell) const {
    const TXc12MergedCells& merged = FSheet.Xc12Sheet().MergedCells;
    const int index = merged.CellInAreas(cell.Col, cell.Row);
    return index < 0 ? TXLSCellArea::OfCell(cell.Col, cell.Row) : merged[index];
}

TCellText TSheetLayout::TextOf(const TXLSCellItem& cell, int row) const {
    return {FSheet, FLooks, FLooks.Of(cell.Style()), cell, row, QSizeF(FCols.Size(cell.Col()), TallestRow)};
}

void TSheetLayout::SetColWidth(int col, int pixels) {
    FSheet.Columns()[col].SetPixelWidth(std::min(pixels, WidestColumn));
    FCols.Forget(col);
    FRows.ForgetAll();
    PlaceObjects();
}

void TSheetLayout::SetRowHeight(int row, int pixels) {
    FSheet.Rows()[row].SetPixelHeight(pixels);
    FRows.Forget(row);
    PlaceObjects();
}

void TSheetLayout::FitCol(int col) {
    if (const int width = TXLSAutoFit(FSheet).NeededWidth(col); width > 0)
        SetColWidth(col, width);
}

void TSheetLayout::FitRow(int row) {
    FSheet.MMUCells().ChangeRow(row, [](TXLSMMURowHeader& header) {
        header.Height = TXLSMMURowHeader::SheetDefaultHeight;
        header.Options.Set(xroCustomHeight, false);
    });
    FRows.Forget(row);
    PlaceObjects();
}

void TSheetLayout::WidenColumns() {
    constexpr int SampledRows = 200;
    constexpr int Widest = 320;
    constexpr int Air = 12;
    const int lastRow = FSheet.Dimension().Row2;
    std::map<int, QString> longest;
    for (int row = 0; row <= lastRow; row += lastRow / SampledRows + 1) {
        for (const TXLSCellItem& cell : FSheet.MMUCells().RowCells(row, 0, XLSMaxCol97)) {
            const QString text = FSheet.GetFormatString(cell, row, TExcelMask::StandardWidth).Text.left(Widest);
            if (text.size() > longest[cell.Col()].size())
                longest[cell.Col()] = text;
        }
    }
    const QFontMetrics metrics(FLooks.Of(0).TextFont);
    for (const auto& [col, text] : longest)
        if (const int width = std::min(metrics.horizontalAdvance(text) + Air, Widest); width > FCols.Size(col))
            SetColWidth(col, width);
}

bool TSheetLayout::MeasureRows(const std::function<bool(int)>& progress) const {
    const int count = UsedArea().Height();
    for (int percent = 0, row = 0; percent < 100; ++percent) {
        if (!progress(percent))
            return false;
        for (; row < count * (percent + 1) / 100; ++row)
            FRows.Size(row);
    }
    return true;
}

int TSheetLayout::MeasureRow(int row) const {
    const TXLSRow stored = FSheet.Rows()[row];
    int height = stored.PixelHeight();
    if (height == 0 || stored.CustomHeight() ||
        (!stored.HasOwnHeight() && FSheet.Xc12Sheet().SheetFormatPr.CustomHeight))
        return height;
    for (const TXLSCellItem& cell : FSheet.MMUCells().RowCells(row)) {
        if (height == TallestRow || !MayOutgrow(cell, height))
            continue;
        const int needed = int(std::ceil(TextOf(cell, row).NeededSize().height()));
        if (needed > height + TolerableExcess && AreaAt({cell.Col(), row}).IsCell())
            height = std::min(needed, TallestRow);
    }
    return height;
}

// Spares nearly all cells their measuring.
bool TSheetLayout::MayOutgrow(const TXLSCellItem& cell, int height) const {
    if (cell.CellType() == xctBlank || FCols.Size(cell.Col()) == 0)
        return false;
    const TCellLook& look = FLooks.Of(cell.Style());
    return look.LineHeight > height || look.Alignment.Rotation != 0 ||
           (look.Alignment.IsWrapText() && cell.ValueType() == xctString) ||
           !FSheet.MMUCells().GetFontRuns(cell).empty();
}

void TSheetLayout::PlaceObjects() {
    FObjects.clear();
    const TXLSDrawing drawing = FSheet.Drawing();
    for (const TXLSDrawingObject& object : drawing.Objects())
        if (!object.Hidden)
            FObjects.push_back({&object, drawing.Place(object)});
}

QRect AreaRect(const TXLSCellArea& area, const TLineStrip& cols, const TLineStrip& rows) {
    const QPoint topLeft(cols.EdgeOf(area.Col1), rows.EdgeOf(area.Row1));
    return {topLeft, QSize(cols.EdgeOf(area.Col2 + 1) - topLeft.x(), rows.EdgeOf(area.Row2 + 1) - topLeft.y())};
}

QRect PaneRect(const TLineStrip& cols, const TLineStrip& rows) {
    return {cols.Start(), rows.Start(), cols.End() - cols.Start(), rows.End() - rows.Start()};
}

TXLSCellArea PaneArea(const TLineStrip& cols, const TLineStrip& rows) {
    return {cols.front().Index, rows.front().Index, cols.back().Index, rows.back().Index};
}

void ForEachPane(const TLineStrips& cols, const TLineStrips& rows,
                 const std::function<void(const TLineStrip&, const TLineStrip&)>& visit) {
    for (auto down = rows.rbegin(); down != rows.rend(); ++down)
        for (auto across = cols.rbegin(); across != cols.rend(); ++across)
            if (!across->empty() && !down->empty())
                visit(*across, *down);
}
