#pragma once

#include "spreadsheet/engine/drawing/Drawing.h"
#include "spreadsheet/engine/formatting/Range.h"
#include "spreadsheet/engine/sheet/Columns.h"
#include "spreadsheet/engine/sheet/Comments.h"
#include "spreadsheet/engine/sheet/ConditionalFormats.h"
#include "spreadsheet/engine/sheet/PrintSettings.h"
#include "spreadsheet/engine/sheet/Rows.h"
#include "spreadsheet/engine/sheet/Selection.h"
#include "spreadsheet/engine/sheet/SheetEditor.h"
#include "spreadsheet/engine/sheet/TypedNumbers.h"
#include "spreadsheet/engine/text/FormattedText.h"
#include "spreadsheet/model/Manager.h"
#include "spreadsheet/model/masks/ExcelMask.h"

class QTextDocument;
class TXLSRefAccess;
class TXLSWorkbook;

/// The access object of one sheet. Reading never calculates: a formula cell gives its stored result. Merged cells,
/// links and validations are plain lists in Xc12Sheet().
class TXLSWorksheet {
public:
    TXLSWorksheet(TXLSWorkbook& owner, TXc12DataWorksheet& sheet);
    TXLSWorksheet(const TXLSWorksheet&) = delete;
    TXLSWorksheet& operator=(const TXLSWorksheet&) = delete;

    TXLSWorkbook& Workbook() const { return FOwner; }
    TXc12DataWorksheet& Xc12Sheet() const { return FSheet; }
    TXLSCellMMU& MMUCells() const { return FSheet.Cells; }
    TXc12DataStyleSheet& Styles() const;
    int Index() const { return FSheet.Index(); }
    const QString& Name() const { return FSheet.Name; }

    /// Keeps 31 characters. A name that another sheet has is refused with a warning.
    void SetName(const QString& name);

    TXLSCell Cell(int col, int row) const { return {*this, col, row}; }
    TXLSRange Range() const { return TXLSRange(*this); }
    TXLSRows Rows() const { return TXLSRows(*this); }
    TXLSColumns Columns() const { return TXLSColumns(*this); }
    TXLSDrawing Drawing() const { return TXLSDrawing(*this); }
    TXLSPrintSettings PrintSettings() const { return TXLSPrintSettings(*this); }
    TXLSSheetEditor Edit() { return TXLSSheetEditor(*this); }
    TXLSRefAccess ByRef();
    TXLSComments& Comments() { return FComments; }
    TXLSConditionalFormats& ConditionalFormats() { return FCondFormats; }
    TXLSSelectedAreas& SelectedAreas() { return FSelectedAreas; }

    /// Empties the sheet and keeps its name.
    void Clear();

    bool IsEmpty() const { return MMUCells().IsEmpty(); }
    TXLSCellArea Dimension() const { return MMUCells().Dimension(); }

    /// The XF that shows at a position: the cell's, else its row's, else its column's.
    int StyleAt(int col, int row) const;

    TXLSCellType GetCellType(int col, int row) const;
    TXLSCellValue GetAsVariant(int col, int row) const { return MMUCells().GetValue(col, row); }

    /// The value without its number format; empty where there is no cell.
    QString GetAsString(int col, int row) const;

    /// The value as it is shown; empty where there is no cell.
    QString GetAsFmtString(int col, int row) const;

    /// The same with its colour. A number in General format is rounded to `width` characters, and `numberFormat`
    /// stands in for the cell's own.
    TMaskedText GetFormatString(const TXLSCellItem& cell, int row, int width = TExcelMask::FullWidth,
                                const std::optional<QString>& numberFormat = {}) const;

    bool IsDateTime(int col, int row) const;

    // These throw for a missing cell or one of another type.
    bool GetAsBoolean(int col, int row) const;
    TXc12CellError GetAsError(int col, int row) const;
    double GetAsFloat(int col, int row) const;
    int GetAsInteger(int col, int row) const;
    QString GetAsFormula(int col, int row) const;

    /// xcftNormal where there is no cell; throws for a cell without a formula.
    TXLSCellFormulaType GetFormulaType(int col, int row) const;

    // A setter replaces the cell, also a formula, and keeps its format. Nothing is calculated.
    void SetAsVariant(int col, int row, const TXLSCellValue& value);
    void SetAsBlank(int col, int row) { SetAsVariant(col, row, {}); }
    void SetAsBoolean(int col, int row, bool value) { SetAsVariant(col, row, value); }
    void SetAsError(int col, int row, TXc12CellError value) { SetAsVariant(col, row, value); }
    void SetAsFloat(int col, int row, double value) { SetAsVariant(col, row, value); }
    void SetAsString(int col, int row, const QString& value) { SetAsVariant(col, row, value); }

    /// Takes days since 1899-12-30, and gives the cell the built-in format of a date, a time or both.
    void SetAsDateTime(int col, int row, double value);

    /// As the user types it, without "=". A faulty formula throws and leaves the cell as it was. Its result is the
    /// value that meets its cell, as in files that do not mark their formulas dynamic.
    void SetAsFormula(int col, int row, const QString& formula) { StoreFormula(col, row, formula, false); }
    /// The same for a dynamic array, which spills its result into the cells to its right and below.
    void SetAsDynamicFormula(int col, int row, const QString& formula) { StoreFormula(col, row, formula, true); }
    void SetAsPtgs(int col, int row, const QByteArray& ptgs);

