#include "spreadsheet/formula/FormulaHandler.h"

#include "spreadsheet/formula/chain/CalcChain.h"
#include "spreadsheet/formula/chain/DependencyGraph.h"
#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/text/DebugItems.h"
#include "spreadsheet/formula/text/Decoder.h"
#include "spreadsheet/formula/text/Encoder.h"
#include "spreadsheet/formula/values/Conversions.h"
#include "spreadsheet/model/Manager.h"

namespace {

std::optional<TXLS3dCellArea> CellsOf(const TPtgRef& ref, int ownSheet) {
    const int sheet = ref.Sheet1 == OwnSheet ? ownSheet : ref.Sheet1;
    if (ref.IsLost || ref.Link != OwnBook || ref.Sheet1 != ref.Sheet2 || sheet < 0)
        return std::nullopt;
    return TXLS3dCellArea{sheet,
                          NormalizeArea({ref.First.Col, ref.First.Row, ref.Last.Col, ref.Last.Row}),
                          {ref.First.AbsCol, ref.First.AbsRow, ref.Last.AbsCol, ref.Last.AbsRow}};
}

std::optional<TPtg> OnlyToken(TBytes ptgs) {
    try {
        const TProgram program(ptgs, false);
        return program.Steps.size() == 1 ? std::optional(program.Steps[0].Ptg) : std::nullopt;
    } catch (const EFormatError&) {
        return std::nullopt;
    }
}

QByteArray DataTablePtgs(const TXLSCellFormula& table) {
    const auto isLost = [](const TXLSCellRef& input) { return !ValidCellRef(input.Col, input.Row); };
    const int lost =
        (isLost(table.R1) ? DataTableFlag::FirstLost : 0) | (isLost(table.R2) ? DataTableFlag::SecondLost : 0);
    TPtgWriter out;
    out.DataTable(table.TableOptions | lost, {table.R1.Col, table.R1.Row}, {table.R2.Col, table.R2.Row});
    return out.Take();
}

/// The cell that holds the formula which fills the given one.
struct TFormulaOwner {
    TFormulaOwner(TXc12Manager& manager, int sheet, TXLSCellRef cell)
        : Cells(manager.Worksheets[sheet].Cells), Cell(cell), Formula(Find()) {
        if (Formula && Formula->IsChild()) {
            Cell = Formula->Parent;
            Formula = Find();
        }
    }

    std::optional<TXLSCellFormula> Find() const {
        const auto item = Cells.FindCell(Cell.Col, Cell.Row);
        return item ? Cells.GetFormula(*item) : std::nullopt;
    }

    /// Compiles the formula where it is not yet, and keeps its tokens in the cell.
    bool Compile(const TXLSFormulaHandler& handler, int sheet) {
        if (!Formula)
            return false;
        if (Formula->IsCompiled())
            return true;
        if (!handler.Compile(*Formula, sheet))
            return false;
        Cells.SetFormula(Cell.Col, Cell.Row, *Formula);
        return true;
    }

    TXLSCellMMU& Cells;
    TXLSCellRef Cell;
    std::optional<TXLSCellFormula> Formula;
};

/// A dynamic array that takes up other cells sends what reads them round once more, up to this many times.
constexpr int MaxSpillRounds = 4;

/// Gives the dynamic arrays that took up other cells than before.
TSheetAreas RunChain(TXc12Manager& manager, TSheetAreas formulas, const TUserFunctionEvent& onUserFunction,
                     bool keepsUnknownResults = false) {
    TFormulaBook book(manager);
    manager.BeginProgress(xptCalculateFormulas, int64_t(formulas.size()));
    TXLSCalcChain chain(book, std::move(formulas), onUserFunction);
    chain.KeepsUnknownResults = keepsUnknownResults;
    chain.Run([&](int done) { manager.WorkProgress(done); });
    manager.EndProgress();
    for (const TSheetAreas& circle : chain.Circles())
        manager.Errors.Warning(CellsAsText(circle), TXLSMessage::CircularFormula);
    return chain.MovedSpills();
}

bool IsVolatile(const TFormulaBook& book, const TSheetArea& cell) {
    TCellReader reader(book);
    const TUserFunctionEvent none;
    TXLSFormulaEvaluator evaluator(reader, {cell.Sheet, cell.Col1, cell.Row1}, none);
    try {
        evaluator.Evaluate(book.Formula(cell)->Ptgs);
    } catch (const EFormatError&) {
        return false;
    }
    return evaluator.Volatile();
}

bool SameResult(const TValue& a, const TValue& b) {
    constexpr double Tolerance = 1e-7;
    return a.IsNumber() && b.IsNumber() ? std::abs(a.Number() - b.Number()) < Tolerance
                                        : a.ToCellValue() == b.ToCellValue();
}

} // namespace

TXLSFormulaHandler::TXLSFormulaHandler(TXc12Manager& manager) : FManager(manager) {}

TXLSFormulaHandler::~TXLSFormulaHandler() = default;

QByteArray TXLSFormulaHandler::EncodeFormula(QStringView formula, int sheet) const {
    EFormulaSyntax fault(TXLSMessage::None);
    return EncodeFormula(formula, sheet, fault);
}

