#pragma once

#include "base/Bytes.h"
#include "spreadsheet/formula/text/FormulaSyntax.h"
#include "spreadsheet/model/CellRefs.h"
#include "spreadsheet/model/CellValue.h"

#include <functional>
#include <memory>
#include <vector>

class TDependencyGraph;
class TXc12Manager;
class TXLSUserFuncData;
struct TXLSCellFormula;

/// A reference in the text of a formula, from Begin up to End, and the cells that it means.
struct TFormulaReferenceSpan {
    int Begin = 0;
    int End = 0;
    TXLS3dCellArea Cells;
};

/// A workbook's entry to formulas: text to tokens and back, and calculation.
///
/// Texts have no leading "=". `sheet` is where a formula stands, or -1 for a name of the whole workbook. A reader may
/// leave a formula as text (TXLSCellFormula::Formula, TXc12DefinedName::Content) and describe a data table by its
/// inputs alone: they are compiled when needed. To move references, for shared formulas as well, see
/// tokens/ReferenceAdjusting.h; for the tokens of .xls files, biff/BiffTranslator.h.
class TXLSFormulaHandler {
public:
    explicit TXLSFormulaHandler(TXc12Manager& manager);
    ~TXLSFormulaHandler();

    /// Text as files store it. Gives no tokens when it cannot be compiled. The sheets and links that it names have to
    /// be in the model by now; names and tables may follow later.
    QByteArray EncodeFormula(QStringView formula, int sheet) const;
    /// The same, and tells the fault, if any, in `fault`.
    QByteArray EncodeFormula(QStringView formula, int sheet, EFormulaSyntax& fault) const;

    /// Text as the user types it. A fault goes to the error manager, which may throw, and gives no tokens.
    QByteArray EncodeUserFormula(QStringView formula, int sheet) const;

    /// The references in what the user has typed so far, for an editor to colour.
    std::vector<TFormulaReferenceSpan> FindReferences(QStringView formula, int sheet) const;

    /// Text for the user, or as files store it. Throws EFormatError on damaged tokens.
    QString DecodeFormula(TBytes ptgs, int sheet, bool saveToFile = false) const;

    /// What the formula bar shows for a cell, be it compiled or not, or a part of an array formula. Empty for a cell
    /// without a formula.
    QString CellFormulaText(int sheet, int col, int row) const;

    /// The one cell or area, on a named sheet of this workbook, that is all the tokens hold.
    static std::optional<TXLS3dCellArea> PtgsToCellRef(TBytes ptgs);

    /// Gives a formula its tokens if it lacks them. False when its text cannot be compiled.
    bool Compile(TXLSCellFormula& formula, int sheet) const;
    /// Does so for the names, and notes which are simple references.
    void CompileNames();
    /// For the names and all cells. A cell whose formula is nested too deeply to be compiled gets #VALUE!, and a
    /// warning says so.
    void CompileFormulas();

    /// The value of a conditional format's or a validation's formula for one cell, from the stored values of the
    /// others. `origin` is the cell that the formula was written for. Damaged tokens give #VALUE!.
    TXLSCellValue EvaluateFormula(TBytes ptgs, int sheet, TXLSCellRef cell, TXLSCellRef origin) const;

    /// What a cell's formula yields now, as text. Nothing is stored.
    QString EvaluateFormulaStr(int sheet, int col, int row);

    /// Calculates every formula. Circular ones give 0, unless the workbook iterates, and are reported as warnings.
    /// With `keepsUnknownResults`, as for a workbook that has just been read, a formula that calls a function
    /// which cannot be calculated here keeps its stored result instead of #N/A.
    void Calculate(bool keepsUnknownResults = false);
    /// The same, with a hint for each result that differs from the stored one.
    void CalculateAndVerify();

    /// After cells were given new contents: calculates what depends on them.
    void CellsChanged(int sheet, const std::vector<TXLSCellRef>& cells);
    /// After any other change: a new workbook, moved cells, sheets, names or tables.
    void ForgetDependencies();

    /// Calculates the functions that the function table lacks. Without it they give #N/A.
    std::function<void(const QString& name, TXLSUserFuncData& data)> OnUserFunction;

private:
    TXc12Manager& FManager;
    std::unique_ptr<TDependencyGraph> FDependencies;
};
