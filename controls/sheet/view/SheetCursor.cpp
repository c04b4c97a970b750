#include "controls/sheet/view/SheetCursor.h"

TSheetCursor::TSheetCursor(const TSheetLayout& layout)
    : FLayout(layout), FSelection(layout.Sheet().SelectedAreas()), FCorner(Active()) {
    if (FSelection.size() == 1 && FSelection.front().IsCell())
        Start(NearestShown(Active()));
}

void TSheetCursor::Start(TXLSCellRef cell, TSelectionUnit unit, bool add) {
    const TXLSCellArea area =
        unit == TSelectionUnit::Cells ? FLayout.AreaAt(cell) : TXLSCellArea::OfCell(cell.Col, cell.Row);
    if (add)
        FSelection.Add(area);
    else
        FSelection.Init(area, {area.Col1, area.Row1});
    FUnit = unit;
    ExtendTo(cell);
}

void TSheetCursor::ExtendTo(TXLSCellRef cell) {
    FCorner = cell;
    FSelection.back() = SpannedArea();
}

void TSheetCursor::Widen(TSelectionUnit unit) {
    FUnit = unit;
    if (unit == TSelectionUnit::Sheet)
        FSelection.Init(TXLSCellArea::OfSheet(), Active());
    ExtendTo(FCorner);
}

TXLSCellArea TSheetCursor::SpannedArea() const {
    TXLSCellArea area = NormalizeArea({FSelection.ActiveCol, FSelection.ActiveRow, FCorner.Col, FCorner.Row});
    if (FUnit == TSelectionUnit::Sheet)
        return TXLSCellArea::OfSheet();
    if (FUnit == TSelectionUnit::Columns)
        return TXLSCellArea::OfColumns(area.Col1, area.Col2);
    if (FUnit == TSelectionUnit::Rows)
        return TXLSCellArea::OfRows(area.Row1, area.Row2);
    for (TXLSCellArea before; before != area;) {
        before = area;
        for (const TXLSCellArea& merged : FLayout.Sheet().Xc12Sheet().MergedCells)
            if (merged.Overlaps(area))
                area = UnionCellAreas(area, merged);
    }
    return area;
}

TXLSCellRef TSheetCursor::Step(TXLSCellRef from, QPoint count) const {
    const TXLSCellArea area = FLayout.AreaAt(from);
    const auto step = [](const TSheetAxis& axis, int own, int first, int last, int lines) {
        return lines == 0 ? own : axis.Step(lines < 0 ? first : last, lines);
    };
    return {step(FLayout.Cols(), from.Col, area.Col1, area.Col2, count.x()),
            step(FLayout.Rows(), from.Row, area.Row1, area.Row2, count.y())};
}

TXLSCellRef TSheetCursor::Jump(TXLSCellRef from, QPoint direction) const {
    const auto hasValue = [&](QPoint cell) { return FLayout.HasValue(cell.x(), cell.y()); };
    const auto canGoOn = [&](QPoint cell) { return ValidCellRef(cell.x() + direction.x(), cell.y() + direction.y()); };
    const TXLSCellRef next = Step(from, direction);
    QPoint cell(next.Col, next.Row);
    const bool inBlock = FLayout.HasValue(from.Col, from.Row) && hasValue(cell);
    while (canGoOn(cell) && (inBlock ? hasValue(cell + direction) : !hasValue(cell)))
        cell += direction;
    return NearestShown({cell.x(), cell.y()});
}

TXLSCellRef TSheetCursor::NearestShown(TXLSCellRef cell) const {
    return {FLayout.Cols().NearestShown(cell.Col), FLayout.Rows().NearestShown(cell.Row)};
}
