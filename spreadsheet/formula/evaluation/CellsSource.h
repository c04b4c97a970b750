#pragma once

#include "spreadsheet/formula/evaluation/CellReader.h"

/// An area, an array or a single value, all seen as a rectangle of plain values counted from its top left corner.
class TXLSCellsSource {
public:
    /// A list of areas counts as the single value #VALUE!.
    TXLSCellsSource(TValue value, TCellReader& reader);

    const TValue& Value() const { return FValue; }
    TCellReader& Reader() const { return *FReader; }
    int Width() const { return FValue.Width(); }
    int Height() const { return FValue.Height(); }
    int64_t Size() const { return int64_t(Width()) * Height(); }
    bool IsVector() const { return Width() == 1 || Height() == 1; }
    bool HasShapeOf(const TXLSCellsSource& other) const {
        return Width() == other.Width() && Height() == other.Height();
    }

    /// Before reading cells one by one: lets the reader calculate them all at one go.
    void Anticipate() const {
        if (FValue.IsArea())
            FReader->Anticipate(FValue.Area());
    }

    TValue At(int col, int row) const;
    /// Positions run row by row.
    TValue At(int64_t position) const { return At(int(position % Width()), int(position / Width())); }

    /// A reference for an area, else a copy.
    TXLSCellsSource Part(int col, int row, int width, int height) const;

    /// Walks what is not empty, with its position, until the visitor answers false.
    void Visit(const std::function<bool(int64_t position, const TValue& value)>& visitor) const;

    /// The cells' values. Throws ECellError when there are too many.
    TXLSArrayItem ToArray() const;

private:
    TValue FValue;
    TCellReader* FReader;
};
