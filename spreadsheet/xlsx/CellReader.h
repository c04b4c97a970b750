#pragma once

#include "spreadsheet/ooxml/sml/SheetData.h"
#include "spreadsheet/xlsx/ReadSteps.h"

#include <unordered_map>

namespace Xlsx {

/// Takes the rows and cells of one sheet as they stream past, into the cell store or to the host's read-cell event.
class TCellReader {
public:
    TCellReader(TLoad& load, TXc12DataWorksheet& sheet);

    void Listen(TXPGReader& reader);

private:
    /// The formula that other cells copy, compiled once.
    struct TXLSSharedFormula {
        TXLSCellRef Ref;
        TXLSCellArea ApplyArea;
        QByteArray Ptgs;
    };

    /// The cells that an array formula or a data table fills.
    struct TFilledArea {
        TXLSCellArea Area;
        TXLSCellRef Master;
        TXLSCellFormulaType ChildType;
    };

    void DoRow();
    void DoCell();
    void Spend(const TXLSCellFormula& formula);
    void FireCell(TXLSCellRef at, const std::optional<TXLSCellFormula>& formula);
    void StoreFormula(TXLSCellRef at, TXLSCellFormula formula);
    void StoreValue(TXLSCellRef at, int style);
    int CurrentRow() const;
    std::optional<TXLSCellRef> NextPosition();
    void DropCell();
    int ValidStyle(int style) const;
    TXLSCellValue Value() const;
    int StringIndex() const;

    std::optional<TXLSCellFormula> FormulaAt(TXLSCellRef at);
    std::optional<TXLSCellFormula> SharedFormula(TXLSCellRef at, const Sml::TCT_CellFormula& read);
    TXLSCellFormula AreaFormula(TXLSCellRef at, const Sml::TCT_CellFormula& read);
    const TFilledArea* FindFilledArea(TXLSCellRef at) const;

    TLoad& FLoad;
    TXc12DataWorksheet& FSheet;
    const int FStyleCount;

    Sml::TCT_Row FRow;
    Sml::TCT_Cell FCell;
    TXLSCellRef FNext; ///< Where a cell without a reference goes, unless its row has a number.
    bool FDroppedCells = false;

    std::unordered_map<int64_t, TXLSSharedFormula> FSharedFormulas;

    /// By first column. Rows only go down, so a later area replaces those that start in its columns.
    std::map<int, TFilledArea> FArrayFormulas;
};

} // namespace Xlsx
