#include "spreadsheet/formula/values/FormulaValue.h"

TXLSFormulaValue::TXLSFormulaValue(TXLSArrayItem array)
    : FData(std::make_shared<const TXLSArrayItem>(std::move(array))) {}

TValue TXLSFormulaValue::From(const TXLSCellValue& value) {
    return std::visit(
        []<class T>(const T& held) {
            if constexpr (std::same_as<T, std::monostate>)
                return TValue();
            else
                return TValue(held);
        },
        value);
}

TXLSCellValue TXLSFormulaValue::ToCellValue() const {
    if (IsNumber())
        return Number();
    if (IsText())
        return QStringView(Text()).toString();
    if (IsBoolean())
        return Boolean();
    return IsError() ? Error() : TXLSCellValue();
}

std::span<const TSheetArea> TXLSFormulaValue::Areas() const {
    if (IsArea())
        return {&Area(), 1};
    if (const auto* list = std::get_if<std::shared_ptr<const TSheetAreas>>(&FData))
        return **list;
    return {};
}

int TXLSFormulaValue::Width() const {
    return IsArea() ? Area().Width() : IsArray() ? Array().Width() : 1;
}

int TXLSFormulaValue::Height() const {
    return IsArea() ? Area().Height() : IsArray() ? Array().Height() : 1;
}

TXLSArrayItem::TXLSArrayItem(int width, int height, const TValue& fill)
    : FWidth(width), FHeight(height), FStoredRows(height) {
    Require(width > 0 && height > 0, errValue);
    Require(int64_t(width) * height <= MaxArraySize);
    FValues.assign(size_t(width) * height, fill);
}

TXLSArrayItem TXLSArrayItem::WithStoredRows(int width, int height, int storedRows) {
    // Whoever walks the array still meets every element.
    Require(int64_t(width) * height <= 8 * MaxArraySize);
    TXLSArrayItem array(width, std::min(storedRows, height));
    array.FHeight = height;
    return array;
}

TValue TXLSArrayItem::Stretched(int col, int row) const {
    col = FWidth == 1 ? 0 : col;
    row = FHeight == 1 ? 0 : row;
    return col < FWidth && row < FHeight ? At(col, row) : errNA;
}
