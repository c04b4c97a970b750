#pragma once

#include "spreadsheet/formula/evaluation/CellsSource.h"

/// How an argument was written: as a value, a cell, an area, one in another workbook, several, or an array.
enum class TXLSFormulaRefType { xfrtNone, xfrtRef, xfrtArea, xfrtXArea, xfrtAreaList, xfrtArray };
using enum TXLSFormulaRefType;

/// One call of a function that the function table lacks, as the application sees it.
///
/// Arguments are counted as they lie on the stack: index 0 is the last one. Asking one for what it cannot give throws
/// EError.
class TXLSUserFuncData {
public:
    TXLSUserFuncData(std::span<const TValue> arguments, TCellReader& reader) : FArgs(arguments), FReader(reader) {}

    int ArgCount() const { return int(FArgs.size()); }
    TXLSFormulaRefType GetRefType(int index) const;

    /// The type of a value or of a cell's value; unknown for anything larger.
    TXLSFormulaValueType GetArgType(int index) const;

    /// For a value or a cell. One of another type gives 0, false, #N/A or the empty text.
    double GetAsFloat(int index) const;
    bool GetAsBoolean(int index) const;
    TXc12CellError GetAsError(int index) const;
    QString GetAsString(int index) const;

    /// 0 for a list of areas.
    int GetCols(int index) const;
    int GetRows(int index) const;

    /// An area's corners; 0, 0, width and height of an array; all 0 for a value or a cell.
    TXLSCellArea Dimensions(int index) const;

    /// The position is one on the area's sheet, or in the array. A value or a cell is the same everywhere.
    double GetAreaAsFloat(int index, int col, int row) const;
    bool GetAreaAsBoolean(int index, int col, int row) const;
    TXc12CellError GetAreaAsError(int index, int col, int row) const;
    QString GetAreaAsString(int index, int col, int row) const;

    /// A number, a Boolean, an error or a text.
    TValue Result = errName;

private:
    const TValue& Argument(int index) const;
    bool IsSingle(int index) const { return GetRefType(index) <= xfrtRef; }
    int RequireSingle(int index) const;
    TValue ValueAt(int index, int col, int row) const;

    std::span<const TValue> FArgs;
    TCellReader& FReader;
};

using TUserFunctionEvent = std::function<void(const QString& name, TXLSUserFuncData& data)>;
