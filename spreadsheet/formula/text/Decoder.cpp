#include "spreadsheet/formula/text/Decoder.h"

#include "spreadsheet/formula/text/Tokenizer.h"
#include "spreadsheet/formula/tokens/FunctionTable.h"
#include "spreadsheet/formula/values/NumberText.h"

namespace {

QString Quoted(QString text, QChar quote) {
    return quote + text.replace(quote, QString(2, quote)) + quote;
}

bool NeedsQuotes(const QString& sheetName) {
    return QuoteSheetName(sheetName) != sheetName;
}

/// Files mark the names of LET and LAMBDA and the functions that are passed as values; users see them without.
QString ShownName(const QString& name) {
    for (const QStringView mark : {u"_xlpm.", u"_xleta."}) {
        if (name.startsWith(mark, Qt::CaseInsensitive))
            return name.mid(mark.size());
    }
    return name;
}

QString QualifiedName(const QString& prefix, const QString& name) {
    return prefix + (prefix.isEmpty() || TXLSTokenizer::IsPlainName(name) ? name : Quoted(name, u'\''));
}

QString LostText() {
    return CellErrorToText(errRef);
}

QString CellText(const TPtgCell& cell) {
    return ColRowToRefStrAbs(cell.Col, cell.Row, cell.AbsCol, cell.AbsRow);
}

QString CellsText(const TPtgRef& ref) {
    const auto& [first, last] = std::tie(ref.First, ref.Last);
    if (ref.IsLost)
        return LostText();
    if (ref.IsWholeRows() && first.AbsCol && last.AbsCol)
        return RowToRefStr(first.Row, first.AbsRow) + u':' + RowToRefStr(last.Row, last.AbsRow);
    if (ref.IsWholeColumns() && first.AbsRow && last.AbsRow)
        return ColToRefStr(first.Col, first.AbsCol) + u':' + ColToRefStr(last.Col, last.AbsCol);
    return ref.IsArea ? CellText(first) + u':' + CellText(last) : CellText(first);
}

QString ColumnText(const QString& name) {
    QString text(u'[');
    for (const QChar c : name) {
        if (QStringView(u"[]#'@").contains(c))
            text += u'\'';
        text += c;
    }
    return text + u']';
}

} // namespace

QString TXLSFormulaDecoder::Decode(TBytes ptgs) const {
    QStringList stack;
    QString blanks;
    // Where the text on the stack is one reference, which "#" may follow, or one operand, which "@" may precede.
    std::vector<bool> isReference;
    std::vector<bool> isOperand;
    for (TXLSIteratePtgs walk(ptgs); walk.Next();) {
        const TPtg& ptg = walk.CurrPtgs();
        if (ptg.Id == xptgSpace) {
            blanks += QString(ptg.Index, u' ');
            continue;
        }
        if (ptg.Operands > stack.size())
            throw EFormatError("Empty decode stack");
        const bool isCall = ptg.Id == xptgFunc && ptg.Operands == 1;
        QString text;
        if (isCall && ptg.Index == FuncId::AnchorArray && isReference.back())
            text = stack.last() + u'#';
        else if (isCall && ptg.Index == FuncId::Single && isOperand.back())
            text = std::exchange(blanks, {}) + u'@' + stack.last();
        else
            text = TokenText(ptg, stack.last(ptg.Operands), std::exchange(blanks, {}));
        stack.resize(stack.size() - ptg.Operands);
        stack.append(text);
        isReference.resize(stack.size() - 1);
        isOperand.resize(stack.size() - 1);
        const bool isPlainReference = ptg.IsReference() && ptg.Operands == 0;
        isReference.push_back(isPlainReference);
        isOperand.push_back(isPlainReference || ptg.IsFunction() || ptg.Id == xptgUserFunc || ptg.Id == xptgName ||
                            ptg.Id == xptgNameText || ptg.Id == xptgTableRef || ptg.Id == xptgParen ||
                            ptg.Id == xptgRange);
    }
    return stack.isEmpty() ? QStringLiteral("???") : stack.last();
}

QString TXLSFormulaDecoder::TokenText(const TPtg& ptg, const QStringList& operands, const QString& blanks) const {
    switch (ptg.Id) {
    case xptgIsect:
        return operands.join(QString(std::max(ptg.Index, 1), u' '));
    case xptgUnion:
        return operands.join(blanks + FSyntax.ListSep);
    case xptgUplus:
    case xptgUminus:
        return blanks + OperatorSymbol(ptg.Id) + operands[0];
    case xptgPercent:
        return operands[0] + blanks + OperatorSymbol(ptg.Id);
    default:
        return ptg.IsBinaryOperator() ? operands.join(blanks + OperatorSymbol(ptg.Id))
                                      : blanks + OperandText(ptg, operands);
    }
}

