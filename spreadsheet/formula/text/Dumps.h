#pragma once

#include "spreadsheet/formula/FormulaBook.h"
#include "spreadsheet/formula/text/FormulaSyntax.h"

// Formulas as their parts, for finding faults.

/// A line for each token of a text: its kind in brackets, then its value. Throws EFormulaSyntax.
QStringList DumpTokens(QStringView formula, const TFormulaSyntax& syntax = {});

/// Encoded tokens in the order in which they are run. Throws EFormatError.
QStringList DumpPtgs(const TFormulaBook& book, TBytes ptgs);
