#pragma once

#include "spreadsheet/formula/evaluation/Lambda.h"
#include "spreadsheet/formula/evaluation/Program.h"
#include "spreadsheet/formula/evaluation/References.h"
#include "spreadsheet/formula/evaluation/UserFunction.h"

#include <map>

struct TXc12FuncData;

/// The result of one function call, met while stepping through a formula.
struct TFmlaDebugFmlaItem {
    int Step = 0;
    int PtgsOffset = 0;
    TValue Result;
};

/// Asks for the first steps of an evaluation only, and takes what they gave.
struct TFmlaDebugSteps {
    int Steps = 0;
    /// Whether FmlaItems is filled.
    bool CollectFormulas = false;

    /// The offsets of the last token that was run and of the one after it.
    int CurrPtgsOffs = -1;
    int CurrPtgs = -1;
    std::vector<TFmlaDebugFmlaItem> FmlaItems;
};

/// Calculates one formula for one cell. It reads other cells through its reader and never changes any.
class TXLSFormulaEvaluator {
public:
    TXLSFormulaEvaluator(TCellReader& reader, const TFormulaPlace& place, const TUserFunctionEvent& onUserFunction)
        : FReader(reader), FPlace(place), FOnUserFunction(onUserFunction) {}

    /// These throw EFormatError on damaged tokens. A cell's formula yields a plain value that is not empty.
    TValue Evaluate(TBytes ptgs);
    /// An array formula or a data table yields one such value for each cell of its target. A dynamic array (`spills`)
    /// leaves empty what its result does not reach.
    TXLSArrayItem EvaluateArray(TBytes ptgs, const TSheetArea& target, bool spills = false);
    /// Whatever the tokens yield when calculated as an array formula: a reference stays one.
    TValue EvaluateWhole(TBytes ptgs);
    /// What a dynamic array spills, from its first cell on. A LAMBDA that is not called is #CALC!.
    TValue EvaluateDynamic(TBytes ptgs);
    void DebugEvaluate(TBytes ptgs, TFmlaDebugSteps& steps);

    /// A function has been called whose result need not be the stored one.
    bool Volatile() const { return FVolatile; }

    /// Thrown instead of #N/A, where StopsAtUnknownFunctions is set, by the call of a function that has no routine
    /// here, which needs a service outside the workbook, or of a compiled add-in's function that nobody answers.
    struct EUnknownFunction {};
    bool StopsAtUnknownFunctions = false;

    // For the functions.
    TCellReader& Reader() const { return FReader; }
    const TFormulaBook& Book() const { return FReader.Book(); }
    const TFormulaPlace& Place() const { return FPlace; }
    /// The cells of the array formula, or the formula's own cell.
    TSheetArea Target() const { return FTarget.value_or(TSheetArea::OfCell(FPlace.Sheet, FPlace.Col, FPlace.Row)); }
    /// The reference that a text spells or names, or #REF!.
    TValue EvaluateIndirect(const QString& text, bool isA1);
    /// What another cell would hold if it were copied that many rows down.
    TValue EvaluateCopy(const TSheetArea& cell, int rows);
    /// Counts work, in array elements or their worth, towards what one formula may spend; #NUM! past it.
    void Spend(int64_t elements);
    /// Calls a LAMBDA with values for its first parameters; those that are not given are left out.
    TValue CallLambda(const TLambda& lambda, std::span<const TValue> arguments);

private:
    using TValueStack = QVarLengthArray<TValue, 12>;
    using TOperation = std::function<TValue(std::span<TValue>)>;

    TValue Interpret(TBytes ptgs, const TFormulaPlace& place, bool isArrayFormula);
    TXLSArrayItem Spilled(const TXLSCellsSource& source, const TSheetArea& target) const;
    TValue RunStep(const TProgramStep& step, std::span<TValue> operands, const TFormulaPlace& place);
    TValue RunOperator(const TProgramStep& step, std::span<TValue> operands);
    TValue EvaluateName(const TPtg& ptg);
    TValue CallFunction(const TXc12FuncData& function, std::span<TValue> arguments, bool inArray);
    TValue CallOnce(const TXc12FuncData& function, std::span<TValue> arguments, bool inArray);
    TValue CallUserFunction(const QString& name, std::span<const TValue> arguments);
    void SkipUnchosenArguments(TProgram& program, int step, TValue& first);
    bool ReduceToOneValue(TValue& value, bool inArray);
    TValue ApplyToElements(std::span<TValue> operands, std::span<const int> spread, const TOperation& operation);
    bool TakeDebugStep(const TPtg& ptg, const TValue& result);
    TValue EvaluateDefinedName(int index, const TNameDefinition& name);

    // LET and LAMBDA: their names are not calculated, nor is a LAMBDA's calculation until it is called.
    static void MarkUncalculatedOperands(TProgram& program);
    std::optional<QString> ParameterName(const TPtg& ptg) const;
    const TValue* FindBinding(const QString& key) const;
    void BindLetName(const TProgram& program, int step, const TValue& value);
    TValue EndLet(const TProgram& program, int step, std::span<TValue> operands);
    TValue MakeLambda(const TProgram& program, int step, TBytes ptgs, const TFormulaPlace& place) const;
    /// A call of a LAMBDA that a name or the first operand gives; nothing for a name that holds none.
    std::optional<TValue> CallByName(const QString& name, std::span<TValue> operands);
    void TakeFunctionByName(const TProgram& program, int call, const TPtg& name, TValue& value) const;

    TCellReader& FReader;
    TFormulaPlace FPlace;
    const TUserFunctionEvent& FOnUserFunction;
    std::optional<TSheetArea> FTarget;
    /// Each name is worked out once. One that is met again on the way finds #NAME? here.
    std::map<int, TValue> FNames;
    int FNameDepth = 0;
    TBindings FBindings;
    int FLambdaDepth = 0;
    bool FIsCopy = false;
    bool FVolatile = false;
    int64_t FSpent = 0;
    TFmlaDebugSteps* FDebug = nullptr;
};