QByteArray TXLSFormulaHandler::EncodeFormula(QStringView formula, int sheet, EFormulaSyntax& fault) const {
    try {
        return TXLSFormulaEncoder(TFormulaBook(FManager), formula, {}, sheet).Encode();
    } catch (const EFormulaSyntax& met) {
        fault = met;
        return {};
    }
}

QByteArray TXLSFormulaHandler::EncodeUserFormula(QStringView formula, int sheet) const {
    const TFormulaBook book(FManager);
    TXLSFormulaEncoder encoder(book, formula, TFormulaSyntax::ForUsers(FManager.Locale), sheet);
    encoder.CheckTables();
    try {
        return encoder.Encode();
    } catch (const EFormulaSyntax& fault) {
        FManager.Errors.Error(fault.Detail, fault.Fault);
        return {};
    }
}

std::vector<TFormulaReferenceSpan> TXLSFormulaHandler::FindReferences(QStringView formula, int sheet) const {
    const TFormulaBook book(FManager);
    TFmlaDebugItems debug;
    TXLSFormulaEncoder encoder(book, formula, TFormulaSyntax::ForUsers(FManager.Locale), sheet);
    encoder.SetDebugItems(&debug);
    try {
        encoder.Encode();
    } catch (const EFormulaSyntax&) {
        // The text is still being typed.
    }
    std::vector<TFormulaReferenceSpan> spans;
    for (const TFmlaDebugItem& item : debug.Items) {
        std::optional<TXLS3dCellArea> cells;
        if (TPtg{item.Id}.IsReference())
            cells = CellsOf(item.Ref, sheet);
        else if (item.Id == xptgName)
            cells = PtgsToCellRef(book.Name(item.Index).value_or(TNameDefinition()).Ptgs);
        if (cells)
            spans.push_back({item.Begin, item.End, *cells});
    }
    return spans;
}

QString TXLSFormulaHandler::DecodeFormula(TBytes ptgs, int sheet, bool saveToFile) const {
    const TFormulaSyntax syntax = saveToFile ? TFormulaSyntax() : TFormulaSyntax::ForUsers(FManager.Locale);
    return TXLSFormulaDecoder(TFormulaBook(FManager), syntax, sheet).Decode(ptgs);
}

QString TXLSFormulaHandler::CellFormulaText(int sheet, int col, int row) const {
    TFormulaOwner owner(FManager, sheet, {col, row});
    const std::optional<TXLSCellFormula>& formula = owner.Formula;
    if (!formula)
        return {};
    try {
        return owner.Compile(*this, sheet) ? DecodeFormula(AsBytes(formula->Ptgs), sheet) : formula->Formula;
    } catch (const EFormatError&) {
        return DecodeFormula({}, sheet);
    }
}

std::optional<TXLS3dCellArea> TXLSFormulaHandler::PtgsToCellRef(TBytes ptgs) {
    const std::optional<TPtg> ptg = OnlyToken(ptgs);
    return ptg && ptg->IsReference() ? CellsOf(ptg->Ref, OwnSheet) : std::nullopt;
}

bool TXLSFormulaHandler::Compile(TXLSCellFormula& formula, int sheet) const {
    if (formula.IsCompiled() || formula.IsChild())
        return formula.IsCompiled();
    formula.Ptgs =
        formula.FormulaType == xcftDataTable ? DataTablePtgs(formula) : EncodeFormula(formula.Formula, sheet);
    if (formula.IsCompiled())
        formula.Formula = QString();
    return formula.IsCompiled();
}

void TXLSFormulaHandler::CompileNames() {
    for (TXc12DefinedName& name : FManager.Workbook.DefinedNames) {
        if (name.Ptgs.isEmpty())
            name.Ptgs = EncodeFormula(name.Content, name.LocalSheetId);
        const std::optional<TPtg> ptg = name.Ptgs.isEmpty() ? std::nullopt : OnlyToken(AsBytes(name.Ptgs));
        const auto cells = ptg && ptg->IsReference() ? CellsOf(ptg->Ref, OwnSheet) : std::nullopt;
        const bool isLost = ptg && (ptg->Ref.IsLost || (ptg->Id == xptgErr && ptg->Index == int(errRef)));
        name.SimpleArea = cells.value_or(TXLS3dCellArea());
        name.SimpleName = isLost ? xsntError : !cells ? xsntNone : ptg->Ref.IsArea ? xsntArea : xsntRef;
    }
}