QString TXLSFormulaDecoder::OperandText(const TPtg& ptg, const QStringList& operands) const {
    const auto inParentheses = [&] { return u'(' + operands.join(FSyntax.ListSep) + u')'; };
    switch (ptg.Id) {
    case xptgParen:
        return inParentheses();
    case xptgFunc:
    case xptgFuncVar:
        return TXLSExcelFuncNames::Get(ptg.Index).NameText() + inParentheses();
    case xptgUserFunc:
        if (ptg.Text().isEmpty() && !operands.isEmpty())
            return operands[0] + u'(' + operands.mid(1).join(FSyntax.ListSep) + u')';
        return ShownName(ptg.Text()) + inParentheses();
    case xptgMissArg:
        return {};
    case xptgErr:
        return CellErrorToText(TXc12CellError(ptg.Index));
    case xptgBool:
        return BooleanToText(ptg.Index != 0);
    case xptgNum:
    case xptgInt:
        return NumberInFormulaText(ptg.Number, FSyntax.DecimalSep);
    case xptgStr:
        return Quoted(ptg.Text(), u'"');
    case xptgArray:
        return ArrayText(ptg.Index, operands);
    case xptgName:
        return NameText(ptg.Index);
    case xptgNameText:
        return QualifiedName(PrefixText(ptg.Ref), ShownName(ptg.Text()));
    case xptgTableRef:
        return TableRefText(ptg.TableRef());
    case xptgTable:
        return DataTableText(ptg);
    default:
        return ReferenceText(ptg.Ref);
    }
}

QString TXLSFormulaDecoder::ArrayText(int columns, const QStringList& elements) const {
    QStringList rows;
    for (qsizetype first = 0; first < elements.size(); first += columns)
        rows << elements.mid(first, columns).join(FSyntax.ArrayColSep);
    return u'{' + rows.join(FSyntax.ArrayRowSep) + u'}';
}

QString TXLSFormulaDecoder::NameText(int index) const {
    const std::optional<TNameDefinition> name = FBook.Name(index);
    if (!name)
        return CellErrorToText(errName);
    // A book's name that a name of the formula's sheet hides is called by the book's.
    if (name->Sheet == OwnSheet && FSheet != OwnSheet && FBook.FindName(name->Text, FSheet) != index)
        return "[0]!" + name->Text;
    if (name->Sheet == OwnSheet || name->Sheet == FSheet)
        return name->Text;
    return PrefixText({.Sheet1 = name->Sheet, .Sheet2 = name->Sheet}) + name->Text;
}

QString TXLSFormulaDecoder::ReferenceText(const TPtgRef& ref) const {
    const auto isGone = [&](int sheet) { return sheet != OwnSheet && !FBook.HasSheet(sheet, ref.Link); };
    return isGone(ref.Sheet1) || isGone(ref.Sheet2) ? LostText() : PrefixText(ref) + CellsText(ref);
}

QString TXLSFormulaDecoder::PrefixText(const TPtgRef& ref) const {
    QString text;
    bool needsQuotes = false;
    if (ref.Link != OwnBook) {
        const QString file = FSyntax.NamesLinks ? FBook.LinkFileName(ref.Link) : QString();
        needsQuotes = !file.isEmpty() && NeedsQuotes(u'_' + QString(file).remove(u'.'));
        text = u'[' + (file.isEmpty() ? QString::number(ref.Link + 1) : file) + u']';
    }
    const auto addSheet = [&](int sheet) {
        const QString name = FBook.SheetName(sheet, ref.Link);
        needsQuotes |= NeedsQuotes(name);
        text += name;
    };
    if (ref.Sheet1 != OwnSheet)
        addSheet(ref.Sheet1);
    if (ref.Sheet2 != ref.Sheet1) {
        text += u':';
        addSheet(ref.Sheet2);
    }
    if (text.isEmpty())
        return {};
    return (needsQuotes ? Quoted(text, u'\'') : text) + u'!';
}

QString TXLSFormulaDecoder::TableRefText(const TPtgTableRef& ref) const {
    QStringList items;
    for (const auto& [bit, name] : TableSpecial::Names) {
        if (ref.Specials & bit)
            items << u'[' + name.toString() + u']';
    }
    if (!ref.FirstColumn.isEmpty())
        items << ColumnText(ref.FirstColumn);
    if (!ref.LastColumn.isEmpty())
        items.last() += u':' + ColumnText(ref.LastColumn);
    if (items.size() == 1 && ref.LastColumn.isEmpty())
        return ref.Table + items[0];
    return ref.Table + u'[' + items.join(FSyntax.ListSep) + u']';
}

QString TXLSFormulaDecoder::DataTableText(const TPtg& ptg) const {
    QString first = ptg.Index & DataTableFlag::FirstLost ? LostText() : CellText(ptg.Ref.First);
    QString second;
    if (ptg.Index & DataTableFlag::TwoInputs)
        second = ptg.Index & DataTableFlag::SecondLost ? LostText() : CellText(ptg.Ref.Last);
    else if (!(ptg.Index & DataTableFlag::RowInput))
        first.swap(second);
    return QStringLiteral("TABLE(%1%2%3)").arg(first, FSyntax.ListSep, second);
}
