#include "spreadsheet/formula/text/Tokenizer.h"

#include <QVarLengthArray>
#include <charconv>

using enum TXLSMessage;
using TType = TXLSTokenType;

namespace {

constexpr int LetterCount = 26;
constexpr int MaxColumnLetters = 3;

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

/// 1 to 26 for the letters A to Z in either case, else 0.
int LetterNumber(QChar c) {
    const int number = (c.unicode() | 0x20) - 'a' + 1;
    return number >= 1 && number <= LetterCount ? number : 0;
}

bool IsWordCharacter(QChar c) {
    if (c.unicode() > 0x7F)
        return !c.isSpace();
    return LetterNumber(c) || IsDigit(c) || c == u'_' || c == u'.' || c == u'\\' || c == u'?';
}

} // namespace

QString OperatorSymbol(TXLSPtgId id) {
    return std::ranges::find(OperatorSymbols, id, &std::pair<TXLSPtgId, QStringView>::first)->second.toString();
}

void TXLSTokenizer::Next(TXLSToken& token) {
    token.Blanks = SkipBlanks();
    token.Begin = FIndex;
    if (FIndex == FFormula.size())
        token.Type = TType::End;
    else if (!ReadPunctuation(token) && !ReadOperator(token))
        ReadOperand(token);
    token.End = FIndex;
}

bool TXLSTokenizer::IsPlainName(QStringView name) {
    TPtgRef cells;
    return !name.isEmpty() && !IsDigit(name[0]) && std::ranges::all_of(name, IsWordCharacter) &&
           !TXLSTokenizer(name, {}).ReadReference(cells);
}

bool TXLSTokenizer::Accept(QChar character) {
    if (Peek() != character)
        return false;
    ++FIndex;
    return true;
}

int TXLSTokenizer::SkipBlanks() {
    const int start = FIndex;
    while (Peek().isSpace())
        ++FIndex;
    return FIndex - start;
}

QStringView TXLSTokenizer::ReadWord() {
    const int start = FIndex;
    while (IsWordCharacter(Peek()) && !(FInArray && Peek() == FSyntax.ArrayColSep))
        ++FIndex;
    return FFormula.sliced(start, FIndex - start);
}

// What merely begins like a reference is a function (LOG10), a sheet, a table or a name.
bool TXLSTokenizer::AtWordEnd() const {
    const QChar next = Peek();
    return !IsWordCharacter(next) && next != u'(' && next != u'!' && next != u'[';
}

bool TXLSTokenizer::ReadPunctuation(TXLSToken& token) {
    const QChar c = Peek();
    if (c == (FInArray ? FSyntax.ArrayColSep : FSyntax.ListSep)) {
        token.Type = TType::Comma;
    } else if (FInArray && c == FSyntax.ArrayRowSep) {
        token.Type = TType::Semicolon;
    } else if (c == u'(' || c == u')') {
        token.Type = c == u'(' ? TType::LPar : TType::RPar;
    } else if (c == u'{' || c == u'}') {
        FInArray = c == u'{';
        token.Type = FInArray ? TType::ArrayBegin : TType::ArrayEnd;
    } else if (c == u'@' && !FInArray) {
        token.Type = TType::At;
    } else {
        return false;
    }
    ++FIndex;
    return true;
}

bool TXLSTokenizer::ReadOperator(TXLSToken& token) {
    for (const auto& [id, symbol] : OperatorSymbols) {
        if (Peek() == symbol[0] && (symbol.size() == 1 || Peek(1) == symbol[1])) {
            token.Type = TType::Operator;
            token.Operator = id;
            FIndex += int(symbol.size());
            return true;
        }
    }
    return false;
}

void TXLSTokenizer::ReadOperand(TXLSToken& token) {
    if (Peek() == u'"') {
        token.Type = TType::String;
        token.Text = ReadQuoted();
        return;
    }
    const bool qualified = ReadPrefix(token);
    if (Peek() == u'#')
        ReadError(token, qualified);
    else if (!FInArray && ReadReference(token.Ref)) {
        token.Type = TType::Reference;
        token.Spills = Accept(u'#');
    } else if (!qualified && (IsDigit(Peek()) || Peek() == FSyntax.DecimalSep))
        ReadNumber(token);
    else
        ReadName(token, qualified);
}

