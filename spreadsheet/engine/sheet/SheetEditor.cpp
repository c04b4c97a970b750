#include "spreadsheet/engine/sheet/SheetEditor.h"

#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/formula/tokens/ReferenceAdjusting.h"

#include <ranges>

namespace {

/// A merged area beyond this, such as whole columns, is not filled up with blank cells.
constexpr int64_t MostMergedBlanks = 65536;

std::vector<TXLSCellRef> StoredPositions(const TXLSCellMMU& cells, const TXLSCellArea& area) {
    std::vector<TXLSCellRef> positions;
    cells.ForEachCell(area, [&](int row, const TXLSCellItem& cell) { positions.push_back({cell.Col(), row}); });
    return positions;
}

TXLSCellArea MovedTo(const TXLSCellArea& area, TXLSCellRef dest) {
    return area.Shifted(dest.Col - area.Col1, dest.Row - area.Row1);
}

} // namespace

void TXLSSheetEditor::DeleteCells(const TXLSCellArea& area, TXLSDeleteOptions options) const {
    TXc12DataWorksheet& sheet = FSheet.Xc12Sheet();
    if (options.Has(xdoCellValues)) {
        sheet.MergedCells.Delete(area);
        sheet.Hyperlinks.Delete(area);
        FSheet.DissolveArrays(area);
    }
    if (options.Has(xdoCellValues) && options.Has(xdoFormats)) {
        RemoveCells(area);
        if (area.IsRow())
            sheet.Cells.ClearRowHeaders(area.Row1, area.Row2);
    } else {
        for (const auto& [col, row] : StoredPositions(sheet.Cells, area) | std::views::reverse) {
            if (options.Has(xdoFormats))
                sheet.Cells.SetStyle(col, row, 0);
            if (options.Has(xdoCellValues)) {
                sheet.Cells.ClearCell(col, row);
                FSheet.NoteChange(col, row);
            }
        }
    }
    if (options.Has(xdoComments))
        sheet.Comments.Delete(area);
    if (options.Has(xdoDataValidations))
        sheet.DataValidations.DeleteLocal(area);
    if (options.Has(xdoConditionalFormats))
        sheet.ConditionalFormatting.DeleteLocal(area);
}

void TXLSSheetEditor::DeleteCells(const TBaseCellAreas& areas) const {
    for (const TXLSCellArea& area : areas)
        DeleteCells(area);
}

void TXLSSheetEditor::ClearColumns(int col1, int col2) const {
    if (col2 < col1)
        return;
    DeleteCells(TXLSCellArea::OfColumns(col1, col2));
    FSheet.Xc12Sheet().Columns.ClearColumns(col1, col2);
}

void TXLSSheetEditor::ClearRows(int row1, int row2) const {
    if (row1 <= row2)
        DeleteCells(TXLSCellArea::OfRows(row1, row2));
}

void TXLSSheetEditor::ClearData() const {
    ClearColumns(0, XLSMaxCol);
    FSheet.Xc12Sheet().Autofilter = {};
    FSheet.Xc12Sheet().DataValidations.clear();
    FSheet.Xc12Sheet().ConditionalFormatting.clear();
}

void TXLSSheetEditor::CopyCells(TXLSWorksheet& source, const TXLSCellArea& corners, TXLSCellRef dest,
                                TCopyCellsOptions options) const {
    const TXLSCellArea area = NormalizeArea(corners);
    const bool sameSheet = &source == &FSheet;
    if (sameSheet && MovedTo(area, dest) == area)
        return;
    if (options.Has(ccoCopyValues)) {
        if (!sameSheet)
            RemoveCells(MovedTo(area, dest));
        DropAll(Lift(source, area), area, dest, sameSheet);
    }
    if (sameSheet)
        CopyDependents(source, area, dest, options);
}

bool TXLSSheetEditor::CopyCells(TXLSWorksheet& source, const TBaseCellAreas& areas, TXLSCellRef dest) const {
    if (areas.size() == 1)
        CopyCells(source, areas.front(), dest);
    else
        FSheet.Workbook().Errors().Warning("Copy", TXLSMessage::MultipleAreas);
    return areas.size() == 1;
}

void TXLSSheetEditor::CopyColumns(TXLSWorksheet& source, int col1, int col2, int destCol) const {
    FSheet.Xc12Sheet().Columns.CopyColumns(source.Xc12Sheet().Columns, col1, col2, destCol);
    CopyCells(source, TXLSCellArea::OfColumns(col1, col2), {destCol, 0});
}

void TXLSSheetEditor::CopyRows(TXLSWorksheet& source, int row1, int row2, int destRow) const {
    CopyCells(source, TXLSCellArea::OfRows(row1, row2), {0, destRow});
    FSheet.MMUCells().CopyRowHeaders(source.MMUCells(), row1, row2, destRow);
}

