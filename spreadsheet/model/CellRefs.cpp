#include "spreadsheet/model/CellRefs.h"

#include <algorithm>
#include <array>

namespace {

constexpr int LetterCount = 26;

/// One end of an A1 reference. A part that is not written stays -1.
struct TCorner {
    int Col = -1;
    int Row = -1;
    bool AbsCol = false;
    bool AbsRow = false;
};

std::u16string_view Units(QStringView text) {
    return {text.utf16(), size_t(text.size())};
}

template <typename TText> std::optional<TCorner> ParseCorner(TText text) {
    size_t at = 0;
    const auto takeDollar = [&] { return at < text.size() && text[at] == '$' && ++at; };
    TCorner corner;
    bool dollar = takeDollar();
    int col = 0;
    for (; at < text.size() && text[at] >= 'A' && text[at] <= 'Z' && col <= XLSMaxCol; ++at)
        col = col * LetterCount + (text[at] - 'A' + 1);
    if (col > 0) {
        corner.Col = col - 1;
        corner.AbsCol = dollar;
        dollar = takeDollar();
    }
    const size_t digits = at;
    int row = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && row <= XLSMaxRow; ++at)
        row = row * 10 + (text[at] - '0');
    corner.Row = row - 1;
    corner.AbsRow = dollar;
    const bool rowPromised = dollar || at > digits || col == 0;
    if (at < text.size() || corner.Col > XLSMaxCol || corner.Row > XLSMaxRow || (rowPromised && row == 0))
        return {};
    return corner;
}

template <typename TText> std::optional<TXLSCellRef> ParseCell(TText text) {
    const auto corner = ParseCorner(text);
    if (!corner || corner->Col < 0 || corner->Row < 0)
        return {};
    return TXLSCellRef{corner->Col, corner->Row};
}

template <typename TText> std::optional<TXLSAbsArea> ParseArea(TText text, int maxCol, int maxRow) {
    const size_t colon = text.find(':');
    const auto first = ParseCorner(text.substr(0, colon));
    const auto last = colon == TText::npos ? first : ParseCorner(text.substr(colon + 1));
    if (!first || !last || (first->Col < 0) != (last->Col < 0) || (first->Row < 0) != (last->Row < 0))
        return {};
    TXLSCellArea area{first->Col, first->Row, last->Col, last->Row};
    if (first->Col < 0 || first->Row < 0) {
        if (colon == TText::npos || area.Col2 < area.Col1 || area.Row2 < area.Row1)
            return {};
        area = first->Col < 0 ? TXLSCellArea{0, area.Row1, maxCol, area.Row2}
                              : TXLSCellArea{area.Col1, 0, area.Col2, maxRow};
    }
    if (std::max(area.Col1, area.Col2) > maxCol || std::max(area.Row1, area.Row2) > maxRow)
        return {};
    return TXLSAbsArea{area, {first->AbsCol, first->AbsRow, last->AbsCol, last->AbsRow}};
}

std::optional<TXLSCellArea> WithoutFlags(const std::optional<TXLSAbsArea>& reference) {
    return reference ? std::optional(reference->Area) : std::nullopt;
}

/// The row or the column of one end of an R1C1 reference.
struct TR1C1Part {
    bool Given = false;
    bool Absolute = true;
    int Value = 0;
};

bool TakeR1C1Part(QStringView& text, char16_t letter, int limit, TR1C1Part& part) {
    if (text.isEmpty() || text.front().toUpper() != letter)
        return true;
    text = text.sliced(1);
    part.Given = true;
    bool valid = true;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return false;
        part.Absolute = false;
        part.Value = text.sliced(1, close - 1).toInt(&valid);
        text = text.sliced(close + 1);
        return valid && part.Value >= -limit && part.Value <= limit;
    }
    const qsizetype digits = std::ranges::find_if_not(text, [](QChar c) { return c.isDigit(); }) - text.begin();
    part.Absolute = digits > 0;
    if (part.Absolute)
        part.Value = text.first(digits).toInt(&valid) - 1;
    text = text.sliced(digits);
    return valid && part.Value >= 0 && part.Value <= limit;
}

