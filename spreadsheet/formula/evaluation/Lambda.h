#pragma once

#include "spreadsheet/formula/evaluation/References.h"

/// The values that the names of LET and of a LAMBDA's parameters stand for, the innermost last.
using TBindings = std::vector<std::pair<QString, TValue>>;

/// A function that a formula made with LAMBDA, or a worksheet function passed by its name.
struct TLambda {
    /// The tokens of the calculation, and the names of the parameters as ParameterKey gives them.
    QByteArray Body;
    QStringList Parameters;
    /// Where it was made, and what the names meant there.
    TFormulaPlace Place;
    TBindings Bindings;
    /// The worksheet function that it stands for, or -1.
    int FunctionId = -1;
};

/// A name of LET or of a parameter, as it is compared: without the mark that files put before it, in lower case.
QString ParameterKey(QStringView name);
