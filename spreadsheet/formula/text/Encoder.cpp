#include "spreadsheet/formula/text/Encoder.h"

#include "spreadsheet/formula/text/DebugItems.h"
#include "spreadsheet/formula/tokens/FunctionTable.h"

using enum TXLSMessage;
using TType = TXLSTokenType;

namespace {

constexpr int MaxDepth = 512;
constexpr int MaxArguments = 255;

/// Higher binds tighter. Operators of one level work from left to right.
enum TPrecedence { NoOperator, Comparison, Joining, Sum, Product, Power, Percent, Sign, Union, Intersection, Range };

TPrecedence PrecedenceOf(TXLSPtgId id) {
    switch (id) {
    case xptgRange:
        return Range;
    case xptgPercent:
        return Percent;
    case xptgPower:
        return Power;
    case xptgMul:
    case xptgDiv:
        return Product;
    case xptgAdd:
    case xptgSub:
        return Sum;
    case xptgConcat:
        return Joining;
    default:
        return Comparison;
    }
}

bool IsSign(const TXLSToken& token) {
    return token.Type == TType::Operator && (token.Operator == xptgAdd || token.Operator == xptgSub);
}

void CheckArgumentCount(const TXc12FuncData& function, int count) {
    if (count >= function.Min && count <= function.Max)
        return;
    const bool tooFew = count < function.Min;
    throw EFormulaSyntax(tooFew ? MissingArgument : TooManyArguments,
                         QStringLiteral("%1(%2)").arg(function.NameText()).arg(tooFew ? function.Min : function.Max));
}

} // namespace

QByteArray TXLSFormulaEncoder::Encode() {
    Advance();
    if (FToken.Type == TType::End)
        return {};
    ParseExpression(Comparison, true);
    if (FToken.Type != TType::End)
        throw EFormulaSyntax(FormulaError);
    return FOut.Take();
}

void TXLSFormulaEncoder::Advance() {
    if (FOut.Size() > MaxPtgsSize)
        throw EFormulaSyntax(FormulaError);
    FTokenizer.Next(FToken);
}

int TXLSFormulaEncoder::InfixPrecedence(bool allowUnion) const {
    switch (FToken.Type) {
    case TType::Operator:
        return PrecedenceOf(FToken.Operator);
    case TType::Comma:
        return allowUnion ? Union : NoOperator;
    case TType::Reference:
    case TType::Name:
    case TType::Table:
    case TType::FuncName:
    case TType::LPar:
    case TType::Error:
        return FToken.Blanks > 0 ? Intersection : NoOperator;
    default:
        return NoOperator;
    }
}

// This and the functions below it tell whether what they have read can be a reference.
bool TXLSFormulaEncoder::ParseExpression(int minPrecedence, bool allowUnion) {
    if (++FDepth > MaxDepth) {
        constexpr int ShownLength = 40;
        throw EFormulaSyntax(FormulaTooDeep, FFormula.size() > ShownLength
                                                 ? FFormula.left(ShownLength).toString() + QChar(0x2026)
                                                 : FFormula.toString());
    }
    bool isReference = ParseOperand(allowUnion);
    for (int precedence = 0; (precedence = InfixPrecedence(allowUnion)) >= minPrecedence;)
        isReference = ParseInfix(precedence, isReference, allowUnion);
    --FDepth;
    return isReference;
}

bool TXLSFormulaEncoder::ParseInfix(int precedence, bool leftIsReference, bool allowUnion) {
    const TXLSPtgId id = precedence == Union ? xptgUnion : FToken.Operator;
    const int blanks = std::exchange(FToken.Blanks, 0);
    if (precedence != Intersection)
        Advance();
    const bool rightIsReference = precedence != Percent && ParseExpression(precedence + 1, allowUnion);
    if (precedence >= Union && !(leftIsReference && rightIsReference))
        throw EFormulaSyntax(InvalidOperator);
    if (precedence == Intersection) {
        FOut.Intersection(blanks);
    } else {
        FOut.Space(blanks);
        FOut.Simple(id);
    }
    return precedence >= Union;
}

