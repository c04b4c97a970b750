// Inserting and deleting whole rows and columns.

#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/sheet/SheetEditor.h"
#include "spreadsheet/formula/tokens/ReferenceAdjusting.h"

namespace {

/// Rows or columns that come (a positive count) or go.
struct TLineShift {
    bool Rows = false;
    int First = 0;
    int Count = 0;

    /// An area grows or shrinks when the change lies inside it. Not set when nothing is left of it.
    TXLSCellArea Apply(TXLSCellArea area) const {
        int& low = Rows ? area.Row1 : area.Col1;
        int& high = Rows ? area.Row2 : area.Col2;
        if (low >= First)
            low = std::max(low + Count, First);
        if (high >= First)
            high = std::max(high + Count, First - 1);
        return ClipAreaToSheet(area).value_or(TXLSCellArea());
    }

    TXLSCellRef Apply(TXLSCellRef cell) const {
        const TXLSCellArea area = Apply(TXLSCellArea::OfCell(cell.Col, cell.Row));
        return {area.Col1, area.Row1};
    }
};

} // namespace

void TXLSSheetEditor::DeleteColumns(int col1, int col2) const {
    if (col1 < 0 || col2 < col1 || col2 > XLSMaxCol)
        return;
    FSheet.DissolveArrays(TXLSCellArea::OfColumns(col1, col2));
    FSheet.MMUCells().DeleteAndShiftColumns(col1, col2);
    FSheet.Xc12Sheet().Columns.DeleteColumns(col1, col2);
    ShiftLines(false, col1, col1 - col2 - 1);
}

void TXLSSheetEditor::DeleteRows(int row1, int row2) const {
    if (row1 < 0 || row2 < row1 || row2 > XLSMaxRow)
        return;
    FSheet.DissolveArrays(TXLSCellArea::OfRows(row1, row2));
    FSheet.MMUCells().DeleteAndShiftRows(row1, row2);
    ShiftLines(true, row1, row1 - row2 - 1);
}

void TXLSSheetEditor::InsertColumns(int col, int count) const {
    if (!ValidCellRef(col, 0) || count < 1)
        return;
    count = std::min(count, XLSMaxCol + 1 - col);
    FSheet.MMUCells().InsertColumns(col, count);
    FSheet.Xc12Sheet().Columns.InsertColumns(col, count);
    ShiftLines(false, col, count);
}

void TXLSSheetEditor::InsertRows(int row, int count) const {
    if (!ValidCellRef(0, row) || count < 1)
        return;
    count = std::min(count, XLSMaxRow + 1 - row);
    FSheet.MMUCells().InsertRows(row, count);
    ShiftLines(true, row, count);
}

// Lets all else follow the cells, which have been shifted.
void TXLSSheetEditor::ShiftLines(bool rows, int first, int count) const {
    const TLineShift shift{rows, first, count};
    TXc12DataWorksheet& sheet = FSheet.Xc12Sheet();
    const auto shiftAreas = [&](TBaseCellAreas& areas) {
        for (TXLSCellArea& area : areas)
            area = shift.Apply(area);
        std::erase(areas, TXLSCellArea());
    };
    shiftAreas(sheet.MergedCells);
    for (TXc12DataValidation& validation : sheet.DataValidations)
        shiftAreas(validation.Sqref);
    for (TXc12ConditionalFormatting& format : sheet.ConditionalFormatting)
        shiftAreas(format.SQRef);
    for (TXc12Hyperlink& link : sheet.Hyperlinks)
        link.Ref = shift.Apply(link.Ref);
    std::erase_if(sheet.Hyperlinks, [](const TXc12Hyperlink& link) { return !link.Ref.Assigned(); });
    for (TXc12Comment& comment : sheet.Comments) {
        const TXLSCellRef cell = shift.Apply(TXLSCellRef{comment.Col, comment.Row});
        comment.Col = cell.Col;
        comment.Row = cell.Row;
    }
    std::erase_if(sheet.Comments, [](const TXc12Comment& comment) { return comment.Col < 0; });
    for (TXc12Table& table : sheet.Tables)
        table.Ref = shift.Apply(table.Ref);
    // A dynamic array whose range the lines cut through holds its result in the wrong cells: it spills anew.
    std::vector<TXLSCellRef> reshaped;
    sheet.Cells.ForEachCell(TXLSCellArea::OfSheet(), [&](int row, const TXLSCellItem& cell) {
        if (std::optional<TXLSCellFormula> formula = sheet.Cells.GetFormula(cell)) {
            const TXLSCellArea before = formula->TargetRef;
            const TXLSCellRef parent = formula->Parent;
            formula->TargetRef = shift.Apply(formula->TargetRef);
            formula->Parent = shift.Apply(formula->Parent);
            const bool resized =
                formula->TargetRef.Width() != before.Width() || formula->TargetRef.Height() != before.Height();
            if (formula->Spills && !formula->IsChild() && resized)
                reshaped.push_back({cell.Col(), row});
            if (formula->TargetRef != before || formula->Parent != parent)
                sheet.Cells.SetFormula(cell.Col(), row, *formula);
        }
    });
    for (const TXLSCellRef& pending : FSheet.TakeChangedCells())
        if (const TXLSCellRef cell = shift.Apply(pending); cell.Col >= 0)
            FSheet.NoteChange(cell.Col, cell.Row);
    for (const TXLSCellRef& anchor : reshaped)
        FSheet.NoteChange(anchor.Col, anchor.Row);
    FSheet.Workbook().AdjustFormulas([&](std::span<uint8_t> ptgs, int formulaSheet) {
        (rows ? AdjustCellInsertRows : AdjustCellInsertCols)(ptgs, formulaSheet, {FSheet.Index(), first, count});
    });
}
