#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/functions/Collecting.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/text/Decoder.h"

namespace {

/// A choice that was left empty is 0.
TValue Chosen(const TValue& value) {
    return value.IsMissing() ? 0 : value;
}

bool Condition(const TValue& value, const TCall& call) {
    return Checked(ValueAsBoolean(Checked(value), call.Conventions())).Boolean();
}

// The conditions are tried in turn; those after the first that holds are not looked at.
TValue DoIfs(const TCall& call) {
    for (int i = 0; i + 1 < call.Count(); i += 2) {
        if (Condition(call[i], call))
            return Chosen(call[i + 1]);
    }
    return errNA;
}

// The value is compared with each case in turn, as "=" compares. An odd last argument is what no case gives.
// An empty cell is taken as its value, 0, as TYPE sees it: unlike "=", SWITCH does not find it equal to "".
TValue DoSwitch(const TValue& given, const TCall& call) {
    const auto compared = [](const TValue& value) { return value.IsEmpty() ? TValue(0) : Checked(value); };
    const TValue value = compared(given);
    int i = 1;
    for (; i + 1 < call.Count(); i += 2) {
        const TValue match = compared(call[i]);
        if (value.Type() == match.Type() && CompareValues(value, match) == 0)
            return Chosen(call[i + 1]);
    }
    return i < call.Count() ? Chosen(call[i]) : errNA;
}

// As AND and OR: texts in ranges do not count, and with no logical value at all the result is #VALUE!.
bool DoXor(const TCall& call) {
    std::optional<bool> odd;
    const auto take = [&](const TValue& value) {
        if (const TValue logical = ValueAsBoolean(Checked(value), call.Conventions()); logical.IsBoolean())
            odd = odd.value_or(false) != logical.Boolean();
    };
    for (const TValue& argument : call.Arguments()) {
        if (argument.IsPlain()) {
            take(LogicalArgument(argument, call));
            continue;
        }
        VisitValues(argument, call.Reader(), [&](const TValue& value) {
            if (!value.IsText())
                take(value);
        });
    }
    Require(odd.has_value(), errValue);
    return *odd;
}

/// Whole numbers only count: the fraction is cut off, as Excel does.
bool IsEven(double number) {
    return std::fmod(std::trunc(std::abs(number)), 2) == 0;
}

/// The cell of a reference, or the first of an area.
TSheetArea FirstCell(const TValue& reference) {
    Require(reference.IsArea(), errValue);
    const TSheetArea& area = reference.Area();
    return TSheetArea::OfCell(area.Sheet, area.Col1, area.Row1);
}

/// The formula that fills a cell, also one of the other cells of an array formula.
std::optional<TFormulaCell> FormulaFilling(const TCall& call, const TSheetArea& cell) {
    if (cell.Link != OwnBook)
        return std::nullopt;
    return call.Book().FormulaFilling(cell);
}

TValue DoFormulaText(const TValue& reference, const TCall& call) {
    const TSheetArea cell = FirstCell(reference);
    const std::optional<TFormulaCell> formula = FormulaFilling(call, cell);
    if (!formula)
        return errNA;
    QString text;
    try {
        text = TXLSFormulaDecoder(call.Book(), TFormulaSyntax::ForUsers(call.Conventions().Locale), cell.Sheet)
                   .Decode(formula->Ptgs);
    } catch (const EFormatError&) {
        return errNA;
    }
    return formula->IsArray && formula->Cells.CellCount() > 1 ? "{=" + text + "}" : "=" + text;
}

bool DoIsFormula(const TValue& reference, const TCall& call) {
    return FormulaFilling(call, FirstCell(reference)).has_value();
}

int SheetCount(const TFormulaBook& book) {
    int count = 0;
    while (book.HasSheet(count))
        ++count;
    return count;
}

// A reference gives its sheet's number, a text the number of the sheet of that name.
TValue DoSheet(const TCall& call) {
    if (!call.Has(0))
        return call.Evaluator().Place().Sheet + 1;
    const TValue& argument = Checked(call[0]);
    // A value that is no reference names a sheet, a number as the text it is written as.
    if (!argument.IsReference()) {
        const TValue name = ValueAsString(argument, call.Conventions());
        const int sheet = name.IsText() ? call.Book().FindSheet(name.Text()) : -1;
        return sheet >= 0 ? TValue(sheet + 1) : TValue(errNA);
    }
    Require(argument.Areas().front().Link == OwnBook, errNA);
    return argument.Areas().front().Sheet + 1;
}

// The sheets that a reference spans; those of the workbook without one.
TValue DoSheets(const TCall& call) {
    if (!call.Has(0))
        return SheetCount(call.Book());
    const TValue& argument = Checked(call[0]);
    Require(argument.IsReference(), errValue);
    std::vector<int> sheets;
    for (const TSheetArea& area : argument.Areas())
        sheets.push_back(area.Sheet);
    std::ranges::sort(sheets);
    return int(std::ranges::unique(sheets).begin() - sheets.begin());
}

// The cells into which the array formula of a cell spills. A dynamic array that cannot spill has none.
TValue DoAnchorArray(const TValue& reference, const TCall& call) {
    const TSheetArea cell = FirstCell(reference);
    if (cell.Link != OwnBook || !call.Reader().Await(cell))
        return errRef;
    const std::optional<TFormulaCell> formula = call.Book().Formula(cell);
    if (!formula || !formula->IsArray)
        return errRef;
    const TValue anchor = call.Book().CellValue(cell);
    return formula->Spills && anchor.IsError() && anchor.Error() == errSpill ? TValue(errRef) : TValue(formula->Cells);
}

} // namespace

TRoutines LaterInformationRoutines() {
    return {
        {"IFS", DoIfs},
        {"SWITCH", DoSwitch},
        {"XOR", DoXor},
        {"IFNA", [](const TValue& value,
                    const TValue& other) { return Chosen(value.IsError() && value.Error() == errNA ? other : value); }},
        {"ISEVEN", IsEven},
        {"ISODD", [](double number) { return !IsEven(number); }},
        {"FORMULATEXT", DoFormulaText},
        {"ISFORMULA", DoIsFormula},
        {"SHEET", DoSheet},
        {"SHEETS", DoSheets},
        {"SINGLE", [](const TValue& value) { return Chosen(value); }},
        {"ANCHORARRAY", DoAnchorArray},
    };
}
