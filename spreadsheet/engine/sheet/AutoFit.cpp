#include "spreadsheet/engine/sheet/AutoFit.h"

#include "spreadsheet/engine/Fonts.h"
#include "spreadsheet/engine/Workbook.h"

#include <QTransform>

namespace {

constexpr int CellPadding = 5;
constexpr int GridLine = 1;
constexpr int QuarterTurn = 90;

TBaseCellAreas MergedIn(const TXLSWorksheet& sheet, const TXLSCellArea& line) {
    TBaseCellAreas areas;
    std::ranges::copy_if(sheet.Xc12Sheet().MergedCells, std::back_inserter(areas),
                         [&](const TXLSCellArea& area) { return area.Overlaps(line); });
    return areas;
}

} // namespace

int TXLSAutoFit::NeededHeight(int row) {
    const TBaseCellAreas merged = MergedIn(FSheet, TXLSCellArea::OfRows(row, row));
    int height = 0;
    for (const TXLSCellItem& cell : FSheet.MMUCells().RowCells(row)) {
        const int index = merged.CellInAreas(cell.Col(), row);
        const TXLSCellArea area = index < 0 ? TXLSCellArea::OfCell(cell.Col(), row) : merged[index];
        if (cell.CellType() != xctBlank && area.Height() == 1)
            height = std::max(height,
                              TextSize(cell, row, FSheet.Columns().PixelsBetween(area.Col1, area.Col2 + 1)).height());
    }
    return height;
}

int TXLSAutoFit::NeededWidth(int col) {
    const TXLSCellArea column = TXLSCellArea::OfColumns(col, col);
    TBaseCellAreas merged = MergedIn(FSheet, column);
    std::erase_if(merged, [](const TXLSCellArea& area) { return area.Width() == 1; });
    int width = 0;
    FSheet.MMUCells().ForEachCell(column, [&](int row, const TXLSCellItem& cell) {
        if (cell.CellType() != xctBlank && merged.CellInAreas(col, row) < 0)
            width = std::max(width, TextSize(cell, row, {}).width());
    });
    return width;
}

bool TXLSAutoFit::AutoHeightRows(int row1, int row2) {
    const TXLSCellMMU& cells = FSheet.MMUCells();
    bool changed = false;
    for (int row = cells.NextRow(row1); row >= 0 && row <= row2; row = cells.NextRow(row + 1)) {
        const int before = FSheet.Rows()[row].Height();
        if (const int height = NeededHeight(row); height > 0)
            FSheet.Rows()[row].SetPixelHeight(height);
        changed |= FSheet.Rows()[row].Height() != before;
    }
    return changed;
}

int TXLSAutoFit::AutoWidthCol(int col) {
    const int width = NeededWidth(col);
    if (width > 0)
        FSheet.Columns()[col].SetPixelWidth(width);
    return width;
}

void TXLSAutoFit::AutoWidthCols(int col1, int col2) {
    const TXLSCellArea used = FSheet.Dimension();
    for (int col = std::max({col1, used.Col1, 0}); col <= std::min(col2, used.Col2); ++col)
        AutoWidthCol(col);
}

void TXLSAutoFit::AutoSizeCell(int col, int row, bool column, bool wholeRow) {
    if (FSheet.GetCellType(col, row) <= xctBlank)
        return;
    const QSize size = TextSize(*FSheet.MMUCells().FindCell(col, row), row, {});
    if (column)
        FSheet.Columns()[col].SetPixelWidth(size.width());
    if (wholeRow)
        FSheet.Rows()[row].SetPixelHeight(size.height());
}

const QFontMetrics& TXLSAutoFit::MetricsOf(int xf) {
    const int font = FSheet.Styles().XFs[xf].Font;
    auto known = FMetrics.find(font);
    if (known == FMetrics.end())
        known = FMetrics.emplace(font, ToQFont(FSheet.Styles().Fonts[font], FSheet.Workbook().PixelsPerInch())).first;
    return known->second;
}

QSize TXLSAutoFit::TextSize(const TXLSCellItem& cell, int row, std::optional<int> wrapWidth) {
    const TXc12CellAlignment& alignment = FSheet.Styles().XFs[cell.Style()].Alignment;
    const QFontMetrics& metrics = MetricsOf(cell.Style());
    const QString text = FSheet.GetFormatString(cell, row, TExcelMask::StandardWidth).Text;
    QSize size(metrics.horizontalAdvance(text), metrics.height());
    if (alignment.Rotation == TXc12CellAlignment::StackedRotation) {
        size = {metrics.height(), int(std::min<qsizetype>(text.size(), SHRT_MAX)) * metrics.height()};
    } else if (alignment.Rotation != 0) {
        const int degrees = alignment.Rotation > QuarterTurn ? alignment.Rotation - QuarterTurn : alignment.Rotation;
        size = QTransform().rotate(degrees).mapRect(QRect({}, size)).size();
    } else if (alignment.IsWrapText() && cell.ValueType() == xctString) {
        const QRect room(0, 0, wrapWidth ? std::max(*wrapWidth - CellPadding, 1) : size.width() + 1, 0);
        size = metrics.boundingRect(room, Qt::TextWordWrap | Qt::TextDontClip, text).size();
    }
    const int margins = (alignment.HorizAlignment == chaRight ? 2 : 1) + std::clamp(alignment.Indent, 0, 250);
    return size + QSize(margins * metrics.averageCharWidth() + CellPadding, GridLine);
}