    /// Writes values downwards, or to the right.
    void InsertColValues(int col, int row, std::span<const TXLSCellValue> values);
    void InsertRowValues(int col, int row, std::span<const TXLSCellValue> values);

    /// Writes columns of values side by side.
    void InsertAreaValues(int col, int row, std::span<const std::vector<TXLSCellValue>> columns);

    /// Fills an area with whole numbers below `limit`.
    void FillRandom(const TXLSCellArea& area, int limit);

    /// What the cell's formula yields now. Nothing is stored.
    QString CalculateAsString(int col, int row) const;

    /// What an editor starts with, so that EnterText would give the same cell again.
    QString GetEditText(int col, int row) const;

    /// Stores what the user typed, be it a formula after "=", a value or a text after "'", and calculates what depends
    /// on it. A faulty formula throws and leaves the cell as it was.
    void EnterText(int col, int row, const QString& text);

    /// The shown text in its fonts.
    TXLSFormattedText MakeFormattedText(int col, int row, bool splitAtCR = false) const;
    QString GetAsHTML(int col, int row) const { return MakeFormattedText(col, row).AsHTML(); }
    QByteArray GetAsRichText(int col, int row) const;
    void RichTextCell(int col, int row, const TXLSRichText& text);
    void SetAsRichText(int col, int row, const QByteArray& rtf);
    void SetAsSimpleTags(int col, int row, const QString& text);

    // For `allText` see TRTFReader::IncludeAllText.
    void RichTextLoadFromStream(int col, int row, std::string_view rtf, bool allText);
    void RichTextLoadFromFile(int col, int row, const QString& filename, bool allText);

    /// Replaces the document's content by the shown text in its fonts and colours.
    void CopyToRichEdit(int col, int row, QTextDocument& document) const;

    QString GetAsHyperlink(int col, int row) const;
    TXc12Hyperlink& SetAsHyperlink(int col, int row, const QString& address);

    /// Also gives the cell its text and the look of a link.
    void MakeHyperlink(int col, int row, const QString& address, const QString& text, const QString& tooltip = {});

    /// The display options and the pane. The next three give its values made safe.
    TXc12SheetView& View() const { return FSheet.View(); }
    TXLSCellRef TopLeftCell() const;
    int Zoom() const;

    /// How many columns and rows are frozen, counted from TopLeftCell().
    TXLSCellRef FrozenPanes() const;
    void FreezePanes(int columns, int rows);
    void SplitPanes(double widthPoints, double heightPoints);
    void UnfreezePanes() { View().Pane = {}; }
    void UnsplitPanes() { UnfreezePanes(); }

    /// A password also switches the protection on.
    void SetPassword(const QString& password);

    /// Only a sheet that is protected with a password locks its cells.
    bool IsCellLocked(int col, int row) const;

    /// The cells of the array formula or data table that the cell belongs to.
    std::optional<TXLSCellArea> ArrayAt(int col, int row) const;

    /// Where the cell lies in what a dynamic array spills.
    enum class TSpillPart { None, Anchor, Spilled };
    TSpillPart SpillPartAt(int col, int row) const;

    /// Turns the array formulas and data tables that reach into an area into their values. A dynamic array stays,
    /// unless the area holds its first cell: then its spilled values go.
    void DissolveArrays(const TXLSCellArea& area);

    /// For TXLSWorkbook::CalculateChanges: whoever writes to the cell store directly notes the cells here.
    /// A cell edited again and again is noted once.
    void NoteChange(int col, int row) {
        if (FChangedCells.empty() || FChangedCells.back() != TXLSCellRef{col, row})
            FChangedCells.push_back({col, row});
    }
    std::vector<TXLSCellRef> TakeChangedCells() { return std::exchange(FChangedCells, {}); }

    /// The XF for a value that is written to a position.
    int NewCellStyle(int col, int row) const;

    /// SetAsDateTime for importers: it starts from the given XF and notes no change.
    void StoreDateTime(int col, int row, int style, double value);

    /// The same for a typed number, which gives its format to a cell whose XF has none.
    void StoreTypedNumber(int col, int row, int style, const TTypedNumber& number);

private:
    TXLSCellItem NeedCell(int col, int row, TXLSCellType valueType) const;
    /// The formula that fills the cell: its own, or that of the array formula which it is a part of.
    std::optional<TXLSCellFormula> FormulaFilling(int col, int row, TXLSCellRef* owner = nullptr) const;
    void ClearSpill(TXLSCellRef anchor);
    void StoreFormula(int col, int row, const QString& formula, bool dynamic);
    bool HasTextFormat(int col, int row) const;

    /// The cell's XF, else its column's, else its row's.
    int InheritedStyle(int col, int row) const;

    /// Prepares for a cell to be replaced, and gives the XF of the new one.
    int BeginChange(int col, int row);

    TXLSWorkbook& FOwner;
    TXc12DataWorksheet& FSheet;
    TXLSComments FComments{*this};
    TXLSConditionalFormats FCondFormats{*this};
    TXLSSelectedAreas FSelectedAreas;
    std::vector<TXLSCellRef> FChangedCells;
};

/// Tokens as the functions that adjust references take them.
inline std::span<uint8_t> WritableTokens(QByteArray& ptgs) {
    return {reinterpret_cast<uint8_t*>(ptgs.data()), size_t(ptgs.size())};
}
