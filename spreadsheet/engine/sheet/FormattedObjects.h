#pragma once

#include "spreadsheet/model/styles/StyleSheet.h"

#include <functional>

class TXLSWorksheet;

/// A handle on something of a sheet that has a format: a cell, a row or a column.
class TXLSFormattedObj {
public:
    virtual ~TXLSFormattedObj() = default;

    /// In the style sheet's XFs.
    virtual int Style() const = 0;
    virtual void StoreXF(int xf) = 0;

    TXc12CellFormat Format() const;

    /// Changes the format of this one alone. A fill without a pattern becomes solid when it is given a colour.
    void ChangeFormat(const std::function<void(TXc12CellFormat&)>& change);

    bool IsFormatted() const { return Style() != 0; }
    void SetDefaultFormat() { StoreXF(0); }

protected:
    explicit TXLSFormattedObj(const TXLSWorksheet& sheet) : FSheet(sheet) {}

    const TXLSWorksheet& FSheet;
};

/// The format at one position. Where there is no cell, a new format makes a blank one.
class TXLSCell : public TXLSFormattedObj {
public:
    TXLSCell(const TXLSWorksheet& sheet, int col, int row) : TXLSFormattedObj(sheet), FCol(col), FRow(row) {}

    int Style() const override;
    void StoreXF(int xf) override;

private:
    int FCol;
    int FRow;
};