// Gives what stands between the quotes, with those inside still doubled.
QStringView TXLSTokenizer::ReadQuoted() {
    const QChar quote = Peek();
    const int start = FIndex + 1;
    while (Accept(quote)) {
        FIndex = int(FFormula.indexOf(quote, FIndex)) + 1;
        if (FIndex == 0)
            throw quote == u'"' ? EFormulaSyntax(MissingEndQuote) : EFormulaSyntax(Missing, u"'");
    }
    return FFormula.sliced(start, FIndex - 1 - start);
}

void TXLSTokenizer::ReadNumber(TXLSToken& token) {
    QVarLengthArray<char, 64> text;
    const auto copyDigits = [&] {
        const int start = FIndex;
        for (; IsDigit(Peek()); ++FIndex)
            text.append(Peek().toLatin1());
        return FIndex > start;
    };
    bool hasDigits = copyDigits();
    if (Accept(FSyntax.DecimalSep)) {
        text.append('.');
        hasDigits |= copyDigits();
    }
    if (!hasDigits)
        throw EFormulaSyntax(InvalidFraction);
    if (Accept(u'E') || Accept(u'e')) {
        text.append('e');
        if (!Accept(u'+') && Accept(u'-'))
            text.append('-');
        if (!copyDigits())
            throw EFormulaSyntax(InvalidExponent);
    }
    if (std::from_chars(text.begin(), text.end(), token.Number).ec != std::errc())
        throw EFormulaSyntax(InvalidExponent);
    token.Type = TType::Number;
}

void TXLSTokenizer::ReadError(TXLSToken& token, bool qualified) {
    for (int code = int(errNull); code <= int(LastCellError); ++code) {
        const QString literal = CellErrorToText(TXc12CellError(code));
        if (!FFormula.sliced(FIndex).startsWith(literal, Qt::CaseInsensitive))
            continue;
        FIndex += int(literal.size());
        token.Error = TXc12CellError(code);
        token.Type = qualified ? TType::Reference : TType::Error;
        // A reference to a deleted sheet keeps its cells: #REF!A1, or #REF!#REF!.
        if (token.Error == errRef && !ReadReference(token.Ref) && FFormula.sliced(FIndex).startsWith(literal))
            FIndex += int(literal.size());
        token.Ref = {.IsLost = true};
        return;
    }
    const int start = FIndex++;
    ReadWord();
    throw EFormulaSyntax(UnknownErrorConstant, FFormula.sliced(start, FIndex - start));
}

void TXLSTokenizer::ReadName(TXLSToken& token, bool qualified) {
    if (qualified && Peek() == u'\'') {
        token.Type = TType::Name;
        token.Text = ReadQuoted();
        return;
    }
    token.Text = ReadWord();
    if (Accept(u'[')) {
        token.Type = TType::Table;
        token.Table = {token.Text.toString()};
        return ReadTableItems(token.Table);
    }
    if (token.Text.isEmpty())
        throw EFormulaSyntax(qualified || Peek() == u'$' ? InvalidFormulaRef : FormulaError);
    const bool isTrue = token.Text.compare(u"TRUE", Qt::CaseInsensitive) == 0;
    token.Number = isTrue;
    if (Accept(u'('))
        token.Type = TType::FuncName;
    else if (!qualified && (isTrue || token.Text.compare(u"FALSE", Qt::CaseInsensitive) == 0))
        token.Type = TType::Logical;
    else
        token.Type = TType::Name;
}

bool TXLSTokenizer::ReadPrefix(TXLSToken& token) {
    token.Workbook.clear();
    token.Sheet1.clear();
    token.Sheet2.clear();
    if (Peek() == u'\'') {
        ReadQuotedPrefix(token);
        return true;
    }
    const int start = FIndex;
    if (ReadPlainPrefix(token))
        return true;
    FIndex = start;
    return false;
}