void TXLSFormulaHandler::CompileFormulas() {
    CompileNames();
    FManager.BeginProgress(xptCompileFormulas, FManager.Worksheets.Count());
    for (int sheet = 0; sheet < FManager.Worksheets.Count(); ++sheet) {
        FManager.WorkProgress(sheet);
        TXLSCellMMU& cells = FManager.Worksheets[sheet].Cells;
        cells.ForEachCell(TXLSCellArea::OfSheet(), [&](int row, const TXLSCellItem& cell) {
            std::optional<TXLSCellFormula> formula = cells.GetFormula(cell);
            if (formula && !formula->IsCompiled() && Compile(*formula, sheet)) {
                cells.SetFormula(cell.Col(), row, *formula);
                return;
            }
            if (!formula || formula->IsCompiled() || formula->IsChild() || formula->FormulaType == xcftDataTable)
                return;
            // Only depth is told: a formula that merely does not compile keeps the result that its file stored.
            EFormulaSyntax fault(TXLSMessage::None);
            EncodeFormula(formula->Formula, sheet, fault);
            if (fault.Fault != TXLSMessage::FormulaTooDeep)
                return;
            TFormulaBook(FManager).StoreResult(TSheetArea::OfCell(sheet, cell.Col(), row), errValue);
            FManager.Errors.Warning(fault.Detail, fault.Fault);
        });
    }
    FManager.EndProgress();
}

TXLSCellValue TXLSFormulaHandler::EvaluateFormula(TBytes ptgs, int sheet, TXLSCellRef cell, TXLSCellRef origin) const {
    const TFormulaBook book(FManager);
    TCellReader reader(book);
    const TFormulaPlace place{sheet, cell.Col, cell.Row, cell.Col - origin.Col, cell.Row - origin.Row};
    try {
        const TValue value = TXLSFormulaEvaluator(reader, place, OnUserFunction).EvaluateWhole(ptgs);
        return TXLSCellsSource(value, reader).At(0).ToCellValue();
    } catch (const EFormatError&) {
        return errValue;
    }
}

QString TXLSFormulaHandler::EvaluateFormulaStr(int sheet, int col, int row) {
    TFormulaOwner owner(FManager, sheet, {col, row});
    if (!owner.Compile(*this, sheet))
        return {};
    CompileNames();
    const TFormulaBook book(FManager);
    const TFormulaCell formula = *book.Formula(TSheetArea::OfCell(sheet, owner.Cell.Col, owner.Cell.Row));
    TCellReader reader(book);
    TXLSFormulaEvaluator evaluator(reader, {sheet, owner.Cell.Col, owner.Cell.Row}, OnUserFunction);
    TValue value = errRef;
    if (!formula.IsArray)
        value = evaluator.Evaluate(formula.Ptgs);
    else if (formula.Cells.Rectangle().Contains(col, row) && formula.Cells.CellCount() <= MaxArraySize)
        value = evaluator.EvaluateArray(formula.Ptgs, formula.Cells, formula.Spills)
                    .At(col - owner.Cell.Col, row - owner.Cell.Row);
    value = ValueAsString(value, book.Conventions());
    return value.IsError() ? CellErrorToText(value.Error()) : std::get<QString>(value.ToCellValue());
}

void TXLSFormulaHandler::Calculate(bool keepsUnknownResults) {
    CompileFormulas();
    for (int round = 0; round < MaxSpillRounds; ++round) {
        TSheetAreas formulas;
        TFormulaBook(FManager).VisitFormulas([&](const TFormulaCell& formula) { formulas.push_back(formula.Cells); });
        if (RunChain(FManager, std::move(formulas), OnUserFunction, keepsUnknownResults).empty())
            break;
    }
}

void TXLSFormulaHandler::CalculateAndVerify() {
    CompileFormulas();
    const TFormulaBook book(FManager);
    std::vector<std::pair<TSheetArea, TValue>> stored;
    book.VisitFormulas(
        [&](const TFormulaCell& formula) { stored.emplace_back(formula.Cells, book.CellValue(formula.Cells)); });
    Calculate();
    for (size_t i = 0; i < stored.size(); ++i) {
        const auto& [cell, value] = stored[i];
        if (SameResult(value, book.CellValue(cell)) || IsVolatile(book, cell))
            continue;
        const QString text = QStringLiteral("%1!%2, #%3 %4")
                                 .arg(book.SheetName(cell.Sheet), ColRowToRefStr(cell.Col1, cell.Row1),
                                      QString::number(i), CellFormulaText(cell.Sheet, cell.Col1, cell.Row1));
        FManager.Errors.Hint(text, TXLSMessage::ResultMismatch);
    }
    FManager.Errors.Message(QStringLiteral("Calculated %1 formulas").arg(stored.size()));
}

void TXLSFormulaHandler::CellsChanged(int sheet, const std::vector<TXLSCellRef>& cells) {
    if (!FDependencies) {
        CompileFormulas();
        FDependencies = std::make_unique<TDependencyGraph>(TFormulaBook(FManager));
    }
    TSheetAreas changed;
    for (const TXLSCellRef& cell : cells) {
        TFormulaOwner(FManager, sheet, cell).Compile(*this, sheet);
        changed.push_back(TSheetArea::OfCell(sheet, cell.Col, cell.Row));
        FDependencies->Update(changed.back());
    }
    for (int round = 0; round < MaxSpillRounds && !changed.empty(); ++round) {
        changed = RunChain(FManager, FDependencies->Affected(changed), OnUserFunction);
        for (const TSheetArea& spill : changed)
            FDependencies->Update(spill.Part(0, 0));
    }
}

void TXLSFormulaHandler::ForgetDependencies() {
    FDependencies.reset();
}
