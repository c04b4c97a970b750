#include "controls/sheet/painting/CellPainter.h"

#include "controls/sheet/painting/Borders.h"
#include "controls/sheet/painting/Fills.h"
#include "controls/sheet/painting/RuleGraphics.h"

#include <QPainter>

namespace {

/// In the bits of TXLSCellArea::GetEdges.
constexpr int AllEdges = 15;

/// In pixels. A cell that is smaller in either direction shows no text.
constexpr int SmallestReadable = 3;

bool HoldsValue(const TXLSCellItem& cell) {
    return cell.CellType() != xctBlank;
}

} // namespace

TCellPainter::TCellPainter(const TSheetLayout& layout, const TLineStrip& cols, const TLineStrip& rows)
    : FLayout(layout), FSheet(layout.Sheet()), FCols(cols), FRows(rows), FMergedAt(cols.size() * rows.size(), -1) {
    FSheet.ConditionalFormats().BeginExecute(TXLSCellArea::OfRows(rows.front().Index, rows.back().Index));
    AddMergedAreas();
    for (size_t y = 0; y < rows.size(); ++y) {
        AddRow(y);
        AddTextFromOutside(rows[y]);
    }
    std::ranges::stable_sort(FBorders, {}, [](const TBorderLine& border) { return BorderWeight(border.Line.Style); });
}

void TCellPainter::AddMergedAreas() {
    const TXLSCellArea pane = PaneArea(FCols, FRows);
    for (const TXLSCellArea& area : FSheet.Xc12Sheet().MergedCells) {
        if (area.Row2 < pane.Row1 || area.Row1 > pane.Row2)
            continue;
        FMerged.Add(area);
        const size_t left = FCols.LowerBound(area.Col1);
        const size_t right = FCols.LowerBound(area.Col2 + 1);
        const size_t top = FRows.LowerBound(area.Row1);
        const size_t bottom = FRows.LowerBound(area.Row2 + 1);
        // In a damaged file areas overlap; the first one holds.
        if (left >= right || top >= bottom || FMergedAt[top * FCols.size() + left] >= 0)
            continue;
        for (size_t y = top; y < bottom; ++y)
            std::fill_n(&FMergedAt[y * FCols.size() + left], right - left, int(FMerged.size()) - 1);
        TBox& box = FBoxes.emplace_back(MakeBox({area.Col1, area.Row1}, AreaRect(area, FCols, FRows)));
        box.IsMerged = true;
        AddText(box);
    }
}

void TCellPainter::AddRow(size_t y) {
    const TPlacedLine& row = FRows[y];
    for (size_t x = 0; x < FCols.size(); ++x) {
        const TPlacedLine& col = FCols[x];
        TBox box = MakeBox({col.Index, row.Index}, {col.Start, row.Start, col.Size, row.Size});
        if (const int merged = FMergedAt[y * FCols.size() + x]; merged >= 0) {
            AddBorders(box.Look->Border, box.Rect, FMerged[merged].GetEdges(col.Index, row.Index));
            continue;
        }
        AddBorders(box.Look->Border, box.Rect, AllEdges);
        AddText(box);
        if (box.Look->HasFill() || box.Look->Border.Diagonal.Style != cbsNone || box.Rules.DataBar || box.Rules.Icon)
            FBoxes.push_back(std::move(box));
    }
}

// The nearest text on either side of the pane may run on into it.
void TCellPainter::AddTextFromOutside(const TPlacedLine& row) {
    const auto add = [&](const TXLSCellItem& cell) {
        const TXLSCellArea area = TXLSCellArea::OfCell(cell.Col(), row.Index);
        if (!FMerged.AreaInAreas(area))
            AddText(MakeBox({cell.Col(), row.Index}, AreaRect(area, FCols, FRows)));
    };
    std::optional<TXLSCellItem> last;
    for (const TXLSCellItem& cell : FSheet.MMUCells().RowCells(row.Index, 0, FCols.front().Index - 1))
        if (HoldsValue(cell))
            last = cell;
    if (last)
        add(*last);
    const auto after = FSheet.MMUCells().RowCells(row.Index, FCols.back().Index + 1);
    if (const auto cell = std::ranges::find_if(after, HoldsValue); cell != after.end())
        add(*cell);
}

TCellPainter::TBox TCellPainter::MakeBox(TXLSCellRef cell, const QRect& rect) {
    const int xf = FSheet.StyleAt(cell.Col, cell.Row);
    TBox box{cell, rect, &FLayout.Looks().Of(xf), FSheet.ConditionalFormats().Execute(cell.Col, cell.Row)};
    if (box.Rules.ChangesFormat())
        box.Look = &FRuleLooks.emplace_back(FLayout.Looks().Of(xf, box.Rules));
    return box;
}

void TCellPainter::AddBorders(const TXc12Border& border, const QRect& rect, int edges) {
    const int right = rect.x() + rect.width();
    const int bottom = rect.y() + rect.height();
    const TBorderLine sides[] = {{{rect.x(), rect.y(), rect.x(), bottom}, border.Left},
                                 {{rect.x(), rect.y(), right, rect.y()}, border.Top},
                                 {{right, rect.y(), right, bottom}, border.Right},
                                 {{rect.x(), bottom, right, bottom}, border.Bottom}};
    for (size_t side = 0; side < std::size(sides); ++side)
        if (edges >> side & 1 && sides[side].Line.Style != cbsNone)
            FBorders.push_back(sides[side]);
}

