#include "spreadsheet/formula/evaluation/Evaluator.h"

#include "base/Limits.h"
#include "spreadsheet/formula/evaluation/DataTable.h"
#include "spreadsheet/formula/evaluation/Operators.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/text/Encoder.h"
#include "spreadsheet/formula/tokens/FunctionTable.h"
#include "spreadsheet/model/CellRefs.h"

#include <QScopeGuard>

using TArgType = TXLSExcelFuncArgType;

namespace {

/// The array elements, or their worth in text, that one formula may make in all.
constexpr int64_t MaxSpending = 4 * MaxArraySize;
constexpr int CharactersPerElement = sizeof(TValue) / sizeof(QChar);
/// Reading a reference's text as a formula costs about as much as making this many elements.
constexpr int64_t ElementsPerFormulaText = 128;
/// A LAMBDA that calls itself goes no deeper than this.
constexpr int MaxLambdaDepth = 256;
/// A call of a LAMBDA costs about as much as making this many elements, besides what its calculation makes.
constexpr int64_t ElementsPerCall = 4;
/// A call made within a LAMBDA's calculation costs more: it may be one step of a recursion whose calls multiply.
constexpr int64_t ElementsPerInnerCall = 64;
/// What files put before the name of a function that is passed as a value, as in BYROW(A1:C3,SUM).
constexpr QStringView FunctionValueMark = u"_xleta.";

bool IsCallOf(const TPtg& ptg, int id) {
    return ptg.IsFunction() && ptg.Index == id;
}

/// A call of HSTACK or VSTACK, as in HSTACK(SUM,AVERAGE), that gives GROUPBY or PIVOTBY a row or a column of
/// functions, each of which they apply.
bool IsFunctionList(const TProgram& program, int step) {
    const TProgramStep& call = program.Steps[step];
    if (call.Parent < 0 || !(IsCallOf(call.Ptg, FuncId::HStack) || IsCallOf(call.Ptg, FuncId::VStack)))
        return false;
    const TPtg& user = program.Steps[call.Parent].Ptg;
    return (IsCallOf(user, FuncId::GroupBy) && call.OperandIndex == 2) ||
           (IsCallOf(user, FuncId::PivotBy) && call.OperandIndex == 3);
}

TValue FunctionList(std::span<const TValue> functions, bool down) {
    const int count = int(functions.size());
    TXLSArrayItem list(down ? 1 : count, down ? count : 1);
    for (int i = 0; i < count; ++i)
        list.At(down ? 0 : i, down ? i : 0) = functions[size_t(i)].IsLambda() ? functions[size_t(i)] : TValue(errValue);
    return list;
}

/// IF, CHOOSE and IFERROR: the first argument picks which other one is needed.
bool IsChoice(int id) {
    return id == FuncId::If || id == FuncId::Choose || id == FuncId::IfError;
}

TValue Convert(const TValue& value, TArgType type, const TTextConventions& conventions) {
    switch (type) {
    case TArgType::StrictNumber:
        return value.IsBoolean() ? errValue : ValueAsFloat(value, conventions);
    case TArgType::Number:
        return ValueAsFloat(value, conventions);
    case TArgType::Text:
        return ValueAsString(value, conventions);
    default:
        return ValueAsBoolean(value, conventions);
    }
}

TValue ArrayConstant(int columns, std::span<TValue> elements) {
    TXLSArrayItem array(columns, int(elements.size()) / std::max(columns, 1));
    std::ranges::transform(elements.first(array.Values().size()), array.Values().begin(),
                           [](const TValue& value) { return value.IsPlain() ? value : errValue; });
    return array;
}

/// An empty array as large as the largest of some operands, which stores the rows in which they can differ.
TXLSArrayItem ArraySpanning(std::span<const TValue> operands, std::span<const int> spread) {
    int width = 1;
    int height = 1;
    int storedRows = 1;
    for (const int i : spread) {
        const TXLSArrayItem& array = operands[i].Array();
        width = std::max(width, array.Width());
        height = std::max(height, array.Height());
    }
    for (const int i : spread) {
        const TXLSArrayItem& array = operands[i].Array();
        const bool endsEarly = array.Height() > 1 && array.Height() < height;
        storedRows = std::max(storedRows, endsEarly ? array.Height() + 1 : array.StoredRows());
    }
    return TXLSArrayItem::WithStoredRows(width, height, storedRows);
}

TValue CellResult(TValue value) {
    return value.IsEmpty() ? TValue(0) : std::move(value);
}

} // namespace

