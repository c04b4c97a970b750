#include "spreadsheet/formula/tokens/ReferenceAdjusting.h"

#include "spreadsheet/formula/tokens/Ptgs.h"

#include <climits>

namespace {

/// `change` alters a reference and tells whether it did.
template <class TChange> void RewriteReferences(std::span<uint8_t> ptgs, TChange change) {
    TPtgWriter out;
    for (TXLSIteratePtgs walk(ptgs); walk.Next();) {
        const TPtg& ptg = walk.CurrPtgs();
        TPtgRef ref = ptg.Ref;
        if (!ptg.IsReference() || !change(ref))
            continue;
        const int start = out.Size();
        out.Reference(ref);
        std::ranges::copy(out.Written().subspan(start), ptgs.begin() + ptg.Offset);
    }
}

bool MoveCorner(TPtgCell& cell, int deltaRow, int deltaCol) {
    cell.Col += cell.AbsCol ? 0 : deltaCol;
    cell.Row += cell.AbsRow ? 0 : deltaRow;
    return ValidCellRef(cell.Col, cell.Row);
}

/// Moves the two ends of a run of positions. A run shrinks when a part of it is deleted; false when all of it is.
bool MoveRun(int& first, int& last, int at, int count, int limit) {
    if (first > last)
        return MoveRun(last, first, at, count, limit);
    if (first >= at)
        first = std::max(at, first + count);
    if (last >= at)
        last = std::min(limit, std::max(at - 1, last + count));
    return first <= last;
}

void AdjustInsertion(std::span<uint8_t> ptgs, int formulaSheet, const TSheetInsertion& insertion, int TPtgCell::*part,
                     int limit) {
    RewriteReferences(ptgs, [&](TPtgRef& ref) {
        const int sheet = ref.Sheet1 == OwnSheet ? formulaSheet : ref.Sheet1;
        const bool spansAll = ref.First.*part == 0 && ref.Last.*part == limit;
        if (ref.IsLost || ref.Link != OwnBook || ref.Sheet1 != ref.Sheet2 || sheet != insertion.Sheet || spansAll)
            return false;
        ref.IsLost = !MoveRun(ref.First.*part, ref.Last.*part, insertion.First, insertion.Count, limit);
        return true;
    });
}

} // namespace

void AdjustCell(std::span<uint8_t> ptgs, int deltaRow, int deltaCol) {
    RewriteReferences(ptgs, [&](TPtgRef& ref) {
        ref.IsLost |= !MoveCorner(ref.First, deltaRow, deltaCol) || !MoveCorner(ref.Last, deltaRow, deltaCol);
        return true;
    });
}

void AdjustCellInsertCols(std::span<uint8_t> ptgs, int formulaSheet, const TSheetInsertion& insertion) {
    AdjustInsertion(ptgs, formulaSheet, insertion, &TPtgCell::Col, XLSMaxCol);
}

void AdjustCellInsertRows(std::span<uint8_t> ptgs, int formulaSheet, const TSheetInsertion& insertion) {
    AdjustInsertion(ptgs, formulaSheet, insertion, &TPtgCell::Row, XLSMaxRow);
}

void AdjustSheetIndex(std::span<uint8_t> ptgs, int count, int sheetIndex) {
    RewriteReferences(ptgs, [&](TPtgRef& ref) {
        if (ref.Link != OwnBook || ref.Sheet1 < 0)
            return false;
        if (!MoveRun(ref.Sheet1, ref.Sheet2, sheetIndex, count, INT_MAX)) {
            ref.Sheet1 = ref.Sheet2 = DeletedSheet;
            ref.IsLost = true;
        }
        return true;
    });
}
