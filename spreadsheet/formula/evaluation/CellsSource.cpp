#include "spreadsheet/formula/evaluation/CellsSource.h"

TXLSCellsSource::TXLSCellsSource(TValue value, TCellReader& reader) : FValue(std::move(value)), FReader(&reader) {
    if (FValue.Type() == xfvtAreaList)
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
    if (!FValue.IsArray()) {
        if (!FValue.IsEmpty())
            visitor(0, FValue);
        return;
    }
    const TXLSArrayItem& array = FValue.Array();
    int64_t position = 0;
    for (int row = 0; row < array.Height(); ++row) {
        for (int col = 0; col < array.Width(); ++col, ++position) {
            const TValue& value = array.At(col, row);
            if (!value.IsEmpty() && !(value.IsArea() ? visitor(position, At(col, row)) : visitor(position, value)))
                return;
        }
    }
}

TXLSArrayItem TXLSCellsSource::ToArray() const {
    int64_t last = 0;
    Visit([&](int64_t position, const TValue&) {
        last = position;
        return true;
    });
    // One empty row stands for all after the last value.
    TXLSArrayItem array = TXLSArrayItem::WithStoredRows(Width(), Height(), int(last / Width()) + 2);
    Visit([&](int64_t position, const TValue& value) {
        array.At(int(position % Width()), int(position / Width())) = value;
        return true;
    });
    return array;
}
