#pragma once

#include "spreadsheet/engine/sheet/FormattedObjects.h"
#include "spreadsheet/model/cells/Cell.h"

/// A handle on one row. Heights are twentieths of a point unless said otherwise.
class TXLSRow : public TXLSFormattedObj {
public:
    /// Of the rows of a sheet that names no default.
    static constexpr int UsualHeight = 300;

    TXLSRow(const TXLSWorksheet& sheet, int row) : TXLSFormattedObj(sheet), FIndex(row) {}

    int Style() const override { return Header().Style; }
    void StoreXF(int xf) override;

    int Height() const;
    void SetHeight(int height);
    double HeightPt() const;
    void SetHeightPt(double points);

    /// 0 while the row is hidden.
    int PixelHeight() const;
    void SetPixelHeight(int pixels);

    /// False when the row has the sheet's default. Many files leave it to the reader to fit such rows to their text.
    bool HasOwnHeight() const { return Header().Height != TXLSMMURowHeader::SheetDefaultHeight; }
    bool CustomHeight() const { return Header().Options.Has(xroCustomHeight); }

    bool Hidden() const;
    void SetHidden(bool hidden);
    bool CollapsedOutline() const { return Header().Options.Has(xroCollapsed); }
    void SetCollapsedOutline(bool collapsed);
    int OutlineLevel() const { return Header().OutlineLevel; }
    void SetOutlineLevel(int level);

private:
    TXLSMMURowHeader Header() const;

    /// Creates a header only when the change makes a difference.
    void Change(const std::function<void(TXLSMMURowHeader&)>& change);

    int FIndex;
};

/// The rows of a sheet.
class TXLSRows {
public:
    explicit TXLSRows(const TXLSWorksheet& sheet) : FSheet(sheet) {}

    TXLSRow operator[](int row) const { return {FSheet, row}; }

    int DefaultHeight() const;
    int DefaultPixelHeight() const;

    /// The pixels of the rows from `first` up to, but without, `end`. Takes time only for the rows that are stored.
    int PixelsBetween(int first, int end) const;

    /// Collapses or expands the group above a summary row.
    void ToggleGrouped(int row) const;

    /// Hides the grouped rows of that level and deeper, and shows the others.
    void ToggleGroupedAll(int level) const;

    void GroupRows(int row1, int row2, bool collapsed) const;

private:
    const TXLSWorksheet& FSheet;
};