// 'Sheet name'!, 'First:Last'! or 'folder\[Book]Sheet'!, with apostrophes doubled.
void TXLSTokenizer::ReadQuotedPrefix(TXLSToken& token) {
    QString text = ReadQuoted().toString().replace(u"''"_qs, u"'"_qs);
    if (!Accept(u'!'))
        throw EFormulaSyntax(Missing, u"!");
    if (const qsizetype open = text.indexOf(u'['); open >= 0) {
        const qsizetype close = text.lastIndexOf(u']');
        if (close <= open + 1)
            throw EFormulaSyntax(InvalidWorkbookName);
        token.Workbook = text.left(close).remove(open, 1);
        text = text.mid(close + 1);
    }
    if (text.startsWith(u':') || text.endsWith(u':') || (text.isEmpty() && token.Workbook.isEmpty()))
        throw EFormulaSyntax(InvalidSheetName);
    token.Sheet1 = text.section(u':', 0, 0);
    token.Sheet2 = text.section(u':', 1);
}

// Sheet!, First:Last!, [Book]Sheet! or [Book]!.
bool TXLSTokenizer::ReadPlainPrefix(TXLSToken& token) {
    QStringView workbook;
    if (Accept(u'[')) {
        const qsizetype close = FFormula.indexOf(u']', FIndex);
        if (close <= FIndex)
            return false;
        workbook = FFormula.sliced(FIndex, close - FIndex);
        FIndex = int(close) + 1;
    }
    const QStringView first = ReadWord();
    const QStringView last = !first.isEmpty() && Accept(u':') ? ReadWord() : QStringView();
    if (!Accept(u'!') || (first.isEmpty() && workbook.isEmpty()))
        return false;
    // In A1:Sheet2!B2 the colon is the range operator.
    if (!last.isEmpty() && ParseCellRef(first.toString().toUpper()))
        return false;
    token.Workbook = workbook.toString();
    token.Sheet1 = first.toString();
    token.Sheet2 = last.toString();
    return true;
}

bool TXLSTokenizer::ReadReference(TPtgRef& ref) {
    const auto readCorner = [this] {
        const std::optional<TCorner> corner = FR1C1Base ? ReadR1C1Corner() : ReadA1Corner();
        return corner && (corner->HasCol || corner->HasRow) && AtWordEnd() ? corner : std::nullopt;
    };
    const int start = FIndex;
    const std::optional<TCorner> first = readCorner();
    const int afterFirst = FIndex;
    const std::optional<TCorner> last = first && Accept(u':') ? readCorner() : std::nullopt;
    const bool isArea = last && last->HasCol == first->HasCol && last->HasRow == first->HasRow;
    if (!isArea) {
        const bool standsAlone = first && (FR1C1Base || (first->HasCol && first->HasRow));
        FIndex = standsAlone ? afterFirst : start;
        if (!standsAlone)
            return false;
    }
    ref = {first->Cell, isArea ? last->Cell : first->Cell, isArea};
    if (!first->HasRow)
        ref.SpanAllRows();
    if (!first->HasCol)
        ref.SpanAllColumns();
    return true;
}

std::optional<TXLSTokenizer::TCorner> TXLSTokenizer::ReadA1Corner() {
    TCorner corner;
    bool dollar = Accept(u'$');
    int column = 0;
    for (int letters = 0; letters < MaxColumnLetters && LetterNumber(Peek()); ++letters, ++FIndex)
        column = column * LetterCount + LetterNumber(Peek());
    if (column > 0) {
        corner.HasCol = true;
        corner.Cell.Col = column - 1;
        corner.Cell.AbsCol = std::exchange(dollar, Accept(u'$'));
    }
    if (IsDigit(Peek())) {
        corner.HasRow = true;
        corner.Cell.Row = ReadDigits() - 1;
        corner.Cell.AbsRow = std::exchange(dollar, false);
    }
    if (dollar || !ValidCellRef(corner.Cell.Col, corner.Cell.Row))
        return std::nullopt;
    return corner;
}