void TCellPainter::AddText(const TBox& box) {
    const auto cell = FSheet.MMUCells().FindCell(box.Cell.Col, box.Cell.Row);
    if (!cell || !HoldsValue(*cell) || !box.Rules.ShowValue ||
        std::min(box.Rect.width(), box.Rect.height()) < SmallestReadable ||
        (cell->IsNumber() && cell->Float() == 0 && !FSheet.View().ShowZeros))
        return;
    const TXLSCellArea area = box.IsMerged ? TXLSCellArea() : CenteringArea(box.Cell);
    const QRect whole = box.IsMerged ? box.Rect : AreaRect(area, FCols, FRows);
    const QRect rect = whole.adjusted(box.Rules.Icon ? RuleIconWidth - int(TCellText::Padding.left()) : 0, 0, 0, 0);
    TCellText text(FSheet, FLayout.Looks(), *box.Look, *cell, box.Cell.Row, rect.size());
    const QRectF place = text.PlaceIn(rect);
    const QRect clip = text.Overflows() && !box.IsMerged ? OverflowClip(area, place) : whole;
    FTexts.push_back({std::move(text), place, clip, clip != box.Rect});
}

// A text that is centred across a selection also takes the empty cells to its right that are aligned so.
TXLSCellArea TCellPainter::CenteringArea(TXLSCellRef cell) const {
    const auto isCentred = [&](int col) {
        return FSheet.Styles().XFs[FSheet.StyleAt(col, cell.Row)].Alignment.HorizAlignment == chaCenterContinuous;
    };
    TXLSCellArea area = TXLSCellArea::OfCell(cell.Col, cell.Row);
    if (isCentred(cell.Col))
        while (IsFree(area.Col2 + 1, cell.Row) && isCentred(area.Col2 + 1))
            ++area.Col2;
    return area;
}

QRect TCellPainter::OverflowClip(TXLSCellArea area, const QRectF& text) const {
    QRect clip = AreaRect(area, FCols, FRows);
    while (text.left() < clip.left() && clip.left() > FCols.Start() && IsFree(area.Col1 - 1, area.Row1))
        clip.adjust(-FLayout.Cols().Size(--area.Col1), 0, 0, 0);
    while (text.right() > clip.right() && clip.right() < FCols.End() && IsFree(area.Col2 + 1, area.Row1))
        clip.adjust(0, 0, FLayout.Cols().Size(++area.Col2), 0);
    return clip;
}

bool TCellPainter::IsFree(int col, int row) const {
    return ValidCellRef(col, row) && !FLayout.HasValue(col, row) && FMerged.CellInAreas(col, row) < 0;
}

void TCellPainter::Paint(QPainter& painter, std::optional<QColor> gridColor) const {
    const QRect pane = PaneRect(FCols, FRows);
    painter.save();
    painter.setClipRect(pane);
    if (gridColor)
        PaintGrid(painter, *gridColor);
    PaintBoxes(painter);
    for (const TPlacedText& placed : FTexts) {
        if (!placed.Clip.intersects(pane))
            continue;
        painter.setClipRect(placed.Clip.adjusted(0, 0, -1, 0) & pane);
        placed.Text.Paint(painter, placed.Place);
    }
    // The borders of the outermost cells lie partly outside them.
    painter.setClipRect(pane.adjusted(-2, -2, 1, 1));
    for (const TBorderLine& border : FBorders)
        PaintBorderLine(painter, border.Boundary, border.Line.Style, FLayout.Looks().Color(border.Line.Color));
    painter.restore();
}

void TCellPainter::PaintGrid(QPainter& painter, const QColor& color) const {
    for (const TPlacedLine& col : FCols)
        PaintRule(painter, QLine(col.End(), FRows.Start(), col.End(), FRows.End()), color);
    for (const TPlacedLine& row : FRows)
        PaintRule(painter, QLine(FCols.Start(), row.End(), FCols.End(), row.End()), color);
    const auto erase = [&](const QRect& rect) {
        painter.fillRect(rect, Qt::white);
        const QRectF edges = rect;
        PaintRule(painter, {edges.topRight(), edges.bottomRight()}, color);
        PaintRule(painter, {edges.bottomLeft(), edges.bottomRight()}, color);
    };
    for (const TBox& box : FBoxes)
        if (box.IsMerged)
            erase(box.Rect);
    for (const TPlacedText& placed : FTexts)
        if (placed.CoversGrid)
            erase(placed.Clip);
}

void TCellPainter::PaintBoxes(QPainter& painter) const {
    // A fill also covers the grid lines above it and to its left.
    for (const TBox& box : FBoxes)
        if (box.Look->HasFill())
            PaintCellFill(painter, box.Rect.adjusted(-1, -1, 0, 0), box.Look->Fill, FLayout.Looks());
    for (const TBox& box : FBoxes) {
        PaintRuleGraphics(painter, box.Rect, box.Rules);
        if (const TXc12Border& border = box.Look->Border; border.Diagonal.Style != cbsNone)
            PaintDiagonals(painter, box.Rect, border, FLayout.Looks().Color(border.Diagonal.Color));
    }
}
