#pragma once

#include "spreadsheet/formula/FormulaBook.h"
#include "spreadsheet/formula/text/FormulaSyntax.h"

/// Turns tokens back into text, without the "=". Encoding that text gives the same tokens.
class TXLSFormulaDecoder {
public:
    /// `sheet` holds the formula; it is -1 for a name of the whole workbook.
    TXLSFormulaDecoder(const TFormulaBook& book, const TFormulaSyntax& syntax, int sheet)
        : FBook(book), FSyntax(syntax), FSheet(sheet) {}

    /// Throws EFormatError on a damaged sequence.
    QString Decode(TBytes ptgs) const;

private:
    QString TokenText(const TPtg& ptg, const QStringList& operands, const QString& blanks) const;
    QString OperandText(const TPtg& ptg, const QStringList& operands) const;
    QString ArrayText(int columns, const QStringList& elements) const;
    QString NameText(int index) const;
    QString ReferenceText(const TPtgRef& ref) const;
    QString PrefixText(const TPtgRef& ref) const;
    QString TableRefText(const TPtgTableRef& ref) const;
    QString DataTableText(const TPtg& ptg) const;

    const TFormulaBook& FBook;
    TFormulaSyntax FSyntax;
    int FSheet;
};