TValue TXLSFormulaEvaluator::Evaluate(TBytes ptgs) {
    TValue result = Interpret(ptgs, FPlace, false);
    if (!ReduceToOneValue(result, false))
        result = TXLSCellsSource(result, FReader).At(0, 0);
    return CellResult(std::move(result));
}

TXLSArrayItem TXLSFormulaEvaluator::EvaluateArray(TBytes ptgs, const TSheetArea& target, bool spills) {
    FTarget = target;
    TValue whole = EvaluateWhole(ptgs);
    if (whole.IsLambda())
        whole = errCalc;
    const TXLSCellsSource source(std::move(whole), FReader);
    if (spills)
        return Spilled(source, target);
    const TXLSArrayItem values =
        source.Part(0, 0, std::min(source.Width(), target.Width()), std::min(source.Height(), target.Height()))
            .ToArray();
    TXLSArrayItem results(target.Width(), target.Height());
    for (int row = 0; row < target.Height(); ++row) {
        for (int col = 0; col < target.Width(); ++col)
            results.At(col, row) = CellResult(values.Stretched(col, row));
    }
    return results;
}

// The cells are where the result spilled before. One that needs more of them than that, or would cover what another
// cell holds, fills none: its first cell says #SPILL!.
TXLSArrayItem TXLSFormulaEvaluator::Spilled(const TXLSCellsSource& source, const TSheetArea& target) const {
    TXLSArrayItem results(target.Width(), target.Height());
    const int width = source.Width();
    const int height = source.Height();
    bool fits = width <= target.Width() && height <= target.Height();
    for (int row = 0; row < height && fits; ++row) {
        for (int col = 0; col < width && fits; ++col)
            fits = (col == 0 && row == 0) || !Book().IsFilledBesides(target.Part(col, row), target);
    }
    if (!fits) {
        results.At(0, 0) = errSpill;
        return results;
    }
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col)
            results.At(col, row) = CellResult(source.At(col, row));
    }
    return results;
}

TValue TXLSFormulaEvaluator::EvaluateWhole(TBytes ptgs) {
    return Interpret(ptgs, FPlace, true);
}

TValue TXLSFormulaEvaluator::EvaluateDynamic(TBytes ptgs) {
    FTarget = TSheetArea::OfCell(FPlace.Sheet, FPlace.Col, FPlace.Row);
    TValue whole = EvaluateWhole(ptgs);
    return whole.IsLambda() ? TValue(errCalc) : whole;
}

void TXLSFormulaEvaluator::DebugEvaluate(TBytes ptgs, TFmlaDebugSteps& steps) {
    FDebug = &steps;
    Interpret(ptgs, FPlace, false);
    FDebug = nullptr;
}

TValue TXLSFormulaEvaluator::EvaluateIndirect(const QString& text, bool isA1) {
    // Most texts name cells of this sheet, "B7" or "A1:C9": those need no formula. An array of them can be as long as
    // a column, so every other text counts towards what one formula may spend.
    if (isA1) {
        const std::optional<TXLSCellArea> area = ParseAreaRef(text.toUpper());
        if (area && area->Col1 <= area->Col2 && area->Row1 <= area->Row2)
            return TSheetArea::Of(FPlace.Sheet, *area);
    }
    Spend(ElementsPerFormulaText);
    TXLSFormulaEncoder encoder(Book(), text, {}, FPlace.Sheet);
    if (!isA1)
        encoder.SetR1C1Mode(FPlace.Col, FPlace.Row);
    QByteArray ptgs;
    try {
        ptgs = encoder.Encode();
    } catch (const EFormulaSyntax&) {
        return errRef;
    }
    for (TXLSIteratePtgs walk(AsBytes(ptgs)); walk.Next();) {
        if (walk.CurrPtgs().IsFunction() || walk.CurrPtgs().Id == xptgUserFunc)
            return errRef;
    }
    const TValue value =
        ptgs.isEmpty() ? TValue() : Interpret(AsBytes(ptgs), {FPlace.Sheet, FPlace.Col, FPlace.Row}, false);
    return value.IsArea() ? value : errRef;
}

