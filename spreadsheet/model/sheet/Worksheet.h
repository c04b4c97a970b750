#pragma once

#include "spreadsheet/model/cells/CellStore.h"
#include "spreadsheet/model/drawing/DrawingObjects.h"
#include "spreadsheet/model/sheet/Columns.h"
#include "spreadsheet/model/sheet/Comments.h"
#include "spreadsheet/model/sheet/ConditionalFormats.h"
#include "spreadsheet/model/sheet/Hyperlinks.h"
#include "spreadsheet/model/sheet/SheetRecords.h"
#include "spreadsheet/model/sheet/SheetViews.h"
#include "spreadsheet/model/sheet/Tables.h"
#include "spreadsheet/model/sheet/Validations.h"

class TXPGDocXLSXDrawing;

using TXc12MergedCells = TSolidCellAreas;

/// All that a sheet holds besides its cells and its identity.
struct TXc12SheetContent {
    TXc12Columns Columns;
    TXc12Comments Comments;
    TXc12Hyperlinks Hyperlinks;
    TXc12MergedCells MergedCells;
    TXc12AutoFilter Autofilter;
    std::vector<TXc12SheetView> SheetViews = {TXc12SheetView()};
    std::vector<TXc12CustomSheetView> CustomSheetViews;
    std::vector<TXLSPivotTable> PivotTables;
    TXc12SheetPr SheetPr;
    TXc12SheetFormatPr SheetFormatPr;
    TXc12SheetCalcPr SheetCalcPr;
    TXc12SheetProtection SheetProtection;
    std::vector<TXc12ProtectedRange> ProtectedRanges;
    TXc12Scenarios Scenarios;
    TXc12SortState SortState;
    TXc12DataConsolidate DataConsolidate;
    TXc12PhoneticPr PhoneticPr;
    TXc12ConditionalFormattings ConditionalFormatting;
    TXc12DataValidations DataValidations;
    TXc12PrintOptions PrintOptions;
    TXc12PageMargins PageMargins;
    TXc12PageSetup PageSetup;
    TXc12HeaderFooter HeaderFooter;
    TXc12PageBreaks RowBreaks;
    TXc12PageBreaks ColBreaks;
    std::vector<TXc12CustomProperty> CustomProperties;
    std::vector<TXLSCellRef> CellWatches;
    std::vector<TXc12IgnoredError> IgnoredErrors;
    std::vector<TXc12CellSmartTags> SmartTags;
    std::vector<TXc12OleObject> OleObjects;
    std::vector<TXc12Control> Controls;
    std::vector<TXc12WebPublishItem> WebPublishItems;
    TXc12Tables Tables;
    TXc12Drawing Drawing;
    std::shared_ptr<const TXPGDocXLSXDrawing> DrawingPart; ///< As an .xlsx file gave it, with groups and effects.
    TXc12PackagePart VmlDrawing;
};

/// One worksheet or chart sheet.
class TXc12DataWorksheet : public TXc12SheetContent {
public:
    explicit TXc12DataWorksheet(TXc12DataSST& strings) : Cells(strings) {}

    TXLSCellMMU Cells;
    QString Name;
    int SheetId = 0;
    TXc12Visibility State = x12vVisible;
    QString RId;
    bool IsChartSheet = false;

    /// Its position in the workbook.
    int Index() const { return FIndex; }

    /// In apostrophes, unless it is a word of ASCII letters and digits that could be nothing else.
    QString QuotedName() const;

    /// The first of SheetViews, which is added when there is none.
    TXc12SheetView& View() { return SheetViews.empty() ? SheetViews.emplace_back() : SheetViews.front(); }

    /// Empties the sheet and keeps its identity.
    void Clear();

private:
    friend class TXc12DataWorksheets;

    int FIndex = 0;
};

/// The sheets of a workbook in order. A sheet never moves in memory.
class TXc12DataWorksheets {
public:
    explicit TXc12DataWorksheets(TXc12DataSST& strings) : FSST(strings) {}

    int Count() const { return int(FItems.size()); }
    bool Has(int index) const { return size_t(index) < FItems.size(); }

    /// An index outside the list throws.
    TXc12DataWorksheet& operator[](int index) { return *FItems.at(index); }
    const TXc12DataWorksheet& operator[](int index) const { return *FItems.at(index); }

    /// Without an id the sheet gets the new count.
    TXc12DataWorksheet& Add(int sheetId = -1);
    TXc12DataWorksheet& Insert(int index);
    void Delete(int index);
    void Clear() { FItems.clear(); }

    /// The position of the sheet of that name in any case, or -1.
    int Find(QStringView name) const;

private:
    void Renumber(int from);

    TXc12DataSST& FSST;
    std::vector<std::unique_ptr<TXc12DataWorksheet>> FItems;
};
