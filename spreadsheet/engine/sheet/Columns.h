#pragma once

#include "spreadsheet/engine/sheet/FormattedObjects.h"
#include "spreadsheet/model/sheet/Columns.h"

/// A handle on one column.
class TXLSColumn : public TXLSFormattedObj {
public:
    TXLSColumn(const TXLSWorksheet& sheet, int col) : TXLSFormattedObj(sheet), FIndex(col) {}

    int Style() const override { return Record().Style; }
    void StoreXF(int xf) override;

    /// In digits of the standard font.
    double CharWidth() const;
    void SetCharWidth(double width);

    /// In 256ths of a digit.
    int Width() const;
    void SetWidth(int width);

    /// 0 while the column is hidden.
    int PixelWidth() const;
    void SetPixelWidth(int pixels);

    bool Hidden() const { return Record().Options.Has(xcoHidden); }
    void SetHidden(bool hidden);
    bool CollapsedOutline() const { return Record().Options.Has(xcoCollapsed); }
    void SetCollapsedOutline(bool collapsed);
    int OutlineLevel() const { return Record().OutlineLevel; }
    void SetOutlineLevel(int level);

private:
    TXc12Column Record() const;
    void Change(const std::function<void(TXc12Column&)>& change);

    int FIndex;
};

/// The columns of a sheet.
class TXLSColumns {
public:
    explicit TXLSColumns(const TXLSWorksheet& sheet) : FSheet(sheet) {}

    TXLSColumn operator[](int col) const { return {FSheet, col}; }

    double DefaultCharWidth() const;

    /// In digits of the standard font.
    void SetColWidth(int col1, int col2, double width) const;

    /// The pixels of the columns from `first` up to, but without, `end`.
    int PixelsBetween(int first, int end) const;

    /// Collapses or expands the group to the left of a summary column.
    void ToggleGrouped(int col) const;

    /// Hides the grouped columns of that level and deeper, and shows the others.
    void ToggleGroupedAll(int level) const;

    void GroupColumns(int col1, int col2, bool collapsed) const;

private:
    const TXLSWorksheet& FSheet;
};