bool ParseR1C1Corner(QStringView text, TR1C1Part& col, TR1C1Part& row) {
    return TakeR1C1Part(text, u'R', XLSMaxRow, row) && TakeR1C1Part(text, u'C', XLSMaxCol, col) && text.isEmpty() &&
           (col.Given || row.Given);
}

/// Room for a dollar, the letters of any column, a dollar and the digits of any row.
using TRefText = std::array<char16_t, 24>;

/// Writes a column's letters from `at` and gives the end; a negative column has none.
char16_t* PutColumn(char16_t* at, int col, bool absolute) {
    if (absolute)
        *at++ = u'$';
    char16_t* const first = at;
    for (; col >= 0; col = col / LetterCount - 1)
        *at++ = char16_t(u'A' + col % LetterCount);
    std::reverse(first, at);
    return at;
}

/// Writes a row's number, counted from 1, from `at` and gives the end.
char16_t* PutRow(char16_t* at, int row, bool absolute) {
    if (absolute)
        *at++ = u'$';
    int64_t number = int64_t(row) + 1;
    if (number < 0) {
        *at++ = u'-';
        number = -number;
    }
    char16_t* const first = at;
    do {
        *at++ = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    std::reverse(first, at);
    return at;
}

QString RefText(const TRefText& text, const char16_t* end) {
    return QString(reinterpret_cast<const QChar*>(text.data()), end - text.data());
}

} // namespace

int TXLSCellArea::GetEdges(int col, int row) const {
    return Contains(col, row) ? (col == Col1) | (row == Row1) << 1 | (col == Col2) << 2 | (row == Row2) << 3 : 0;
}

std::optional<TXLSCellArea> IntersectCellAreas(const TXLSCellArea& a, const TXLSCellArea& b) {
    const TXLSCellArea overlap{std::max(a.Col1, b.Col1), std::max(a.Row1, b.Row1), std::min(a.Col2, b.Col2),
                               std::min(a.Row2, b.Row2)};
    if (overlap.Col1 > overlap.Col2 || overlap.Row1 > overlap.Row2)
        return {};
    return overlap;
}

TXLSCellArea UnionCellAreas(const TXLSCellArea& a, const TXLSCellArea& b) {
    if (!a.Assigned() || !b.Assigned())
        return a.Assigned() ? a : b;
    return {std::min(a.Col1, b.Col1), std::min(a.Row1, b.Row1), std::max(a.Col2, b.Col2), std::max(a.Row2, b.Row2)};
}

TXLSCellArea NormalizeArea(const TXLSCellArea& area) {
    return {std::min(area.Col1, area.Col2), std::min(area.Row1, area.Row2), std::max(area.Col1, area.Col2),
            std::max(area.Row1, area.Row2)};
}

std::optional<TXLSCellArea> ClipAreaToSheet(const TXLSCellArea& area) {
    return IntersectCellAreas(area, TXLSCellArea::OfSheet());
}

// Formula texts are made of these, so each is one string written once.

QString ColToRefStr(int col, bool absolute) {
    TRefText text;
    return RefText(text, PutColumn(text.data(), col, absolute));
}

QString RowToRefStr(int row, bool absolute) {
    TRefText text;
    return RefText(text, PutRow(text.data(), row, absolute));
}

QString ColRowToRefStr(int col, int row) {
    return ColRowToRefStrAbs(col, row, false, false);
}

QString ColRowToRefStrAbs(int col, int row, bool absCol, bool absRow) {
    TRefText text;
    return RefText(text, PutRow(PutColumn(text.data(), col, absCol), row, absRow));
}

QString ColsToRefStr(int col1, int col2, bool absolute) {
    return ColToRefStr(col1, absolute) + u':' + ColToRefStr(col2, absolute);
}

QString RowsToRefStr(int row1, int row2, bool absolute) {
    return RowToRefStr(row1, absolute) + u':' + RowToRefStr(row2, absolute);
}

