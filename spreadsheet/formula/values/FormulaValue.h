#pragma once

#include "spreadsheet/formula/values/SheetArea.h"

#include <memory>
#include <variant>
#include <vector>

class TXLSArrayItem;
struct TLambda;

using TSheetAreas = std::vector<TSheetArea>;

/// In the order of TXLSFormulaValue's alternatives.
enum class TXLSFormulaValueType {
    xfvtUnknown,
    xfvtMissing,
    xfvtFloat,
    xfvtString,
    xfvtBoolean,
    xfvtError,
    xfvtArea,
    xfvtAreaList,
    xfvtArray,
    xfvtLambda
};
using enum TXLSFormulaValueType;

/// What a formula, or a part of one, yields: a plain value, a reference or an array. Copies are cheap.
class TXLSFormulaValue {
public:
    /// An argument left out between two separators.
    struct TMissing {};

    TXLSFormulaValue() = default;
    TXLSFormulaValue(TMissing missing) : FData(missing) {}
    /// Infinity and NaN become #NUM!, and numbers too small for a cell become 0.
    TXLSFormulaValue(double number) : FData(std::isnormal(number) ? number : 0.0) {
        if (!std::isfinite(number))
            FData = errNum;
    }
    TXLSFormulaValue(int number) : FData(double(number)) {}
    TXLSFormulaValue(QString text) : FData(std::move(text)) {}
    TXLSFormulaValue(std::same_as<bool> auto value) : FData(value) {}
    TXLSFormulaValue(TXc12CellError error) : FData(error) {}
    TXLSFormulaValue(const TSheetArea& area) : FData(area) {}
    TXLSFormulaValue(TSheetAreas areas) : FData(std::make_shared<const TSheetAreas>(std::move(areas))) {}
    TXLSFormulaValue(TXLSArrayItem array);
    TXLSFormulaValue(std::shared_ptr<const TLambda> lambda) : FData(std::move(lambda)) {}

    static TXLSFormulaValue From(const TXLSCellValue& value);
    /// Nothing unless it is a plain value. A text is copied.
    TXLSCellValue ToCellValue() const;

    TXLSFormulaValueType Type() const { return TXLSFormulaValueType(FData.index()); }
    /// An empty cell or a missing argument.
    bool IsEmpty() const { return Type() <= xfvtMissing; }
    bool IsMissing() const { return Type() == xfvtMissing; }
    bool IsNumber() const { return Type() == xfvtFloat; }
    bool IsText() const { return Type() == xfvtString; }
    bool IsBoolean() const { return Type() == xfvtBoolean; }
    bool IsError() const { return Type() == xfvtError; }
    bool IsPlain() const { return Type() <= xfvtError; }
    bool IsArea() const { return Type() == xfvtArea; }
    bool IsReference() const { return IsArea() || Type() == xfvtAreaList; }
    bool IsArray() const { return Type() == xfvtArray; }
    /// A function that a formula made, to be called with values.
    bool IsLambda() const { return Type() == xfvtLambda; }

    double Number() const { return std::get<double>(FData); }
    const QString& Text() const { return std::get<QString>(FData); }
    bool Boolean() const { return std::get<bool>(FData); }
    TXc12CellError Error() const { return std::get<TXc12CellError>(FData); }
    const TSheetArea& Area() const { return std::get<TSheetArea>(FData); }
    const TXLSArrayItem& Array() const { return *std::get<std::shared_ptr<const TXLSArrayItem>>(FData); }
    const TLambda& Lambda() const { return *std::get<std::shared_ptr<const TLambda>>(FData); }

    /// The areas of a reference; none for any other value.
    std::span<const TSheetArea> Areas() const;

    /// The size of an area or an array; 1 for any other value.
    int Width() const;
    int Height() const;

private:
    std::variant<std::monostate, TMissing, double, QString, bool, TXc12CellError, TSheetArea,
                 std::shared_ptr<const TSheetAreas>, std::shared_ptr<const TXLSArrayItem>,
                 std::shared_ptr<const TLambda>>
        FData;
};

using TValue = TXLSFormulaValue;

/// Ends the calculation of a function or an operator with an error value.
struct ECellError {
    TXc12CellError Error;
};

inline void Require(bool condition, TXc12CellError error = errNum) {
    if (!condition)
        throw ECellError{error};
}

/// The value itself, unless it is an error: that is thrown.
inline const TValue& Checked(const TValue& value) {
    if (value.IsError())
        throw ECellError{value.Error()};
    return value;
}

/// The most elements that one array stores: four whole columns.
constexpr int64_t MaxArraySize = int64_t(4) << 20;

/// The longest text that a cell holds.
constexpr int MaxTextLength = 32767;

/// A rectangle of values. It may store its first rows only: the last of them then repeats, so that a calculation
/// with whole columns costs no more than their filled part.
class TXLSArrayItem {
public:
    /// These throw ECellError when it would be too large.
    TXLSArrayItem(int width, int height, const TValue& fill = {});
    static TXLSArrayItem WithStoredRows(int width, int height, int storedRows);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int StoredRows() const { return FStoredRows; }
    TValue& At(int col, int row) { return FValues[Index(col, row)]; }
    const TValue& At(int col, int row) const { return FValues[Index(col, row)]; }

    /// As an operand of a larger array: a single row or column repeats, and what lies beyond is #N/A.
    TValue Stretched(int col, int row) const;
    /// The stored row that Stretched reads for a row, or -1 beyond the last: rows with the same one look alike.
    int StretchedRow(int row) const { return FHeight == 1 ? 0 : row < FHeight ? std::min(row, FStoredRows - 1) : -1; }

    /// The stored ones, row by row.
    std::span<TValue> Values() { return FValues; }
    std::span<const TValue> Values() const { return FValues; }

    /// Some elements are references, as OFFSET and INDIRECT give them for an array of arguments.
    bool HoldsReferences = false;

private:
    size_t Index(int col, int row) const { return size_t(std::min(row, FStoredRows - 1)) * FWidth + col; }

    int FWidth;
    int FHeight;
    int FStoredRows;
    std::vector<TValue> FValues;
};
