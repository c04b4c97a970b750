#pragma once

#include "spreadsheet/formula/values/FormulaValue.h"
#include "spreadsheet/formula/values/TextParsing.h"
#include "spreadsheet/model/sheet/PivotTableData.h"
#include "spreadsheet/model/styles/StyleRecords.h"

#include <functional>

class TXc12Manager;
struct TXc12Table;

/// A defined name. Its tokens last until the name is changed.
struct TNameDefinition {
    QString Text;
    /// The sheet that it is local to, or OwnSheet.
    int Sheet = OwnSheet;
    TBytes Ptgs;
};

/// Where a table lies, headers and totals included.
struct TTableShape {
    TSheetArea Area;
    int HeaderRows = 0;
    int TotalsRows = 0;
    const TXc12Table* Table = nullptr;

    /// -1 when there is none of that name.
    int FindColumn(QStringView name) const;
};

/// A formula and the cells that it fills. Its tokens last until the sheet's cells are changed.
struct TFormulaCell {
    TSheetArea Cells;
    /// An array formula or a data table.
    bool IsArray = false;
    TBytes Ptgs; ///< Those of Tokens.
    QByteArray Tokens;
    /// A dynamic array, whose cells are those that its result filled when it was saved.
    bool Spills = false;
};

/// How a cell is formatted, as far as formulas may ask.
struct TCellFormatting {
    QString NumberFormat;
    TXc12HorizAlignment Alignment = chaGeneral;
    bool Locked = true;
    /// In digits of the standard font, as the user sets it: without the padding that files add.
    double ColumnWidth = 0;
};

/// Answers whether the walk is to go on.
using TCellVisitor = std::function<bool(int col, int row, const TValue& value)>;

/// The workbook model as formulas see it. Positions come from files, so any may be out of range: such a sheet, name
/// or link is simply not there. Where a `link` is given, sheets are those of that linked workbook.
class TFormulaBook {
public:
    /// Cheap. It takes the workbook's date system as it is now.
    explicit TFormulaBook(TXc12Manager& manager);

    const TTextConventions& Conventions() const { return FConventions; }
    QString FilenameAsXLS() const;
    /// Empty for a workbook that has not been saved.
    QString Filename() const;
    bool CalculatesManually() const;
    /// The cell that the window of a sheet shows at its top left.
    TXLSCellRef ShownOrigin(int sheet) const;
    /// Formulas that read each other in a circle are to be calculated over and over.
    bool Iterates() const;
    /// A number or a text under a number format.
    TValue Format(const TValue& value, const QString& mask) const;

    bool HasSheet(int sheet, int link = OwnBook) const;
    QString SheetName(int sheet, int link = OwnBook) const;
    int FindSheet(QStringView name, int link = OwnBook) const;

    int LinkCount() const;
    QString LinkFileName(int link) const;
    int FindLink(QStringView fileName) const;
    QString LinkedNameDefinition(int link, QStringView name) const;

    /// A name local to that sheet, or else one of the whole workbook; -1 when there is neither.
    int FindName(QStringView text, int sheet) const;
    std::optional<TNameDefinition> Name(int index) const;

    std::optional<TTableShape> FindTable(QStringView name) const;
    std::optional<TTableShape> FindTableAt(int sheet, int col, int row) const;
    /// Those of a sheet of this workbook whose parts can be read. Each call reads them anew.
    std::vector<std::shared_ptr<const TPivotTableData>> PivotTables(int sheet) const;

    // Where these take a cell, it is the first of the area. A text that they give may borrow the characters of a
    // shared string: what is to outlast the calculation goes through ToCellValue.

    TValue CellValue(const TSheetArea& cell) const;
    /// Walks the cells that have a value, row by row.
    void VisitCells(const TSheetArea& area, const TCellVisitor& visitor) const;
    bool IsRowHidden(const TSheetArea& cell) const;
    /// None for a cell of a linked workbook, whose formats are not known.
    std::optional<TCellFormatting> CellFormatting(const TSheetArea& cell) const;
    /// The row lies among those that a filter in use decides about.
    bool IsRowFiltered(const TSheetArea& cell) const;

    /// The compiled formula that a cell holds itself. The other cells of an array formula hold none.
    std::optional<TFormulaCell> Formula(const TSheetArea& cell) const;
    /// The same for any cell that a formula fills, also one of the other cells of an array formula.
    std::optional<TFormulaCell> FormulaFilling(const TSheetArea& cell) const;
    /// Whether a cell holds anything but a part of the array formula of another.
    bool IsFilledBesides(const TSheetArea& cell, const TSheetArea& formula) const;
    void VisitFormulas(const std::function<void(const TFormulaCell&)>& visitor) const;
    /// The result for the cell at an offset within those that a formula fills.
    void StoreResult(const TSheetArea& cells, const TValue& value, int col = 0, int row = 0);

    /// Whether the result of the dynamic array at `anchor` may fill the area: its cells hold nothing but that
    /// array's values, and it covers no merged cells and no table.
    bool IsFreeForSpill(const TSheetArea& area, const TSheetArea& anchor) const;
    /// Gives the dynamic array at `anchor` the area that its result is meant to fill. Its cells outside `kept`,
    /// which is that area or the anchor alone, are left blank in their style.
    void PlaceSpill(const TSheetArea& anchor, const TSheetArea& area, const TSheetArea& kept);

private:
    struct TParsedMask;

    TXc12Manager& FManager;
    TTextConventions FConventions;
    /// The mask that Format met last: TEXT over an array meets the same one for each element.
    mutable std::shared_ptr<const TParsedMask> FLastMask;
};
