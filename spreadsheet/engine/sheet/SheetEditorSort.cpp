#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/sheet/SheetEditor.h"

#include <numeric>

namespace {

constexpr int64_t CellsWorthProgress = 10000;

/// As QStringView compares: case is folded alike for texts held one byte per character and for the others.
int CompareTexts(QAnyStringView a, QAnyStringView b, Qt::CaseSensitivity sensitivity) {
    if (sensitivity == Qt::CaseSensitive)
        return QAnyStringView::compare(a, b);
    thread_local std::u16string wideA, wideB;
    return WidenedText(a, wideA).compare(WidenedText(b, wideB), sensitivity);
}

/// Numbers, texts, Booleans, errors, blanks.
int TypeRank(const TXLSCellItem& cell) {
    constexpr TXLSCellType order[] = {xctFloat, xctString, xctBoolean, xctError};
    return int(std::ranges::find(order, cell.ValueType()) - order);
}

std::weak_ordering CompareCells(const TXLSCellMMU& cells, const TXLSCellItem& a, const TXLSCellItem& b,
                                Qt::CaseSensitivity sensitivity) {
    // The row that lacks the earlier column comes last.
    if (a.Col() != b.Col())
        return a.Col() <=> b.Col();
    if (TypeRank(a) != TypeRank(b))
        return TypeRank(a) <=> TypeRank(b);
    if (a.IsNumber())
        return std::weak_order(a.Float(), b.Float());
    if (a.ValueType() == xctString)
        return CompareTexts(cells.GetString(a), cells.GetString(b), sensitivity) <=> 0;
    return a.Boolean() <=> b.Boolean();
}

std::weak_ordering CompareRows(const TXLSCellMMU& cells, const TXLSRowCells& a, const TXLSRowCells& b,
                               Qt::CaseSensitivity sensitivity) {
    auto first = a.begin(), second = b.begin();
    for (; first != a.end() && second != b.end(); ++first, ++second)
        if (const auto order = CompareCells(cells, *first, *second, sensitivity); order != 0)
            return order;
    return (first == a.end()) <=> (second == b.end());
}

} // namespace

void TXLSSheetEditor::Sort(const TXLSCellArea& corners, bool ascending, bool caseSensitive) const {
    TXLSCellMMU& cells = FSheet.MMUCells();
    TXLSCellArea area = NormalizeArea(corners);
    // What dynamic arrays spilled is theirs, not the rows': it takes no part in the order and does not move. An array
    // whose first cell is sorted moves with its row and spills anew from there; the others are calculated again.
    FSheet.DissolveArrays(area);
    std::vector<TXLSCellRef> anchors;
    std::vector<TLiftedCell> spilled;
    cells.ForEachCell(area, [&](int row, const TXLSCellItem& cell) {
        if (FSheet.SpillPartAt(cell.Col(), row) == TXLSWorksheet::TSpillPart::Spilled) {
            if (const TXLSCellRef anchor = cells.GetFormula(cell)->Parent;
                std::ranges::find(anchors, anchor) == anchors.end())
                anchors.push_back(anchor);
            spilled.push_back({{cell.Col(), row}, *cells.CopyCell(cell.Col(), row)});
        }
    });
    for (const TLiftedCell& cell : spilled)
        cells.ClearCell(cell.From.Col, cell.From.Row);
    SortRows(area, ascending, caseSensitive);
    // A sorted value that landed on a spilled cell blocks its array.
    for (TLiftedCell& cell : spilled)
        if (!cells.FindCell(cell.From.Col, cell.From.Row))
            cells.InsertCell(cell.From.Col, cell.From.Row, cell.Copy);
    for (const TXLSCellRef& anchor : anchors)
        FSheet.NoteChange(anchor.Col, anchor.Row);
}

void TXLSSheetEditor::SortRows(TXLSCellArea area, bool ascending, bool caseSensitive) const {
    const TXLSCellMMU& cells = FSheet.MMUCells();
    TXLSCellArea keys;
    cells.ForEachCell({area.Col1, area.Row1, area.Col1, area.Row2}, [&](int row, const TXLSCellItem& cell) {
        keys = UnionCellAreas(keys, TXLSCellArea::OfCell(cell.Col(), row));
    });
    if (keys.Height() < 2)
        return;
    area = {area.Col1, keys.Row1, area.Col2, keys.Row2};
    TXc12Manager& manager = FSheet.Workbook().Manager();
    if (area.CellCount() > CellsWorthProgress)
        manager.BeginProgress(xptSortCells, area.Height());
    std::vector<int> rows(area.Height());
    std::iota(rows.begin(), rows.end(), area.Row1);
    std::ranges::stable_sort(rows, [&](int a, int b) {
        const auto order =
            CompareRows(cells, cells.RowCells(a, area.Col1, area.Col2), cells.RowCells(b, area.Col1, area.Col2),
                        caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        return ascending ? order < 0 : order > 0;
    });
    std::vector<int> newRows(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        newRows[rows[i] - area.Row1] = area.Row1 + int(i);
    auto lifted = Lift(FSheet, area);
    RemoveCells(area);
    for (TLiftedCell& cell : lifted) {
        const TXLSCellRef to{cell.From.Col, newRows[cell.From.Row - area.Row1]};
        Drop(std::move(cell), to, true);
    }
    if (area.CellCount() > CellsWorthProgress)
        manager.EndProgress();
}

void TXLSSheetEditor::SortSelectedCells(bool ascending, bool caseSensitive) const {
    if (FSheet.SelectedAreas().size() == 1)
        Sort(FSheet.SelectedAreas().front(), ascending, caseSensitive);
    else
        FSheet.Workbook().Errors().Warning("Sort", TXLSMessage::MultipleAreas);
}