TValue TXLSFormulaEvaluator::EvaluateCopy(const TSheetArea& cell, int rows) {
    const std::optional<TFormulaCell> formula = Book().Formula(cell);
    if (!formula || FIsCopy)
        return FReader.Value(cell);
    TXLSFormulaEvaluator copy(FReader, {cell.Sheet, cell.Col1, cell.Row1 + rows, 0, rows}, FOnUserFunction);
    copy.FIsCopy = true;
    copy.StopsAtUnknownFunctions = StopsAtUnknownFunctions;
    return copy.Evaluate(formula->Ptgs);
}

TValue TXLSFormulaEvaluator::Interpret(TBytes ptgs, const TFormulaPlace& place, bool isArrayFormula) {
    TProgram program(ptgs, isArrayFormula);
    MarkUncalculatedOperands(program);
    const size_t outerBindings = FBindings.size();
    const auto unbind = qScopeGuard([&] { FBindings.resize(outerBindings); });
    TValueStack stack;
    for (int i = 0; i < program.Steps.size(); ++i) {
        const TProgramStep& step = program.Steps[i];
        if (step.SkipTo >= 0) {
            i = step.SkipTo;
            stack.emplace_back();
            continue;
        }
        const qsizetype rest = stack.size() - step.Ptg.Operands;
        const std::span<TValue> operands{stack.data() + rest, size_t(step.Ptg.Operands)};
        TValue result;
        try {
            result = IsCallOf(step.Ptg, FuncId::Lambda) ? MakeLambda(program, i, ptgs, place)
                     : IsCallOf(step.Ptg, FuncId::Let)  ? EndLet(program, i, operands)
                     : IsFunctionList(program, i)       ? FunctionList(operands, IsCallOf(step.Ptg, FuncId::VStack))
                                                        : RunStep(step, operands, place);
        } catch (const ECellError& failure) {
            result = failure.Error;
        }
        if (step.Parent >= 0 && step.OperandIndex == 0)
            SkipUnchosenArguments(program, step.Parent, result);
        if (step.Parent >= 0 && IsCallOf(program.Steps[step.Parent].Ptg, FuncId::Let))
            BindLetName(program, i, result);
        if (step.Parent >= 0 && result.IsError() && result.Error() == errName && step.Ptg.Id == xptgNameText)
            TakeFunctionByName(program, step.Parent, step.Ptg, result);
        if (FReader.IsSuspended() || (FDebug && !TakeDebugStep(step.Ptg, result)))
            return {};
        stack.resize(rest);
        stack.append(std::move(result));
    }
    return std::move(stack.back());
}

TValue TXLSFormulaEvaluator::RunStep(const TProgramStep& step, std::span<TValue> operands, const TFormulaPlace& place) {
    const TPtg& ptg = step.Ptg;
    switch (ptg.Id) {
    case xptgNum:
    case xptgInt:
        return ptg.Number;
    case xptgStr:
        return ptg.Text();
    case xptgBool:
        return ptg.Index != 0;
    case xptgErr:
        return ptg.Index >= int(errNull) && ptg.Index <= int(LastCellError) ? TXc12CellError(ptg.Index) : errNA;
    case xptgMissArg:
        return TValue::TMissing();
    case xptgArray:
        return ArrayConstant(ptg.Index, operands);
    case xptgName:
    case xptgNameText:
        if (const std::optional<QString> key = FBindings.empty() ? std::nullopt : ParameterName(ptg)) {
            if (const TValue* bound = FindBinding(*key))
                return *bound;
        }
        return EvaluateName(ptg);
    case xptgTableRef:
        return ResolveTableRef(Book(), ptg.TableRef(), place);
    case xptgTable:
        Require(FTarget.has_value(), errRef);
        return EvaluateDataTable(ptg, *FTarget, FReader, FOnUserFunction);
    case xptgFunc:
    case xptgFuncVar:
        return CallFunction(TXLSExcelFuncNames::Get(ptg.Index), operands, step.InArray);
    case xptgUserFunc:
        if (std::optional<TValue> result = CallByName(ptg.Text(), operands))
            return std::move(*result);
        return CallUserFunction(ptg.Text(), operands);
    case xptgIsect:
    case xptgUnion:
    case xptgRange:
        return OpArea(ptg.Id, operands[0], operands[1]);
    default:
        return operands.empty() ? ResolveReference(Book(), ptg.Ref, place) : RunOperator(step, operands);
    }
}

