#pragma once

#include "spreadsheet/formula/text/FormulaSyntax.h"
#include "spreadsheet/formula/tokens/Ptgs.h"

#include <optional>

enum class TXLSTokenType {
    End,
    Number,
    String,
    Logical,
    Error,
    Reference,
    Name,
    /// A name and the parenthesis that follows it.
    FuncName,
    Table,
    Operator,
    /// Between arguments, the operands of a union, or the columns of an array constant.
    Comma,
    /// Between the rows of an array constant.
    Semicolon,
    LPar,
    RPar,
    ArrayBegin,
    ArrayEnd,
    /// "@", which meets what follows with the formula's row or column.
    At,
};

/// One element of formula text. Which of the values it has depends on its type.
struct TXLSToken {
    TXLSTokenType Type = TXLSTokenType::End;
    /// It is the text from Begin up to End, after that many blanks.
    int Begin = 0;
    int End = 0;
    int Blanks = 0;

    TXLSPtgId Operator = xptgAdd;
    TXc12CellError Error = errUnknown;
    /// Also a logical value, as 0 or 1.
    double Number = 0;
    /// A name or a string, with any quotes inside still doubled.
    QStringView Text;
    /// The cells alone: sheets and workbook are still the names below.
    TPtgRef Ref;
    /// The reference is followed by "#": it stands for where the dynamic array of its cell spilled.
    bool Spills = false;
    QString Workbook;
    QString Sheet1;
    QString Sheet2;
    TPtgTableRef Table;
};

/// The operators that have a symbol of their own. A longer symbol comes before the one that it begins with.
constexpr std::pair<TXLSPtgId, QStringView> OperatorSymbols[] = {
    {xptgAdd, u"+"},   {xptgSub, u"-"},     {xptgMul, u"*"},   {xptgDiv, u"/"},
    {xptgPower, u"^"}, {xptgConcat, u"&"},  {xptgEq, u"="},    {xptgNe, u"<>"},
    {xptgLe, u"<="},   {xptgGe, u">="},     {xptgLt, u"<"},    {xptgGt, u">"},
    {xptgRange, u":"}, {xptgPercent, u"%"}, {xptgUplus, u"+"}, {xptgUminus, u"-"},
};

/// For one of those.
QString OperatorSymbol(TXLSPtgId id);

/// Splits formula text, without its "=", into tokens. It knows nothing of the workbook. Throws EFormulaSyntax.
class TXLSTokenizer {
public:
    TXLSTokenizer(QStringView formula, const TFormulaSyntax& syntax) : FFormula(formula), FSyntax(syntax) {}

    /// References are read in R1C1 form, their relative parts counted from that cell.
    void SetR1C1Mode(int col, int row) { FR1C1Base = TPtgCell{col, row}; }

    void Next(TXLSToken& token);

    /// Whether a name reads as itself without apostrophes. The items of a DDE link often do not.
    static bool IsPlainName(QStringView name);

private:
    QChar Peek(int ahead = 0) const { return FIndex + ahead < FFormula.size() ? FFormula[FIndex + ahead] : QChar(); }
    bool Accept(QChar character);
    int SkipBlanks();
    QStringView ReadWord();
    bool AtWordEnd() const;

    bool ReadPunctuation(TXLSToken& token);
    bool ReadOperator(TXLSToken& token);
    void ReadOperand(TXLSToken& token);
    QStringView ReadQuoted();
    void ReadNumber(TXLSToken& token);
    void ReadError(TXLSToken& token, bool qualified);
    void ReadName(TXLSToken& token, bool qualified);

    bool ReadPrefix(TXLSToken& token);
    void ReadQuotedPrefix(TXLSToken& token);
    bool ReadPlainPrefix(TXLSToken& token);

    /// A corner of a reference may lack its column or its row.
    struct TCorner {
        TPtgCell Cell;
        bool HasCol = false;
        bool HasRow = false;
    };
    bool ReadReference(TPtgRef& ref);
    std::optional<TCorner> ReadA1Corner();
    std::optional<TCorner> ReadR1C1Corner();
    bool ReadR1C1Part(char16_t letter, int base, int limit, int& position, bool& absolute);
    int ReadDigits();

    void ReadTableItems(TPtgTableRef& table);
    void ReadTableItem(TPtgTableRef& table, bool endsRange);

    QStringView FFormula;
    TFormulaSyntax FSyntax;
    std::optional<TPtgCell> FR1C1Base;
    int FIndex = 0;
    bool FInArray = false;
};
