#include "spreadsheet/engine/sheet/Selection.h"

void TXLSSelectedAreas::Init(const TXLSCellArea& area, TXLSCellRef active) {
    clear();
    Add(area);
    ActiveCol = active.Col;
    ActiveRow = active.Row;
}

void TXLSSelectedAreas::Add(const TXLSCellArea& area) {
    ActiveArea = int(size());
    ActiveCol = area.Col1;
    ActiveRow = area.Row1;
    push_back(NormalizeArea(area));
}

TXLSSelectionHit TXLSSelectedAreas::CellInAreas(int col, int row) const {
    TXLSSelectionHit hit;
    unsigned edges = ~0u;
    for (int index = 0; index < int(size()); ++index) {
        if ((*this)[index].Contains(col, row)) {
            edges &= (*this)[index].GetEdges(col, row);
            hit = {edges == 0 ? sahInside : sahEdge, TSelectedEdgeHits::FromBits(edges), index};
        }
    }
    if (col == ActiveCol && row == ActiveRow)
        hit.AreaHit = sahActiveCell;
    return hit;
}