bool TXLSFormulaEncoder::ParseOperand(bool allowUnion) {
    const int blanks = FToken.Blanks;
    if (IsSign(FToken)) {
        const TXLSPtgId id = FToken.Operator == xptgAdd ? xptgUplus : xptgUminus;
        Advance();
        if (FToken.Type == TType::End || FToken.Type == TType::RPar)
            throw EFormulaSyntax(InvalidUse, id == xptgUplus ? u"+" : u"-");
        ParseExpression(Sign, allowUnion);
        FOut.Space(blanks);
        FOut.Simple(id);
        return false;
    }
    const TType type = FToken.Type;
    // "@" takes a range, or a function's result, at the formula's row or column.
    if (type == TType::At) {
        Advance();
        if (FToken.Type == TType::End || FToken.Type == TType::RPar)
            throw EFormulaSyntax(InvalidUse, u"@");
        ParseExpression(Range, allowUnion);
        FOut.Space(blanks);
        FOut.Function(FuncId::Single, 1);
        return false;
    }
    if (type == TType::LPar)
        return ParseParentheses();
    if (type == TType::FuncName) {
        ParseCall();
        while (FToken.Type == TType::LPar && FToken.Blanks == 0)
            ParseCallOfValue();
        return true;
    }
    if (type == TType::ArrayBegin) {
        ParseArray();
        return false;
    }
    FOut.Space(blanks);
    const int offset = FOut.Size();
    if (type == TType::Reference)
        WriteReference();
    else if (type == TType::Name)
        WriteName();
    else if (type == TType::Table)
        WriteTableRef();
    else if (!WriteConstant(1))
        throw EFormulaSyntax(type == TType::Operator ? InvalidOperator : FormulaError);
    Record(FToken.Begin, offset);
    Advance();
    return type != TType::Number && type != TType::String && type != TType::Logical;
}

bool TXLSFormulaEncoder::ParseParentheses() {
    const int blanks = FToken.Blanks;
    Advance();
    const bool isReference = ParseExpression(Comparison, true);
    if (FToken.Type != TType::RPar)
        throw EFormulaSyntax(MissingParenthesis);
    FOut.Space(blanks);
    FOut.Simple(xptgParen);
    Advance();
    return isReference;
}

void TXLSFormulaEncoder::ParseCall() {
    const QStringView name = TXLSExcelFuncNames::PlainName(FToken.Text);
    const int blanks = FToken.Blanks;
    const int begin = FToken.Begin;
    int count = 0;
    do {
        Advance();
        if (count == 0 && FToken.Type == TType::RPar)
            break;
        if (FToken.Type == TType::Comma || FToken.Type == TType::RPar)
            FOut.Simple(xptgMissArg);
        else
            ParseExpression(Comparison, false);
        if (++count > MaxArguments)
            throw EFormulaSyntax(TooManyArguments, name);
    } while (FToken.Type == TType::Comma);
    if (FToken.Type != TType::RPar)
        throw EFormulaSyntax(MissingParenthesis, name);
    FOut.Space(blanks);
    Record(begin, FOut.Size());
    if (const TXc12FuncData* function = TXLSExcelFuncNames::Find(name)) {
        CheckArgumentCount(*function, count);
        FOut.Function(function->Id, count);
    } else {
        FOut.Function(name, count);
    }
    Advance();
}

// The value before the parentheses is called, as LAMBDA(x,x+1)(2) calls the LAMBDA. The call has no name, and the
// value is its first operand.
void TXLSFormulaEncoder::ParseCallOfValue() {
    int count = 1;
    do {
        Advance();
        if (count == 1 && FToken.Type == TType::RPar)
            break;
        if (FToken.Type == TType::Comma || FToken.Type == TType::RPar)
            FOut.Simple(xptgMissArg);
        else
            ParseExpression(Comparison, false);
        if (++count > MaxArguments)
            throw EFormulaSyntax(TooManyArguments);
    } while (FToken.Type == TType::Comma);
    if (FToken.Type != TType::RPar)
        throw EFormulaSyntax(MissingParenthesis);
    FOut.Function(QStringView(), count);
    Advance();
}

void TXLSFormulaEncoder::ParseArray() {
    const int blanks = FToken.Blanks;
    const int begin = FToken.Begin;
    int columns = 0;
    int rows = 0;
    do {
        int length = 0;
        do {
            ParseArrayElement();
            ++length;
        } while (FToken.Type == TType::Comma);
        if (rows++ > 0 && length != columns)
            throw EFormulaSyntax(RaggedArray);
        columns = length;
    } while (FToken.Type == TType::Semicolon);
    if (FToken.Type != TType::ArrayEnd)
        throw EFormulaSyntax(InvalidArrayConstant);
    FOut.Space(blanks);
    Record(begin, FOut.Size());
    FOut.Array(columns, rows);
    Advance();
}

