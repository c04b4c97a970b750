#pragma once

#include "spreadsheet/formula/FormulaBook.h"

/// Where a formula's tokens are read from.
struct TFormulaPlace {
    int Sheet = 0;
    int Col = 0;
    int Row = 0;
    /// What is added to relative references, around the edges of the sheet. A name is written as if for A1, and a
    /// conditional format for its first cell; the formula of a cell has no shift.
    int ColShift = 0;
    int RowShift = 0;

    TFormulaPlace ForName() const { return {Sheet, Col, Row, Col, Row}; }
};

/// The cells that a reference token stands for, or #REF!.
TValue ResolveReference(const TFormulaBook& book, const TPtgRef& ref, const TFormulaPlace& place);

/// The cells that a structured reference stands for, or an error.
TValue ResolveTableRef(const TFormulaBook& book, const TPtgTableRef& ref, const TFormulaPlace& place);

/// The position of the defined name of this workbook that a Name or NameText token means, or -1.
int ResolveName(const TFormulaBook& book, const TPtg& ptg, const TFormulaPlace& place);

/// The cells of a table or of another workbook's name that a NameText token means, or an error.
TValue ResolveOtherName(const TFormulaBook& book, const TPtg& ptg, const TFormulaPlace& place);

/// The cell of an area that lies in the formula's row or column, or nothing.
std::optional<TSheetArea> IntersectArea(const TSheetArea& area, const TFormulaPlace& place);
