#include "spreadsheet/formula/evaluation/Program.h"

#include "spreadsheet/formula/tokens/FunctionTable.h"

TProgram::TProgram(TBytes ptgs, bool isArrayFormula) {
    for (TXLSIteratePtgs walk(ptgs); walk.Next();) {
        const TPtg& ptg = walk.CurrPtgs();
        if (ptg.Id == xptgSpace || ptg.Id == xptgParen || ptg.Id == xptgUplus)
            continue;
        const int index = int(Steps.size());
        int start = index;
        for (int operand = ptg.Operands - 1; operand >= 0; --operand) {
            if (start == 0)
                throw EFormatError("Missing operand in expression");
            TProgramStep& last = Steps[start - 1];
            last.Parent = index;
            last.OperandIndex = operand;
            start = last.Start;
        }
        Steps.append({ptg, start});
    }
    if (Steps.isEmpty() || Steps.back().Start != 0)
        throw EFormatError("Illegal ptgs");
    MarkArrayOperands(isArrayFormula);
}

int TProgram::Operand(int step, int index) const {
    int operand = step - 1;
    while (Steps[operand].OperandIndex != index)
        operand = Steps[operand].Start - 1;
    return operand;
}

void TProgram::MarkArrayOperands(bool isArrayFormula) {
    Steps.back().InArray = isArrayFormula;
    for (auto step = Steps.rbegin() + 1; step != Steps.rend(); ++step) {
        const TProgramStep& parent = Steps[step->Parent];
        step->InArray = parent.InArray;
        if (!step->InArray && parent.Ptg.IsFunction()) {
            const TXc12FuncData& function = TXLSExcelFuncNames::Get(parent.Ptg.Index);
            step->InArray = function.ArgType(step->OperandIndex) == TXLSExcelFuncArgType::Array;
        }
    }
}
