#pragma once

#include "spreadsheet/model/CellAreas.h"
#include "spreadsheet/model/EnumSet.h"

enum class TSelectedAreaHit : uint8_t { sahNo, sahActiveCell, sahEdge, sahInside };
using enum TSelectedAreaHit;

/// In the order of the bits of TXLSCellArea::GetEdges.
enum class TSelectedEdgeHit : uint8_t { sehLeft, sehTop, sehRight, sehBottom };
using enum TSelectedEdgeHit;
using TSelectedEdgeHits = TEnumSet<TSelectedEdgeHit>;

/// How a cell lies in a selection.
struct TXLSSelectionHit {
    TSelectedAreaHit AreaHit = sahNo;
    TSelectedEdgeHits EdgeHit; ///< Its sides that are on the outline of every area that holds it.
    int Index = -1;            ///< The last area that holds it.
};

/// The selected areas of a sheet, and its active cell. A new selection is A1.
class TXLSSelectedAreas : public TCellAreas {
public:
    TXLSSelectedAreas() { Init(0, 0); }

    int ActiveCol = 0;
    int ActiveRow = 0;
    int ActiveArea = 0;

    /// Starts a new selection.
    void Init(int col, int row) { Init(TXLSCellArea::OfCell(col, row), {col, row}); }
    void Init(const TXLSCellArea& area, TXLSCellRef active);

    /// Adds an area, whose first corner becomes the active cell.
    void Add(const TXLSCellArea& area);

    bool CursorVisible() const { return size() == 1; }
    TXLSSelectionHit CellInAreas(int col, int row) const;
};
