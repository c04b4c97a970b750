#pragma once

#include "spreadsheet/model/CellRefs.h"
#include "spreadsheet/model/CellValue.h"
#include "spreadsheet/model/EnumSet.h"
#include "spreadsheet/model/cells/SharedStrings.h"

#include <QByteArray>

/// One stored cell. For a formula cell the value is the cached result. Only the cell store changes it.
class TXLSCellItem {
public:
    int Col() const { return FCol; }

    /// In the style sheet's XFs.
    int Style() const { return FStyle; }

    TXLSCellType CellType() const { return TXLSCellType(FType); }
    bool IsFormula() const { return CellType() >= xctFloatFormula; }

    /// xctBlank to xctFloat: a formula counts as its result.
    TXLSCellType ValueType() const {
        constexpr TXLSCellType types[] = {xctNone,  xctBlank, xctBoolean, xctError,   xctString,
                                          xctFloat, xctFloat, xctString,  xctBoolean, xctError};
        return types[FType];
    }

    bool IsNumber() const { return CellType() == xctFloat || CellType() == xctFloatFormula; }

    // For a value of another type these give 0, false, errUnknown and -1. Text comes from TXLSCellMMU::GetString.
    double Float() const { return IsNumber() ? FNumber : 0; }
    bool Boolean() const { return ValueType() == xctBoolean && FCode != 0; }
    TXc12CellError Error() const { return ValueType() == xctError ? TXc12CellError(FCode) : errUnknown; }
    int StringIndex() const { return CellType() == xctString ? FCode : -1; }

private:
    friend class TXLSCellMMU;

    uint16_t FCol = 0;
    uint16_t FStyle = 0;
    uint32_t FType : 4 = 0;
    uint32_t FRow : 28 = 0; ///< Of a formula, whose item the store finds by it.
    union {
        double FNumber = 0;
        int32_t FCode;
    };
};

static_assert(sizeof(TXLSCellItem) == 16);

/// The formula of a cell: tokens, or text that is not compiled yet. The model never looks into the tokens.
struct TXLSCellFormula {
    TXLSCellFormulaType FormulaType = xcftNormal;
    uint8_t TableOptions = 0;
    QByteArray Ptgs;
    QString Formula; ///< As files store it, without "=".

    /// The cells that an array formula or a data table fills.
    TXLSCellArea TargetRef;

    /// For the child types: the cell that holds the formula.
    TXLSCellRef Parent;

    /// A data table's input cells; the column is -1 when one is not set.
    TXLSCellRef R1 = {-1, -1};
    TXLSCellRef R2 = {-1, -1};

    /// A dynamic array: its cells are those into which its result spilled when it was saved.
    bool Spills = false;

    bool IsCompiled() const { return !Ptgs.isEmpty(); }
    bool IsChild() const { return FormulaType >= xcftArrayChild; }
};

/// A cell taken out of its store, to be put elsewhere in the same workbook. It holds no use of a shared string, so
/// a string cell comes with its text.
struct TXLSCellCopy {
    TXLSCellItem Cell;
    TXLSCellFormula Formula;
    QString StrResult; ///< Or the text of a string cell.
    TXc12FontRuns Runs;
};

enum class TXLSRowOption { xroHidden, xroCustomHeight, xroCollapsed, xroThickTop, xroThickBottom, xroPhonetic };
using enum TXLSRowOption;
using TXLSRowOptions = TEnumSet<TXLSRowOption>;

/// What a row has besides its cells.
struct TXLSMMURowHeader {
    static constexpr uint16_t SheetDefaultHeight = 0xFFFF;

    TXLSRowOptions Options;
    uint16_t Style = 0;
    uint16_t Height = SheetDefaultHeight; ///< In twentieths of a point.
    uint8_t OutlineLevel = 0;

    bool operator==(const TXLSMMURowHeader&) const = default;
};