QString AreaToRefStr(const TXLSCellArea& area, TXLSAbsFlags absolute) {
    return ColRowToRefStrAbs(area.Col1, area.Row1, absolute.Col1, absolute.Row1) + u':' +
           ColRowToRefStrAbs(area.Col2, area.Row2, absolute.Col2, absolute.Row2);
}

QString CellAreaToRefStr(const TXLSCellArea& area) {
    if (!area.Assigned())
        return {};
    return area.IsCell() || area.Col2 < 0 || area.Row2 < 0 ? ColRowToRefStr(area.Col1, area.Row1) : AreaToRefStr(area);
}

std::optional<int> ParseColRef(QStringView text) {
    const auto corner = ParseCorner(Units(text));
    return corner && corner->Row < 0 ? std::optional(corner->Col) : std::nullopt;
}

std::optional<int> ParseRowRef(QStringView text) {
    const auto corner = ParseCorner(Units(text));
    return corner && corner->Col < 0 ? std::optional(corner->Row) : std::nullopt;
}

std::optional<TXLSCellRef> ParseCellRef(QStringView text) {
    return ParseCell(Units(text));
}

std::optional<TXLSCellRef> ParseCellRef(std::string_view text) {
    return ParseCell(text);
}

std::optional<TXLSAbsArea> ParseAbsCellRef(QStringView text) {
    return text.contains(u':') ? std::nullopt : ParseAbsAreaRef(text);
}

std::optional<TXLSCellArea> ParseAreaRef(QStringView text) {
    return WithoutFlags(ParseAbsAreaRef(text));
}

std::optional<TXLSCellArea> ParseAreaRef(std::string_view text) {
    return WithoutFlags(ParseArea(text, XLSMaxCol, XLSMaxRow));
}

std::optional<TXLSAbsArea> ParseAbsAreaRef(QStringView text) {
    return ParseArea(Units(text), XLSMaxCol, XLSMaxRow);
}

std::optional<int> ParseColRef97(QStringView text) {
    const auto col = ParseColRef(text);
    return col <= XLSMaxCol97 ? col : std::nullopt;
}

std::optional<int> ParseRowRef97(QStringView text) {
    const auto row = ParseRowRef(text);
    return row <= XLSMaxRow97 ? row : std::nullopt;
}

std::optional<TXLSCellRef> ParseCellRef97(QStringView text) {
    const auto cell = ParseCellRef(text);
    return cell && cell->Col <= XLSMaxCol97 && cell->Row <= XLSMaxRow97 ? cell : std::nullopt;
}

std::optional<TXLSCellArea> ParseAreaRef97(QStringView text) {
    return WithoutFlags(ParseArea(Units(text), XLSMaxCol97, XLSMaxRow97));
}

std::optional<TXLSAbsArea> ParseR1C1AreaRef(QStringView text) {
    const qsizetype colon = text.indexOf(u':');
    TR1C1Part col1, row1, col2, row2;
    if (!ParseR1C1Corner(colon < 0 ? text : text.first(colon), col1, row1) ||
        !ParseR1C1Corner(text.sliced(colon + 1), col2, row2))
        return {};
    return TXLSAbsArea{
        {col1.Value, row1.Value, col2.Given ? col2.Value : XLSMaxCol, row2.Given ? row2.Value : XLSMaxRow},
        {col1.Absolute, row1.Absolute, col2.Absolute, row2.Absolute}};
}

TXLSCellArea AreaStrToCellArea(QStringView text) {
    return ParseAreaRef(text).value_or(TXLSCellArea{});
}

QString QuoteSheetName(const QString& name) {
    const bool plain = std::ranges::all_of(name, [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
    // A name like "2024" or "Q1" would be read back as a number or a cell.
    if (name.isEmpty() ||
        (plain && !name.front().isDigit() && !ParseCellRef(name.toUpper()) && !ParseR1C1AreaRef(name)))
        return name;
    return u'\'' + QString(name).replace(u'\'', QStringLiteral("''")) + u'\'';
}