TValue TXLSFormulaEvaluator::RunOperator(const TProgramStep& step, std::span<TValue> operands) {
    const auto operation = [&](std::span<TValue> values) {
        for (TValue& value : values)
            ReduceToOneValue(value, false);
        return values.size() == 1 ? OpUnary(step.Ptg.Id, values[0], Book().Conventions())
                                  : OpBinary(step.Ptg.Id, values[0], values[1], Book().Conventions());
    };
    QVarLengthArray<int, 2> spread;
    for (int i = 0; i < int(operands.size()); ++i) {
        if (!ReduceToOneValue(operands[i], step.InArray))
            spread.append(i);
    }
    return spread.isEmpty() ? operation(operands) : ApplyToElements(operands, spread, operation);
}

TValue TXLSFormulaEvaluator::EvaluateName(const TPtg& ptg) {
    const int index = ResolveName(Book(), ptg, FPlace);
    const std::optional<TNameDefinition> name = Book().Name(index);
    if (!name) {
        if (ptg.Id == xptgNameText && ptg.Ref.Link == OwnBook &&
            ptg.Text().startsWith(FunctionValueMark, Qt::CaseInsensitive)) {
            const TXc12FuncData* function = TXLSExcelFuncNames::Find(ptg.Text().mid(FunctionValueMark.size()));
            return function ? TValue(std::make_shared<const TLambda>(TLambda{.FunctionId = function->Id})) : errName;
        }
        return ResolveOtherName(Book(), ptg, FPlace);
    }
    return EvaluateDefinedName(index, *name);
}

// A name means the same wherever it is used, so it sees none of the names of LET and LAMBDA around it.
TValue TXLSFormulaEvaluator::EvaluateDefinedName(int index, const TNameDefinition& name) {
    const auto [known, isNew] = FNames.try_emplace(index, errName);
    if (isNew && !name.Ptgs.empty() && FNameDepth < Limits::MaxNesting) {
        TBindings outer = std::exchange(FBindings, {});
        ++FNameDepth;
        const auto restore = qScopeGuard([&] {
            --FNameDepth;
            FBindings = std::move(outer);
        });
        known->second = Interpret(name.Ptgs, FPlace.ForName(), true);
    }
    return known->second;
}

TValue TXLSFormulaEvaluator::CallFunction(const TXc12FuncData& function, std::span<TValue> arguments, bool inArray) {
    FVolatile |= FuncId::MarksVolatile(function.Id);
    const int count = int(arguments.size());
    if (count < function.Min || count > function.Max)
        return errValue;
    if (function.Id == FuncId::Single) {
        // "@" intersects even where the formula works on whole arrays; of an array it takes the first element.
        if (arguments[0].IsArray())
            arguments[0] = TValue(arguments[0].Array().At(0, 0));
        ReduceToOneValue(arguments[0], false);
    }
    QVarLengthArray<int, 8> spread;
    for (int i = 0; i < count; ++i) {
        TValue& argument = arguments[i];
        const TArgType type = function.ArgType(i);
        if (argument.IsLambda() && !FuncId::TakesLambda(function.Id) && !IsChoice(function.Id))
            argument = errCalc;
        const bool isChosenPerElement = IsChoice(function.Id) && !spread.isEmpty();
        if ((type != TArgType::Whole && type != TArgType::Array) || isChosenPerElement) {
            if (!ReduceToOneValue(argument, inArray))
                spread.append(i);
        } else if (type == TArgType::Whole && argument.IsArray() && argument.Array().HoldsReferences) {
            spread.append(i);
        }
    }
    if (!spread.isEmpty())
        return ApplyToElements(arguments, spread,
                               [&](std::span<TValue> values) { return CallOnce(function, values, inArray); });
    TValue result = CallOnce(function, arguments, inArray);
    if (result.IsArray() && !IsChoice(function.Id))
        Spend(int64_t(result.Array().Values().size()));
    return result;
}