std::optional<TXLSTokenizer::TCorner> TXLSTokenizer::ReadR1C1Corner() {
    TCorner corner;
    TPtgCell& cell = corner.Cell;
    corner.HasRow = ReadR1C1Part(u'R', FR1C1Base->Row, XLSMaxRow, cell.Row, cell.AbsRow);
    corner.HasCol = ReadR1C1Part(u'C', FR1C1Base->Col, XLSMaxCol, cell.Col, cell.AbsCol);
    if (!ValidCellRef(cell.Col, cell.Row))
        return std::nullopt;
    return corner;
}

bool TXLSTokenizer::ReadR1C1Part(char16_t letter, int base, int limit, int& position, bool& absolute) {
    if (Peek().toUpper() != letter)
        return false;
    ++FIndex;
    absolute = IsDigit(Peek());
    position = absolute ? ReadDigits() - 1 : base;
    if (absolute || !Accept(u'['))
        return true;
    const int sign = !Accept(u'+') && Accept(u'-') ? -1 : 1;
    if (!IsDigit(Peek()))
        throw EFormulaSyntax(InvalidR1C1Ref);
    // An offset past an edge of the sheet comes back in at the other.
    position = (base + sign * ReadDigits()) & limit;
    if (!Accept(u']'))
        throw EFormulaSyntax(InvalidR1C1Ref);
    return true;
}

int TXLSTokenizer::ReadDigits() {
    constexpr int BeyondAnySheet = 100'000'000;
    int number = 0;
    for (; IsDigit(Peek()); ++FIndex)
        number = std::min(BeyondAnySheet, number * 10 + Peek().digitValue());
    return number;
}

// After the opening bracket: "]", "Column]", "#All]", "@Column]", or items in brackets of their own.
void TXLSTokenizer::ReadTableItems(TPtgTableRef& table) {
    if (Accept(u'@'))
        table.Specials = TableSpecial::ThisRow;
    if (Accept(u']'))
        return;
    const int start = FIndex;
    SkipBlanks();
    if (Peek() != u'[') {
        FIndex = start;
        return ReadTableItem(table, false);
    }
    bool endsRange = false;
    do {
        SkipBlanks();
        if (!Accept(u'['))
            throw EFormulaSyntax(TableError, table.Table);
        ReadTableItem(table, endsRange);
        SkipBlanks();
        endsRange = Accept(u':');
    } while (endsRange || Accept(FSyntax.ListSep));
    if (!Accept(u']'))
        throw EFormulaSyntax(TableMissingBracket, table.Table);
}

void TXLSTokenizer::ReadTableItem(TPtgTableRef& table, bool endsRange) {
    const bool isSpecial = Peek() == u'#';
    QString name;
    while (!Accept(u']')) {
        Accept(u'\'');
        if (FIndex == FFormula.size())
            throw EFormulaSyntax(TableMissingBracket, table.Table);
        name += FFormula[FIndex++];
    }
    const bool hasColumn = !table.FirstColumn.isEmpty();
    if (isSpecial && hasColumn)
        throw EFormulaSyntax(TableSpecialsFirst);
    if (endsRange != hasColumn || !table.LastColumn.isEmpty())
        throw EFormulaSyntax(TableOperator);
    if (!isSpecial) {
        (endsRange ? table.LastColumn : table.FirstColumn) = name;
        return;
    }
    const auto special = std::ranges::find_if(
        TableSpecial::Names, [&](const auto& item) { return item.second.compare(name, Qt::CaseInsensitive) == 0; });
    if (special == std::end(TableSpecial::Names))
        throw EFormulaSyntax(UnknownTableSpecial, name);
    // Only neighbouring parts of a table combine.
    table.Specials |= special->first;
    if (table.Specials != special->first && table.Specials != (TableSpecial::Headers | TableSpecial::Data) &&
        table.Specials != (TableSpecial::Data | TableSpecial::Totals))
        throw EFormulaSyntax(UnknownTableSpecial, name);
}
