#pragma once

#include "spreadsheet/engine/CellTexts.h"
#include "spreadsheet/engine/Names.h"
#include "spreadsheet/engine/clipboard/Clipboard.h"
#include "spreadsheet/engine/formatting/FormatCommand.h"
#include "spreadsheet/engine/sheet/Worksheet.h"
#include "spreadsheet/formula/FormulaHandler.h"

namespace Biff {
class TBIFF5;
}

/// A workbook model with its formulas, and an access object for each of its sheets.
class TXLSWorkbook {
public:
    TXLSWorkbook() = default;

    TXc12Manager& Manager() { return FManager; }
    const TXc12Manager& Manager() const { return FManager; }
    TXLSErrorManager& Errors() { return FManager.Errors; }
    TXLSFormulaHandler& Formulas() { return FFormulas; }
    TXLSCellTexts& Texts() { return FTexts; }
    TXLSNames Names() { return TXLSNames(*this); }
    TXLSCmdFormat& CmdFormat() { return FCmdFormat; }
    TXLSClipboard Clipboard() { return TXLSClipboard(*this); }
    const TXc12Font& Font() const { return FManager.StyleSheet.Fonts[0]; }

    /// What an .xls workbook has beyond the model, such as its drawings; null for any other. Its sheets follow ours.
    Biff::TBIFF5* BIFF() const { return FBIFF.get(); }

    /// What the pixels of rows, columns and drawings are measured with; 96 at first.
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int pixels);

    /// The pixels of a digit of Font().
    int StdFontWidth();

    /// The stem of the names of new sheets.
    QString DefaultName = "Sheet";

    /// The XF of new values, in place of their column's or row's.
    std::optional<int> DefaultFormat;

    /// The text of a formula cell is its formula.
    bool ShowFormulas = false;

    int MaxColCount() const { return 1 + (FBIFF ? XLSMaxCol97 : XLSMaxCol); }
    int MaxRowCount() const { return 1 + (FBIFF ? XLSMaxRow97 : XLSMaxRow); }

    int Count() const { return int(FItems.size()); }

    /// An index outside the list throws.
    TXLSWorksheet& operator[](int index) { return *FItems.at(index); }

    /// Ignores case. Null when there is none.
    TXLSWorksheet* SheetByName(QStringView name);

    TXLSWorksheet& Add();

    // References to the other sheets follow.
    void Insert(int index, int count = 1);
    void Delete(int index, int count = 1);

    /// The sheet to show first: the file's choice, unless that is hidden or missing.
    int SelectedTab();
    void SetSelectedTab(int index) { FManager.Workbook.View().ActiveTab = index; }

    void CompileFormulas() { FFormulas.CompileFormulas(); }
    void CompileRule(TXc12CfRule& rule, int sheet);

    /// Gives back the slots of the formats that edits made and that nothing uses any more, once they have grown
    /// enough. Format changes call it before they make new formats.
    void ReleaseUnusedStyles();

    /// Calculates every formula.
    void Calculate();

    /// Calculates what depends on the cells that were changed through the sheets since the last calculation.
    void CalculateChanges();

    /// Compiles all formulas, and lets `adjust` rewrite the tokens of each in place: those of cells, conditional
    /// formats and names. `sheet` is where the formula stands, or -1.
    void AdjustFormulas(const std::function<void(std::span<uint8_t> ptgs, int sheet)>& adjust);

protected:
    /// Leaves no sheet.
    void ClearCells();
    void AfterRead();

    std::shared_ptr<Biff::TBIFF5> FBIFF;

private:
    TXLSWorksheet& InsertSheet(int index);
    void DeleteSheet(int index);
    QString UniqueSheetName() const;
    void AdjustSheetIndexes(int index, int count);

    TXc12Manager FManager;
    TXLSFormulaHandler FFormulas{FManager};
    TXLSCellTexts FTexts{FManager};
    TXLSCmdFormat FCmdFormat{FManager};
    std::vector<std::unique_ptr<TXLSWorksheet>> FItems;
    int FPixelsPerInch = 96;
    TXc12Font FMeasuredFont;
    int FStdFontWidth = 0; ///< Of FMeasuredFont; 0 until it is measured.
};