void TXLSSheetEditor::CopySheet(TXLSWorksheet& source) const {
    FSheet.Xc12Sheet().Columns = source.Xc12Sheet().Columns;
    CopyRows(source, 0, XLSMaxRow, 0);
}

void TXLSSheetEditor::MoveCells(TXLSWorksheet& source, const TXLSCellArea& corners, TXLSCellRef dest,
                                TCopyCellsOptions options) const {
    const TXLSCellArea area = NormalizeArea(corners);
    if (&source != &FSheet) {
        if (options.Has(ccoCopyValues))
            MoveFromSheet(source, area, dest);
        return;
    }
    if (MovedTo(area, dest) == area)
        return;
    MoveDependents(area, dest.Col - area.Col1, dest.Row - area.Row1, options);
    if (options.Has(ccoCopyValues)) {
        auto cells = Lift(FSheet, area);
        RemoveCells(area);
        RemoveCells(MovedTo(area, dest));
        DropAll(std::move(cells), area, dest, false);
    }
}

// All that lies on the cells comes along, since the source loses it.
void TXLSSheetEditor::MoveFromSheet(TXLSWorksheet& source, const TXLSCellArea& area, TXLSCellRef dest) const {
    TXc12MergedCells(source.Xc12Sheet().MergedCells).Delete(area); // Throws while nothing has changed.
    CopyCells(source, area, dest);
    CopyDependents(source, area, dest, XLSCopyAll);
    TXc12Comments moved;
    std::ranges::copy_if(source.Xc12Sheet().Comments, std::back_inserter(moved),
                         [&](const TXc12Comment& comment) { return area.Contains(comment.Col, comment.Row); });
    moved.Move(area, dest.Col - area.Col1, dest.Row - area.Row1);
    TXc12Comments& comments = FSheet.Xc12Sheet().Comments;
    comments.Delete(MovedTo(area, dest));
    comments.insert(comments.end(), moved.begin(), moved.end());
    source.Edit().DeleteCells(area);
}

void TXLSSheetEditor::MoveColumns(TXLSWorksheet& source, int col1, int col2, int destCol) const {
    MoveCells(source, TXLSCellArea::OfColumns(col1, col2), {destCol, 0});
    const TXc12Columns before = source.Xc12Sheet().Columns;
    source.Xc12Sheet().Columns.ClearColumns(col1, col2);
    FSheet.Xc12Sheet().Columns.CopyColumns(before, col1, col2, destCol);
}

void TXLSSheetEditor::MoveRows(TXLSWorksheet& source, int row1, int row2, int destRow) const {
    TXLSCellMMU before(FSheet.Workbook().Manager().SST);
    before.CopyRowHeaders(source.MMUCells(), row1, row2, row1);
    MoveCells(source, TXLSCellArea::OfRows(row1, row2), {0, destRow});
    source.MMUCells().ClearRowHeaders(row1, row2);
    FSheet.MMUCells().CopyRowHeaders(before, row1, row2, destRow);
}

bool TXLSSheetEditor::MergeCells(const TXLSCellArea& corners) const {
    if (!ValidCellArea(corners))
        return false;
    const TXLSCellArea area = FSheet.Xc12Sheet().MergedCells.Include(NormalizeArea(corners));
    FSheet.DissolveArrays(area);
    TXLSCellMMU& cells = FSheet.MMUCells();
    std::optional<TXLSCellCopy> kept;
    for (const auto& [col, row] : StoredPositions(cells, area)) {
        if (!kept && FSheet.GetCellType(col, row) != xctBlank)
            kept = cells.CopyCell(col, row);
        FSheet.SetAsBlank(col, row);
    }
    if (area.CellCount() <= MostMergedBlanks)
        for (int row = area.Row1; row <= area.Row2; ++row)
            for (int col = area.Col1; col <= area.Col2; ++col)
                cells.StoreBlank(col, row, FSheet.NewCellStyle(col, row));
    if (kept) {
        cells.InsertCell(area.Col1, area.Row1, kept);
        FSheet.NoteChange(area.Col1, area.Row1);
    }
    return true;
}

void TXLSSheetEditor::MergeSelectedCells() const {
    for (const TXLSCellArea& area : FSheet.SelectedAreas())
        if (!area.IsCell())
            MergeCells(area);
}