TValue TXLSFormulaEvaluator::CallOnce(const TXc12FuncData& function, std::span<TValue> arguments, bool inArray) {
    const TRoutine* routine = FindRoutine(function.Id);
    if (!routine && StopsAtUnknownFunctions)
        throw EUnknownFunction();
    for (int i = 0; i < int(arguments.size()); ++i) {
        TValue& argument = arguments[i];
        const TArgType type = function.ArgType(i);
        if (type == TArgType::Whole || type == TArgType::Array)
            continue;
        ReduceToOneValue(argument, false);
        if (type == TArgType::StrictNumber && argument.IsMissing() && i < function.Min)
            return errNA;
        if (type == TArgType::Value || argument.IsMissing())
            continue;
        argument = Convert(argument, type, Book().Conventions());
        if (argument.IsError())
            return argument;
    }
    if (!routine)
        return errNA;
    try {
        return routine->Run(TCall(*this, arguments, inArray));
    } catch (const ECellError& failure) {
        return failure.Error;
    }
}

// A name that nobody answers is not a function, as far as this workbook knows. One that files mark as a function of
// a compiled add-in was calculated by that add-in, whose result stands until the workbook is recalculated.
TValue TXLSFormulaEvaluator::CallUserFunction(const QString& name, std::span<const TValue> arguments) {
    if (!FOnUserFunction && StopsAtUnknownFunctions && name.startsWith(u"_xll.", Qt::CaseInsensitive))
        throw EUnknownFunction();
    if (!FOnUserFunction)
        return errName;
    TXLSUserFuncData data(arguments, FReader);
    FOnUserFunction(name, data);
    return data.Result;
}

// What a choice does not need is not calculated, so a cell that is only mentioned there makes no circle.
void TXLSFormulaEvaluator::SkipUnchosenArguments(TProgram& program, int step, TValue& first) {
    const TPtg& call = program.Steps[step].Ptg;
    if (!call.IsFunction() || !IsChoice(call.Index) || !ReduceToOneValue(first, program.Steps[step].InArray))
        return;
    double chosen = first.IsError() && call.Index == FuncId::IfError;
    if (call.Index != FuncId::IfError) {
        const TValue key = (call.Index == FuncId::If ? ValueAsBoolean : ValueAsFloat)(first, Book().Conventions());
        chosen = key.IsBoolean() ? 2 - key.Boolean() : key.IsNumber() ? std::trunc(key.Number()) : 0;
    }
    for (int last = step - 1; program.Steps[last].OperandIndex > 0; last = program.Steps[last].Start - 1) {
        if (program.Steps[last].OperandIndex != chosen)
            program.Steps[program.Steps[last].Start].SkipTo = last;
    }
}

// False for what has to be worked through element by element.
bool TXLSFormulaEvaluator::ReduceToOneValue(TValue& value, bool inArray) {
    if (value.IsPlain())
        return true;
    if (value.IsLambda()) {
        value = errCalc;
        return true;
    }
    if (value.IsArray() || (inArray && value.IsArea() && !value.Area().IsCell()))
        return false;
    const std::optional<TSheetArea> cell = value.IsArea() ? IntersectArea(value.Area(), FPlace) : std::nullopt;
    value = cell ? FReader.Value(*cell) : errValue;
    return true;
}

TValue TXLSFormulaEvaluator::ApplyToElements(std::span<TValue> operands, std::span<const int> spread,
                                             const TOperation& operation) {
    for (const int i : spread) {
        if (operands[i].IsArea()) {
            operands[i] = TXLSCellsSource(operands[i], FReader).ToArray();
            Spend(int64_t(operands[i].Array().Values().size()));
        }
    }
    TXLSArrayItem results = ArraySpanning(operands, spread);
    Spend(int64_t(results.Values().size()));
    // Each call may read the whole of the arrays that are not taken element by element, as LARGE reads its list.
    int64_t wholeSpending = 0;
    for (int i = 0; i < int(operands.size()); ++i)
        if (operands[i].IsArray() && std::ranges::find(spread, i) == spread.end())
            wholeSpending += int64_t(operands[i].Array().Values().size());
    std::vector<TValue> values(operands.begin(), operands.end());
    const auto isLikeRowAbove = [&](int row) {
        return row > 0 && std::ranges::all_of(spread, [&](int i) {
                   const TXLSArrayItem& array = operands[i].Array();
                   return array.StretchedRow(row) == array.StretchedRow(row - 1);
               });
    };
    const int width = results.Width();
    int64_t rowSpending = 0;
    for (int row = 0; row < results.StoredRows() && !FReader.IsSuspended(); ++row) {
        // A row past the end of some operands gives what the one above gave, however wide it is.
        if (isLikeRowAbove(row)) {
            const std::span<TValue> above = results.Values().subspan(size_t(row - 1) * width, width);
            std::ranges::copy(above, above.end());
            Spend(rowSpending);
            continue;
        }
        rowSpending = 0;
        for (int col = 0; col < width; ++col) {
            for (const int i : spread)
                values[i] = operands[i].Array().Stretched(col, row);
            Spend(wholeSpending);
            TValue result = operation(values);
            // An array that one call made costs its making, though only its first element is kept.
            if (result.IsArray())
                Spend(int64_t(result.Array().Values().size()));
            if (result.IsArray() || result.Type() == xfvtAreaList)
                result = TXLSCellsSource(result, FReader).At(0, 0);
            else if (result.IsLambda())
                result = errCalc;
            const int64_t textSpending = result.IsText() ? result.Text().size() / CharactersPerElement : 0;
            rowSpending += textSpending;
            Spend(textSpending);
            results.HoldsReferences |= result.IsArea();
            results.At(col, row) = std::move(result);
        }
    }
    return results;
}

