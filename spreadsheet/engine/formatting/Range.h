#pragma once

#include "spreadsheet/model/CellRefs.h"
#include "spreadsheet/model/styles/StyleSheet.h"

#include <functional>

class TXLSWorksheet;

enum class TXLSRangeType : uint8_t { xrtCell, xrtColumn, xrtRow, xrtArea };
using enum TXLSRangeType;

/// The lines of a range. Those inside belong to the cell above them or to their left.
enum class TXLSRangeBorder : uint8_t { Left, Top, Right, Bottom, Outline, InsideHoriz, InsideVert, Diag };

/// A handle on a rectangle of cells that are formatted together. Every change first makes its missing cells blank ones.
class TXLSRange {
public:
    explicit TXLSRange(const TXLSWorksheet& sheet) : FSheet(sheet) {}

    /// The range between two corners, cut to the sheet. Throws when nothing is left.
    [[nodiscard]] TXLSRange Items(int col1, int row1, int col2, int row2) const;

    /// Takes "B2:D4" or "B2". Throws for a text that is no reference.
    [[nodiscard]] TXLSRange ItemsRef(QStringView ref) const;

    const TXLSCellArea& Area() const { return FArea; }
    TXLSRangeType RangeType() const;

    /// Changes the fill, font, alignment, number format or protection of every cell, as TXLSCell::ChangeFormat does.
    /// `change` is called once for each different format.
    void ChangeFormat(const std::function<void(TXc12CellFormat&)>& change) const;

    void SetBorderStyle(TXLSRangeBorder border, TXc12CellBorderStyle style) const;
    void SetBorderColor(TXLSRangeBorder border, uint32_t rgb) const;

private:
    void MakeCellsExist() const;
    void ChangeCells(const TXLSCellArea& cells, const std::function<void(TXc12CellFormat&)>& change) const;
    void ChangeBorder(TXLSRangeBorder border, const std::function<void(TXc12BorderPr&)>& change) const;

    const TXLSWorksheet& FSheet;
    TXLSCellArea FArea = TXLSCellArea::OfCell(0, 0);
};
