#pragma once

#include "spreadsheet/formula/tokens/Ptgs.h"

#include <QVarLengthArray>

/// A token with its place in the formula's tree.
struct TProgramStep {
    TPtg Ptg;
    /// The first step of the expression that this one completes.
    int Start = 0;
    /// The step that takes this one's value, and as which of its operands; -1 for the last step.
    int Parent = -1;
    int OperandIndex = 0;
    /// Ranges are worked through element by element here, rather than met with the formula's row or column.
    bool InArray = false;
    /// Set while running: the expression that starts here is not needed, and ends at that step.
    int SkipTo = -1;
};

/// A formula's tokens, unpacked and checked, without those that only matter for display.
class TProgram {
public:
    /// Throws EFormatError unless the tokens make exactly one expression.
    TProgram(TBytes ptgs, bool isArrayFormula);

    /// The step that completes an operand of another.
    int Operand(int step, int index) const;

    QVarLengthArray<TProgramStep, 12> Steps;

private:
    void MarkArrayOperands(bool isArrayFormula);
};
