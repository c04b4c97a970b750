#pragma once

#include "spreadsheet/model/CellAreas.h"
#include "spreadsheet/model/book/DefinedNames.h"
#include "spreadsheet/model/sheet/PageSetup.h"

#include <QMarginsF>
#include <QSizeF>

class TXLSWorksheet;

/// The first and the last of some rows or columns.
struct TXLSLineRange {
    int First = 0;
    int Last = 0;

    bool operator==(const TXLSLineRange&) const = default;
};

/// What is printed of a sheet, and on what. The plain options are the model's PageSetup, PrintOptions and HeaderFooter.
class TXLSPrintSettings {
public:
    explicit TXLSPrintSettings(const TXLSWorksheet& sheet) : FSheet(sheet) {}

    void Clear() const;

    /// The file's, or else the one of the user's region.
    TXc12PaperSize PaperSize() const;

    /// In centimetres, whatever the orientation.
    QSizeF PaperSizeDim() const;

    QMarginsF MarginsCm() const;
    void SetMarginsCm(const QMarginsF& margins) const;

    /// Empty when the whole sheet is printed.
    TBaseCellAreas GetPrintArea() const { return AreasOf(bnPrintArea); }
    void PrintArea(const TXLSCellArea& area) const;
    void ClearPrintArea() const { Define(bnPrintArea, {}); }

    /// What is repeated on every page.
    std::optional<TXLSLineRange> GetPrintTitlesCols() const;
    std::optional<TXLSLineRange> GetPrintTitlesRows() const;
    void PrintTitles(std::optional<TXLSLineRange> cols, std::optional<TXLSLineRange> rows) const;
    void ClearPrintTitles() const { Define(bnPrintTitles, {}); }

    /// The rows and the columns that begin a page, in order.
    std::vector<int> HorizPagebreaks() const;
    std::vector<int> VertPagebreaks() const;
    void AddHorizPagebreak(int row) const;
    void AddVertPagebreak(int col) const;

private:
    TBaseCellAreas AreasOf(TXc12BuiltInName name) const;

    /// No references delete the name.
    void Define(TXc12BuiltInName name, QStringList references) const;

    const TXLSWorksheet& FSheet;
};
