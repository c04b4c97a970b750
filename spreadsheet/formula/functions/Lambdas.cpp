#include "spreadsheet/formula/functions/Routines.h"

TRoutines LambdaRoutines() {
    return {
        // The evaluator calculates these two where they stand, since their names are not values. A call reaches
        // them here only when they are passed by name, as in MAP(A1:A2,_xleta.LET), which has no meaning.
        {"LAMBDA LET", [] { return TValue(errValue); }},
        {"ISOMITTED", [](const TValue& value) { return value.IsMissing(); }},
    };
}
