#include "spreadsheet/formula/evaluation/CellsSource.h"

TXLSCellsSource::TXLSCellsSource(TValue value, TCellReader& reader) : FValue(std::move(value)), FReader(&reader) {
    if (FValue.Type() == TXLSFormulaValueType::AreaList)
        FValue = errValue;
}

TValue TXLSCellsSource::At(int col, int row) const {
    if (FValue.IsArea())
        return FReader->Value(FValue.Area().Part(col, row));
    if (!FValue.IsArray())
        return FValue;
    const TValue& element = FValue.Array().At(col, row);
    return element.IsArea() ? FReader->Value(element.Area()) : element;
}

TXLSCellsSource TXLSCellsSource::Part(int col, int row, int width, int height) const {
    if (FValue.IsArea())
        return {FValue.Area().Part(col, row, width, height), *FReader};
    if (width == Width() && height == Height())
        return *this;
    TXLSArrayItem part(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            part.At(x, y) = At(col + x, row + y);
    }
    return {std::move(part), *FReader};
}

void TXLSCellsSource::Visit(const std::function<bool(int64_t, const TValue&)>& visitor) const {
    if (FValue.IsArea()) {
        const TSheetArea area = FValue.Area();
        return FReader->Visit(area, [&](int col, int row, const TValue& value) {
            return visitor(int64_t(row - area.Row1) * area.Width() + col - area.Col1, value);
        });
    }
    for (int64_t position = 0, size = Size(); position < size; ++position) {
        const TValue value = At(position);
        if (!value.IsEmpty() && !visitor(position, value))
            return;
    }
}

TXLSArrayItem TXLSCellsSource::ToArray() const {
    TXLSArrayItem array(Width(), Height());
    Visit([&](int64_t position, const TValue& value) {
        array.Values()[position] = value;
        return true;
    });
    return array;
}
