#pragma once

#include "spreadsheet/model/EnumSet.h"

#include <functional>
#include <map>
#include <vector>

enum class TXc12ColumnOption : uint8_t { xcoHidden, xcoBestFit, xcoCustomWidth, xcoPhonetic, xcoCollapsed };
using enum TXc12ColumnOption;
using TXc12ColumnOptions = TEnumSet<TXc12ColumnOption>;

/// A run of columns with the same properties.
struct TXc12Column {
    static constexpr double SheetDefaultWidth = -1;

    int Min = 0;
    int Max = 0;
    double Width = SheetDefaultWidth; ///< In digits of the standard font, padding included.
    int Style = 0;
    int OutlineLevel = 0;
    TXc12ColumnOptions Options;

    bool EqualProps(const TXc12Column& other) const {
        return Width == other.Width && Style == other.Style && OutlineLevel == other.OutlineLevel &&
               Options == other.Options;
    }

    bool operator==(const TXc12Column&) const = default;
};

/// A sheet's column records: always in order, apart from each other, and joined where they can be.
class TXc12Columns {
public:
    /// Replaces what the columns had. The part outside the sheet is dropped.
    void Add(TXc12Column column);

    /// The record that covers the column, or null.
    const TXc12Column* Find(int col) const;

    /// The records cut to a range.
    std::vector<TXc12Column> CopyHitList(int col1, int col2) const;

    /// Changes the properties of a range of columns, whether they have records or not.
    void Change(int col1, int col2, const std::function<void(TXc12Column&)>& change);

    // A range that is reversed or leaves the sheet throws.

    void ClearColumns(int col1, int col2);
    void CopyColumns(const TXc12Columns& source, int col1, int col2, int destCol);
    void MoveColumns(int col1, int col2, int destCol);
    void InsertColumns(int col, int count);
    void DeleteColumns(int col1, int col2);

private:
    void Paste(const std::vector<TXc12Column>& columns, int offset);

    std::map<int, TXc12Column> FRecords; ///< By Max.
};
