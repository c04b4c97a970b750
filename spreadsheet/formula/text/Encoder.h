#pragma once

#include "spreadsheet/formula/FormulaBook.h"
#include "spreadsheet/formula/text/Tokenizer.h"

class TFmlaDebugItems;

/// Turns formula text into tokens: orders it by precedence and looks up its functions, sheets and names.
class TXLSFormulaEncoder {
public:
    /// `sheet` holds the formula and decides which local names it sees; it is -1 for a name of the whole workbook.
    TXLSFormulaEncoder(const TFormulaBook& book, QStringView formula, const TFormulaSyntax& syntax, int sheet)
        : FBook(book), FFormula(formula), FTokenizer(formula, syntax), FSheet(sheet) {}

    void SetR1C1Mode(int col, int row) { FTokenizer.SetR1C1Mode(col, row); }

    /// Records where in the text each operand and call stands, as far as the text can be read.
    void SetDebugItems(TFmlaDebugItems* items) { FDebugItems = items; }

    /// Unknown tables and table columns are faults. Without this they are looked up when the formula is calculated,
    /// since a file may define them later.
    void CheckTables() { FChecksTables = true; }

    /// Empty for a text of blanks. Throws EFormulaSyntax.
    QByteArray Encode();

private:
    void Advance();
    int InfixPrecedence(bool allowUnion) const;
    bool ParseExpression(int minPrecedence, bool allowUnion);
    bool ParseInfix(int precedence, bool leftIsReference, bool allowUnion);
    bool ParseOperand(bool allowUnion);
    bool ParseParentheses();
    void ParseCall();
    void ParseCallOfValue();
    void ParseArray();
    void ParseArrayElement();
    bool WriteConstant(double sign);
    void WriteReference();
    void WriteName();
    void WriteTableRef();
    void ResolvePrefix(TPtgRef& ref) const;
    void Record(int begin, int offset) const;

    const TFormulaBook& FBook;
    QStringView FFormula;
    TXLSTokenizer FTokenizer;
    int FSheet;
    TFmlaDebugItems* FDebugItems = nullptr;
    bool FChecksTables = false;
    TXLSToken FToken;
    TPtgWriter FOut;
    int FDepth = 0;
};
