#include "spreadsheet/formula/evaluation/Evaluator.h"

#include "base/Limits.h"
#include "spreadsheet/formula/evaluation/DataTable.h"
#include "spreadsheet/formula/evaluation/Operators.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/text/Encoder.h"
#include "spreadsheet/formula/tokens/FunctionTable.h"
#include "spreadsheet/model/CellRefs.h"
#include "spreadsheet/model/Lookup.h"

using TArgType = TXLSExcelFuncArgType;

namespace {

/// The array elements, or their worth in text, that one formula may make in all.
constexpr int64_t MaxSpending = 4 * MaxArraySize;
constexpr int CharactersPerElement = sizeof(TValue) / sizeof(QChar);
/// Reading a reference's text as a formula costs about as much as making this many elements.
constexpr int64_t ElementsPerFormulaText = 128;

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
    const TXLSCellsSource source(EvaluateWhole(ptgs), FReader);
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
    TValueStack stack;
    for (int i = 0; i < program.Steps.size(); ++i) {
        const TProgramStep& step = program.Steps[i];
        if (step.SkipTo >= 0) {
            i = step.SkipTo;
            stack.emplace_back();
            continue;
        }
        const qsizetype rest = stack.size() - step.Ptg.Operands;
        TValue result;
        try {
            result = RunStep(step, {stack.data() + rest, size_t(step.Ptg.Operands)}, place);
        } catch (const ECellError& failure) {
            result = failure.Error;
        }
        if (step.Parent >= 0 && step.OperandIndex == 0)
            SkipUnchosenArguments(program, step.Parent, result);
        if (step.Parent >= 0)
            BindName(program, i, result);
        if (step.Ptg.IsFunction() && step.Ptg.Index == FuncId::Let)
            while (!FBoundNames.empty() && FBoundNames.back().Call == std::pair<const TProgram*, int>(&program, i))
                FBoundNames.pop_back();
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

// LET gives each name the value that follows it, for the arguments after that value.
void TXLSFormulaEvaluator::BindName(const TProgram& program, int step, const TValue& value) {
    const TProgramStep& call = program.Steps[program.Steps[step].Parent];
    const int operand = program.Steps[step].OperandIndex;
    if (!call.Ptg.IsFunction() || call.Ptg.Index != FuncId::Let || operand % 2 == 0 || operand + 1 >= call.Ptg.Operands)
        return;
    const TPtg& name = program.Steps[program.Operand(program.Steps[step].Parent, operand - 1)].Ptg;
    if (name.Id == xptgNameText && name.Ref.Link == OwnBook && FBoundNames.size() < size_t(Limits::MaxNesting))
        FBoundNames.push_back({name.Text(), value, {&program, program.Steps[step].Parent}});
}

TValue TXLSFormulaEvaluator::EvaluateName(const TPtg& ptg) {
    if (ptg.Id == xptgNameText && ptg.Ref.Link == OwnBook) {
        const auto bound = std::find_if(FBoundNames.rbegin(), FBoundNames.rend(),
                                        [&](const TBoundName& name) { return SameText(name.Name, ptg.Text()); });
        if (bound != FBoundNames.rend())
            return bound->Value;
    }
    const int index = ResolveName(Book(), ptg, FPlace);
    const std::optional<TNameDefinition> name = Book().Name(index);
    if (!name)
        return ResolveOtherName(Book(), ptg, FPlace);
    const auto [known, isNew] = FNames.try_emplace(index, errName);
    if (isNew && !name->Ptgs.empty() && FNameDepth < Limits::MaxNesting) {
        ++FNameDepth;
        known->second = Interpret(name->Ptgs, FPlace.ForName(), true);
        --FNameDepth;
    }
    return known->second;
}

TValue TXLSFormulaEvaluator::CallFunction(const TXc12FuncData& function, std::span<TValue> arguments, bool inArray) {
    FVolatile |= FuncId::MarksVolatile(function.Id);
    const int count = int(arguments.size());
    if (count < function.Min || count > function.Max)
        return errValue;
    QVarLengthArray<int, 8> spread;
    for (int i = 0; i < count; ++i) {
        TValue& argument = arguments[i];
        const TArgType type = function.ArgType(i);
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
    if (std::optional<TValue> result = CallLambda(name, arguments))
        return *result;
    if (!FOnUserFunction && StopsAtUnknownFunctions && name.startsWith(u"_xll.", Qt::CaseInsensitive))
        throw EUnknownFunction();
    if (!FOnUserFunction)
        return errName;
    TXLSUserFuncData data(arguments, FReader);
    FOnUserFunction(name, data);
    return data.Result;
}

// A defined name whose formula is a LAMBDA is a function: its parameters take the arguments, missing ones left
// empty, and its last operand is calculated with them.
std::optional<TValue> TXLSFormulaEvaluator::CallLambda(const QString& name, std::span<const TValue> arguments) {
    const std::optional<TNameDefinition> definition = Book().Name(Book().FindName(name, FPlace.Sheet));
    if (!definition || definition->Ptgs.empty())
        return std::nullopt;
    std::optional<TProgram> program;
    try {
        program.emplace(definition->Ptgs, false);
    } catch (const EFormatError&) {
        return std::nullopt;
    }
    const int call = int(program->Steps.size()) - 1;
    const TPtg& lambda = program->Steps[call].Ptg;
    if (!lambda.IsFunction() || lambda.Index != FuncId::Lambda)
        return std::nullopt;
    const int parameters = lambda.Operands - 1;
    if (int(arguments.size()) > parameters || FNameDepth >= Limits::MaxNesting)
        return errValue;
    // Calls that call themselves more than once can multiply without end.
    Spend(ElementsPerFormulaText);
    const std::pair<const TProgram*, int> owner(&*program, call);
    for (int i = 0; i < parameters; ++i) {
        const TPtg& parameter = program->Steps[program->Operand(call, i)].Ptg;
        if (parameter.Id != xptgNameText) {
            std::erase_if(FBoundNames, [&](const TBoundName& bound) { return bound.Call == owner; });
            return errValue;
        }
        const TValue argument = i < int(arguments.size()) ? arguments[i] : TValue(TValue::TMissing());
        FBoundNames.push_back({parameter.Text(), argument, owner});
    }
    const TProgramStep& body = program->Steps[program->Steps[program->Operand(call, parameters)].Start];
    const size_t begin = size_t(body.Ptg.Offset);
    ++FNameDepth;
    TValue result = Interpret(definition->Ptgs.subspan(begin, size_t(lambda.Offset) - begin), FPlace.ForName(), true);
    --FNameDepth;
    std::erase_if(FBoundNames, [&](const TBoundName& bound) { return bound.Call == owner; });
    return result;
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
            TValue result = operation(values);
            if (result.IsArray() || result.Type() == xfvtAreaList)
                result = TXLSCellsSource(result, FReader).At(0, 0);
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
    if (FNameDepth > 0)
        return true;
    FDebug->CurrPtgsOffs = ptg.Offset;
    FDebug->CurrPtgs = ptg.Offset + ptg.Size;
    if (FDebug->CollectFormulas && (ptg.IsFunction() || ptg.Id == xptgUserFunc))
        FDebug->FmlaItems.push_back({FDebug->Steps, ptg.Offset, result});
    return --FDebug->Steps > 0;
}