void TXLSFormulaEvaluator::Spend(int64_t elements) {
    FSpent += elements;
    Require(FSpent <= MaxSpending);
}

bool TXLSFormulaEvaluator::TakeDebugStep(const TPtg& ptg, const TValue& result) {
    // The steps of names and of LAMBDAs are not the formula's own.
    if (FNameDepth > 0 || FLambdaDepth > 0)
        return true;
    FDebug->CurrPtgsOffs = ptg.Offset;
    FDebug->CurrPtgs = ptg.Offset + ptg.Size;
    if (FDebug->CollectFormulas && (ptg.IsFunction() || ptg.Id == xptgUserFunc))
        FDebug->FmlaItems.push_back({FDebug->Steps, ptg.Offset, result});
    return --FDebug->Steps > 0;
}

void TXLSFormulaEvaluator::MarkUncalculatedOperands(TProgram& program) {
    for (int step = 0; step < program.Steps.size(); ++step) {
        const TPtg& call = program.Steps[step].Ptg;
        const bool isLambda = IsCallOf(call, FuncId::Lambda);
        if (!isLambda && !IsCallOf(call, FuncId::Let))
            continue;
        for (int operand = 0; operand < call.Operands; ++operand) {
            const int last = program.Operand(step, operand);
            TProgramStep& first = program.Steps[program.Steps[last].Start];
            const bool isName = first.Ptg.Id == xptgName || first.Ptg.Id == xptgNameText;
            const bool isParameter = operand < call.Operands - 1 && (isLambda || operand % 2 == 0);
            if ((isLambda && operand == call.Operands - 1) ||
                (isParameter && isName && program.Steps[last].Start == last))
                first.SkipTo = last;
        }
    }
}

std::optional<QString> TXLSFormulaEvaluator::ParameterName(const TPtg& ptg) const {
    if (ptg.Id == xptgNameText && ptg.Ref.Link == OwnBook && ptg.Ref.Sheet1 == OwnSheet)
        return ParameterKey(ptg.Text());
    if (ptg.Id != xptgName)
        return std::nullopt;
    const std::optional<TNameDefinition> name = Book().Name(ptg.Index);
    return name ? std::optional(ParameterKey(name->Text)) : std::nullopt;
}

const TValue* TXLSFormulaEvaluator::FindBinding(const QString& key) const {
    for (auto binding = FBindings.rbegin(); binding != FBindings.rend(); ++binding) {
        if (binding->first == key)
            return &binding->second;
    }
    return nullptr;
}

// Each value of LET is named as soon as it is known, so that the values after it and the calculation can use it.
void TXLSFormulaEvaluator::BindLetName(const TProgram& program, int step, const TValue& value) {
    const TProgramStep& operand = program.Steps[step];
    const int count = program.Steps[operand.Parent].Ptg.Operands;
    if (operand.OperandIndex % 2 == 0 || operand.OperandIndex == count - 1)
        return;
    const int name = program.Operand(operand.Parent, operand.OperandIndex - 1);
    const std::optional<QString> key =
        program.Steps[name].Start == name ? ParameterName(program.Steps[name].Ptg) : std::nullopt;
    FBindings.emplace_back(key.value_or(QString()), value);
}