// Of an array formula that is not taken whole, only the values come along.
std::vector<TXLSSheetEditor::TLiftedCell> TXLSSheetEditor::Lift(TXLSWorksheet& source, const TXLSCellArea& area) {
    TXLSCellMMU& store = source.MMUCells();
    TXLSCellMMU scratch(source.Workbook().Manager().SST);
    std::vector<TLiftedCell> cells;
    store.ForEachCell(area, [&](int row, const TXLSCellItem& cell) {
        if (std::optional<TXLSCellFormula> formula = store.GetFormula(cell);
            formula && !formula->IsCompiled() && source.Workbook().Formulas().Compile(*formula, source.Index()))
            store.SetFormula(cell.Col(), row, *formula);
        // The first cell of a dynamic array takes its formula along, which spills anew where it lands.
        const auto array = source.ArrayAt(cell.Col(), row);
        const bool isAnchor = source.SpillPartAt(cell.Col(), row) == TXLSWorksheet::TSpillPart::Anchor;
        const bool cut = array && !area.Contains(*array) && !isAnchor;
        if (cut)
            scratch.StoreValue(0, 0, cell.Style(), store.GetValue(cell));
        cells.push_back({{cell.Col(), row}, *(cut ? scratch.CopyCell(0, 0) : store.CopyCell(cell.Col(), row))});
    });
    return cells;
}

void TXLSSheetEditor::Drop(TLiftedCell cell, TXLSCellRef to, bool adjust) const {
    if (!ValidCellRef(to.Col, to.Row))
        return;
    const int deltaCol = to.Col - cell.From.Col;
    const int deltaRow = to.Row - cell.From.Row;
    TXLSCellFormula& formula = cell.Copy.Formula;
    if (adjust && formula.IsCompiled())
        AdjustCell(WritableTokens(formula.Ptgs), deltaRow, deltaCol);
    if (formula.TargetRef.Assigned())
        formula.TargetRef = ClipAreaToSheet(formula.TargetRef.Shifted(deltaCol, deltaRow)).value_or(TXLSCellArea());
    formula.Parent = {formula.Parent.Col + deltaCol, formula.Parent.Row + deltaRow};
    FSheet.MMUCells().InsertCell(to.Col, to.Row, cell.Copy);
    FSheet.NoteChange(to.Col, to.Row);
}

void TXLSSheetEditor::DropAll(std::vector<TLiftedCell> cells, const TXLSCellArea& area, TXLSCellRef dest,
                              bool adjust) const {
    const auto target = [&](const TLiftedCell& cell) {
        return TXLSCellRef{cell.From.Col - area.Col1 + dest.Col, cell.From.Row - area.Row1 + dest.Row};
    };
    for (const TLiftedCell& cell : cells)
        FSheet.DissolveArrays(TXLSCellArea::OfCell(target(cell).Col, target(cell).Row));
    for (TLiftedCell& cell : cells) {
        const TXLSCellRef to = target(cell);
        Drop(std::move(cell), to, adjust);
    }
}

void TXLSSheetEditor::RemoveCells(const TXLSCellArea& area) const {
    FSheet.DissolveArrays(area);
    for (const auto& [col, row] : StoredPositions(FSheet.MMUCells(), area))
        FSheet.NoteChange(col, row);
    FSheet.MMUCells().DeleteCells(area);
}

void TXLSSheetEditor::CopyDependents(const TXLSWorksheet& source, const TXLSCellArea& area, TXLSCellRef dest,
                                     TCopyCellsOptions options) const {
    const TXc12DataWorksheet& from = source.Xc12Sheet();
    TXc12DataWorksheet& to = FSheet.Xc12Sheet();
    const int deltaCol = dest.Col - area.Col1;
    const int deltaRow = dest.Row - area.Row1;
    const auto copyList = [&](const auto& items, auto& target) {
        if (&from == &to)
            target.CopyLocal(area, deltaCol, deltaRow);
        else
            target.InsertList(items.CopyList(area), area, deltaCol, deltaRow);
    };
    if (options.Has(ccoCopyValidations))
        copyList(from.DataValidations, to.DataValidations);
    if (options.Has(ccoCopyCondFmt))
        copyList(from.ConditionalFormatting, to.ConditionalFormatting);
    if (options.Has(ccoCopyMerged) && !to.MergedCells.Copy(from.MergedCells, area, deltaCol, deltaRow))
        FSheet.Workbook().Errors().Warning({}, TXLSMessage::MergedCellCut);
    to.Hyperlinks.Copy(from.Hyperlinks, area, deltaCol, deltaRow);
}

void TXLSSheetEditor::MoveDependents(const TXLSCellArea& area, int deltaCol, int deltaRow,
                                     TCopyCellsOptions options) const {
    TXc12DataWorksheet& sheet = FSheet.Xc12Sheet();
    if (options.Has(ccoCopyMerged))
        sheet.MergedCells.Move(area, deltaCol, deltaRow);
    if (options.Has(ccoCopyValidations))
        sheet.DataValidations.MoveLocal(area, deltaCol, deltaRow);
    if (options.Has(ccoCopyCondFmt))
        sheet.ConditionalFormatting.MoveLocal(area, deltaCol, deltaRow);
    sheet.Hyperlinks.Move(area, deltaCol, deltaRow);
    sheet.Comments.Move(area, deltaCol, deltaRow);
}