void TXLSFormulaEncoder::ParseArrayElement() {
    Advance();
    double sign = 1;
    if (IsSign(FToken)) {
        sign = FToken.Operator == xptgSub ? -1 : 1;
        Advance();
        if (FToken.Type != TType::Number)
            throw EFormulaSyntax(InvalidArrayConstant);
    }
    if (WriteConstant(sign))
        Advance();
    else
        FOut.Simple(xptgMissArg);
}

bool TXLSFormulaEncoder::WriteConstant(double sign) {
    if (FToken.Type == TType::Number)
        FOut.Number(sign * FToken.Number);
    else if (FToken.Type == TType::Logical)
        FOut.Boolean(FToken.Number != 0);
    else if (FToken.Type == TType::Error)
        FOut.Error(FToken.Error);
    else if (FToken.Type != TType::String)
        return false;
    else if (FToken.Text.contains(u'"'))
        FOut.String(FToken.Text.toString().replace(u"\"\""_qs, u"\""_qs));
    else
        FOut.String(FToken.Text);
    return true;
}

void TXLSFormulaEncoder::WriteReference() {
    TPtgRef ref = FToken.Ref;
    ResolvePrefix(ref);
    if (ref.Link != OwnBook && ref.Sheet1 == OwnSheet && !ref.IsLost)
        throw EFormulaSyntax(InvalidSheetName);
    FOut.Reference(ref);
    if (FToken.Spills)
        FOut.Function(FuncId::AnchorArray, 1);
}

void TXLSFormulaEncoder::WriteName() {
    TPtgRef scope;
    ResolvePrefix(scope);
    const int sheet = scope.Sheet1 != OwnSheet ? scope.Sheet1 : FToken.Workbook.isEmpty() ? FSheet : OwnSheet;
    const int index = scope.Link == OwnBook ? FBook.FindName(FToken.Text, sheet) : -1;
    if (index >= 0)
        FOut.Name(index);
    else
        FOut.NameText(FToken.Text.toString().replace(u"''"_qs, u"'"_qs), scope.Link, scope.Sheet1);
}

void TXLSFormulaEncoder::WriteTableRef() {
    const TPtgTableRef& ref = FToken.Table;
    if (FChecksTables && !ref.Table.isEmpty()) {
        const std::optional<TTableShape> table = FBook.FindTable(ref.Table);
        if (!table)
            throw EFormulaSyntax(UnknownTable, ref.Table);
        for (const QString& column : {ref.FirstColumn, ref.LastColumn}) {
            if (!column.isEmpty() && table->FindColumn(column) < 0)
                throw EFormulaSyntax(UnknownTableColumn, column);
        }
    }
    FOut.TableRef(ref);
}

void TXLSFormulaEncoder::ResolvePrefix(TPtgRef& ref) const {
    if (!FToken.Workbook.isEmpty()) {
        // Files number the linked workbooks from 1, and the workbook itself 0.
        bool isNumber = false;
        const int number = FToken.Workbook.toInt(&isNumber);
        isNumber = isNumber && number >= 0;
        ref.Link = isNumber ? number - 1 : FBook.FindLink(FToken.Workbook);
        if (ref.Link >= FBook.LinkCount() || (ref.Link < 0 && !(isNumber && number == 0)))
            throw EFormulaSyntax(InvalidWorkbookName, FToken.Workbook);
    }
    if (FToken.Sheet1.isEmpty())
        return;
    const auto findSheet = [&](const QString& name) {
        const int sheet = FBook.FindSheet(name, ref.Link);
        if (sheet < 0)
            throw EFormulaSyntax(UnknownSheet, name);
        return sheet;
    };
    ref.Sheet1 = findSheet(FToken.Sheet1);
    ref.Sheet2 = FToken.Sheet2.isEmpty() ? ref.Sheet1 : findSheet(FToken.Sheet2);
}

void TXLSFormulaEncoder::Record(int begin, int offset) const {
    if (!FDebugItems)
        return;
    TPtg ptg;
    if (TXLSIteratePtgs walk(FOut.Written().subspan(offset)); walk.Next())
        ptg = walk.CurrPtgs();
    FDebugItems->Items.push_back({begin, FToken.End, offset, ptg.Id, ptg.Index, ptg.Ref});
}
