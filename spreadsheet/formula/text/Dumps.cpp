#include "spreadsheet/formula/text/Dumps.h"

#include "spreadsheet/formula/text/Decoder.h"
#include "spreadsheet/formula/text/Tokenizer.h"
#include "spreadsheet/formula/tokens/FunctionTable.h"

using TType = TXLSTokenType;

namespace {

/// In the order of TXLSTokenType.
constexpr QStringView KindNames[] = {
    u"[end]",      u"[const num]", u"[const str]",   u"[const bool]", u"[const err]", u"[ref]",
    u"[name]",     u"[func]",      u"[table]",       u"[op]",         u"[arg sep]",   u"[row sep]",
    u"[left par]", u"[right par]", u"[array begin]", u"[array end]",  u"[at]",
};
static_assert(std::size(KindNames) == size_t(TType::At) + 1);

bool IsIntersection(TType before, const TXLSToken& token) {
    const bool followsOperand =
        before == TType::RPar || before == TType::Reference || before == TType::Name || before == TType::Table;
    const bool beginsOperand = token.Type == TType::LPar || (token.Type >= TType::Error && token.Type <= TType::Table);
    return token.Blanks > 0 && followsOperand && beginsOperand;
}

/// Empty for an operand.
QString OperationText(const TPtg& ptg) {
    switch (ptg.Id) {
    case xptgIsect:
        return ptg.Index > 1 ? QStringLiteral("{I + ws * %1}").arg(ptg.Index - 1) : QStringLiteral("{I}");
    case xptgUnion:
        return QStringLiteral("{U}");
    case xptgUplus:
    case xptgUminus:
        return u'u' + OperatorSymbol(ptg.Id);
    case xptgParen:
        return QStringLiteral("()");
    case xptgArray:
        return QStringLiteral("{a[%1:%2]}").arg(ptg.Index).arg(ptg.Operands / std::max(ptg.Index, 1));
    case xptgSpace:
        return ptg.Index > 1 ? QStringLiteral("{ws * %1}").arg(ptg.Index) : QStringLiteral("{ws}");
    case xptgMissArg:
        return QStringLiteral("{,}");
    case xptgFunc:
    case xptgFuncVar:
        return TXLSExcelFuncNames::Get(ptg.Index).NameText();
    case xptgUserFunc:
        return ptg.Text();
    default:
        return ptg.Operands > 0 ? OperatorSymbol(ptg.Id) : QString();
    }
}

} // namespace

QStringList DumpTokens(QStringView formula, const TFormulaSyntax& syntax) {
    QStringList lines;
    TXLSTokenizer tokenizer(formula, syntax);
    for (TXLSToken token;;) {
        const TType before = token.Type;
        tokenizer.Next(token);
        if (token.Type == TType::End)
            return lines;
        if (IsIntersection(before, token))
            lines << QStringLiteral("[op] {Intersect}");
        lines << KindNames[size_t(token.Type)].toString();
        if (token.Type <= TType::Operator)
            lines.last().append(u' ').append(formula.sliced(token.Begin, token.End - token.Begin));
    }
}

QStringList DumpPtgs(const TFormulaBook& book, TBytes ptgs) {
    const TXLSFormulaDecoder decoder(book, {}, OwnSheet);
    QStringList texts;
    for (TXLSIteratePtgs walk(ptgs); walk.Next();) {
        const TPtg& ptg = walk.CurrPtgs();
        const QString operation = OperationText(ptg);
        texts << (operation.isEmpty() ? decoder.Decode(ptgs.subspan(ptg.Offset, ptg.Size)) : operation);
    }
    return texts;
}