TValue TXLSFormulaEvaluator::EndLet(const TProgram& program, int step, std::span<TValue> operands) {
    const int count = int(operands.size());
    FBindings.resize(FBindings.size() - std::min<size_t>((count - 1) / 2, FBindings.size()));
    Require(count >= 3 && count % 2 == 1, errValue);
    for (int operand = 0; operand < count - 1; operand += 2) {
        const int name = program.Operand(step, operand);
        Require(program.Steps[name].Start == name && ParameterName(program.Steps[name].Ptg), errValue);
    }
    return std::move(operands.back());
}

TValue TXLSFormulaEvaluator::MakeLambda(const TProgram& program, int step, TBytes ptgs,
                                        const TFormulaPlace& place) const {
    const int count = program.Steps[step].Ptg.Operands;
    Require(count >= 1, errValue);
    auto lambda = std::make_shared<TLambda>();
    for (int operand = 0; operand < count - 1; ++operand) {
        const int name = program.Operand(step, operand);
        const std::optional<QString> key =
            program.Steps[name].Start == name ? ParameterName(program.Steps[name].Ptg) : std::nullopt;
        Require(key && !lambda->Parameters.contains(*key), errValue);
        lambda->Parameters << *key;
    }
    const int body = program.Operand(step, count - 1);
    const int begin = program.Steps[program.Steps[body].Start].Ptg.Offset;
    const TPtg& last = program.Steps[body].Ptg;
    const TBytes tokens = ptgs.subspan(begin, last.Offset + last.Size - begin);
    lambda->Body = QByteArray(reinterpret_cast<const char*>(tokens.data()), qsizetype(tokens.size()));
    lambda->Place = place;
    lambda->Bindings = FBindings;
    return std::shared_ptr<const TLambda>(std::move(lambda));
}

TValue TXLSFormulaEvaluator::CallLambda(const TLambda& lambda, std::span<const TValue> arguments) {
    if (lambda.FunctionId >= 0) {
        std::vector<TValue> values(arguments.begin(), arguments.end());
        return CallFunction(TXLSExcelFuncNames::Get(lambda.FunctionId), values, true);
    }
    Require(arguments.size() <= size_t(lambda.Parameters.size()), errValue);
    Require(FLambdaDepth < MaxLambdaDepth);
    Spend(FLambdaDepth > 0 ? ElementsPerInnerCall : ElementsPerCall);
    TBindings outer = std::exchange(FBindings, lambda.Bindings);
    for (int i = 0; i < lambda.Parameters.size(); ++i)
        FBindings.emplace_back(lambda.Parameters[i], size_t(i) < arguments.size() ? arguments[i] : TValue::TMissing());
    ++FLambdaDepth;
    const auto restore = qScopeGuard([&] {
        --FLambdaDepth;
        FBindings = std::move(outer);
    });
    return Interpret(AsBytes(lambda.Body), lambda.Place, true);
}

std::optional<TValue> TXLSFormulaEvaluator::CallByName(const QString& name, std::span<TValue> operands) {
    TValue called;
    std::span<TValue> arguments = operands;
    if (name.isEmpty()) {
        // The call of what comes before the parentheses, as in LAMBDA(x,x+1)(2).
        Require(!operands.empty(), errValue);
        called = operands[0];
        arguments = operands.subspan(1);
        Checked(called);
    } else if (const TValue* bound = FBindings.empty() ? nullptr : FindBinding(ParameterKey(name))) {
        called = *bound;
    } else if (const int index = Book().FindName(name, FPlace.Sheet); index >= 0) {
        called = EvaluateDefinedName(index, *Book().Name(index));
        if (!called.IsLambda())
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    Require(called.IsLambda(), errValue);
    return CallLambda(called.Lambda(), arguments);
}

// A function that takes a LAMBDA may be given a worksheet function by its bare name, as in BYROW(A1:C3,SUM).
void TXLSFormulaEvaluator::TakeFunctionByName(const TProgram& program, int call, const TPtg& name,
                                              TValue& value) const {
    const TPtg& user = program.Steps[call].Ptg;
    const bool takesFunctions = (user.IsFunction() && FuncId::TakesLambda(user.Index)) || IsFunctionList(program, call);
    if (!takesFunctions || name.Ref.Link != OwnBook || name.Ref.Sheet1 != OwnSheet)
        return;
    if (const TXc12FuncData* function = TXLSExcelFuncNames::Find(name.Text()))
        value = std::make_shared<const TLambda>(TLambda{.FunctionId = function->Id});
}
