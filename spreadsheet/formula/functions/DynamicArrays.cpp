#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/evaluation/RangeCaches.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/functions/Wildcards.h"
#include "spreadsheet/formula/values/NumberText.h"

#include <QHash>
#include <QRegularExpression>

namespace {

constexpr int64_t NotFound = -1;

enum class TMatchMode { Smaller = -1, Exact = 0, Larger = 1, Wildcard = 2, Pattern = 3 };

/// The match and search modes of XLOOKUP and XMATCH, checked.
struct TSearch {
    TMatchMode Match = TMatchMode::Exact;
    bool IsReversed = false;
    /// 1 or -1 for a halving search of data sorted up or down.
    int Halving = 0;

    TSearch(const TCall& call, int first) {
        const double match = call.Number(first, 0);
        const double search = call.Number(first + 1, 1);
        Require(match == -1 || match == 0 || match == 1 || match == 2 || match == 3, errValue);
        Require(search == 1 || search == -1 || search == 2 || search == -2, errValue);
        Match = TMatchMode(int(match));
        IsReversed = search == -1;
        Halving = std::abs(search) == 2 ? int(search) / 2 : 0;
    }
};

// Blanks count as lying past the end, whichever way the data is sorted. Of equal values the last is found.
int64_t FindHalving(const TXLSCellsSource& line, const TValue& key, const TSearch& search) {
    Require(search.Match != TMatchMode::Wildcard && search.Match != TMatchMode::Pattern, errValue);
    const auto order = [&](int64_t position) {
        const TValue value = line.At(position);
        return value.IsEmpty() || value.IsError() ? 1 : CompareValues(value, key) * search.Halving;
    };
    int64_t low = 0;
    int64_t high = line.Size() - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        if (order(middle) <= 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // Now high is the last at or before the key in the data's order, and low the first after it.
    if (high >= 0 && order(high) == 0)
        return high;
    if (search.Match == TMatchMode::Exact)
        return NotFound;
    const int64_t found = (search.Match == TMatchMode::Larger) == (search.Halving > 0) ? low : high;
    return found >= 0 && found < line.Size() && !line.At(found).IsEmpty() ? found : NotFound;
}

/// A value as a regular expression meets it: numbers and logical values in their text, anything else as no text.
QString PatternSubject(const TValue& value) {
    if (value.IsText())
        return value.Text();
    if (value.IsNumber())
        return NumberToText(value.Number());
    return value.IsBoolean() ? BooleanToText(value.Boolean()) : QString();
}

// With a regular expression, the first value in which it finds a match.
int64_t FindPattern(const TXLSCellsSource& line, const TValue& key, const TSearch& search) {
    const QRegularExpression expression(PatternSubject(key));
    Require(expression.isValid(), errValue);
    int64_t found = NotFound;
    line.Anticipate();
    line.Visit([&](int64_t position, const TValue& value) {
        if (value.IsError() || !expression.match(PatternSubject(value)).hasMatch())
            return true;
        found = position;
        return search.IsReversed;
    });
    return found;
}

// The first match from the chosen end; failing an exact one, the nearest on the chosen side.
int64_t FindIn(const TXLSCellsSource& line, const TValue& key, const TSearch& search) {
    const TValue sought = key.IsEmpty() ? TValue(0) : key;
    if (search.Halving != 0)
        return FindHalving(line, sought, search);
    if (search.Match == TMatchMode::Pattern)
        return FindPattern(line, sought, search);
    std::optional<TWildcardMask> mask;
    if (search.Match == TMatchMode::Wildcard && sought.IsText() && TWildcardMask::IsPattern(sought.Text()))
        mask.emplace(sought.Text());
    int64_t exact = NotFound;
    // A range that is searched again is indexed, which finds an equal value at once.
    if (const auto index = mask ? nullptr : TRangeCaches::Index(line)) {
        index->VisitLike(sought, [&](int64_t position, const TValue& value) {
            if (value.Type() != sought.Type() || CompareValues(value, sought) != 0)
                return true;
            exact = position;
            return search.IsReversed;
        });
        if (exact != NotFound || search.Match == TMatchMode::Exact || search.Match == TMatchMode::Wildcard)
            return exact;
    }
    int64_t near = NotFound;
    TValue nearest;
    line.Anticipate();
    // Values of other types take part in the nearest match, in the order that sorting gives them.
    line.Visit([&](int64_t position, const TValue& value) {
        if (value.IsError() || (value.Type() != sought.Type() && search.Match == TMatchMode::Exact))
            return true;
        const int order = value.Type() != sought.Type() ? CompareValues(value, sought)
                          : mask                        ? (mask->Matches(value.Text()) ? 0 : 1)
                                                        : CompareValues(value, sought);
        if (order == 0) {
            exact = position;
            return search.IsReversed;
        }
        const bool isOnSide =
            (search.Match == TMatchMode::Smaller && order < 0) || (search.Match == TMatchMode::Larger && order > 0);
        if (isOnSide) {
            const int closer = near == NotFound ? -1 : CompareValues(value, nearest) * int(search.Match);
            if (closer < 0 || (closer == 0 && search.IsReversed)) {
                near = position;
                nearest = value;
            }
        }
        return true;
    });
    return exact != NotFound ? exact : near;
}

TXLSCellsSource Vector(const TCall& call, int index) {
    const TXLSCellsSource line = call.Cells(index);
    Require(line.IsVector(), errValue);
    return line;
}

TValue DoXLookup(const TValue& key, const TCall& call) {
    Checked(key);
    const TXLSCellsSource line = Vector(call, 1);
    const TXLSCellsSource results = call.Cells(2);
    const bool isColumn = line.Width() == 1 && line.Height() > 1;
    Require(isColumn ? results.Height() == line.Height() : results.Width() == line.Width(), errValue);
    const TSearch search(call, 4);
    const int64_t found = FindIn(line, key, search);
    if (found == NotFound)
        return call.Has(3) ? call[3] : TValue(errNA);
    const TXLSCellsSource part =
        isColumn ? results.Part(0, int(found), results.Width(), 1) : results.Part(int(found), 0, 1, results.Height());
    return part.Size() == 1 && !part.Value().IsArea() ? part.At(0, 0) : part.Value();
}

TValue DoXMatch(const TValue& key, const TCall& call) {
    Checked(key);
    const int64_t found = FindIn(Vector(call, 1), key, TSearch(call, 2));
    return found == NotFound ? TValue(errNA) : TValue(double(found + 1));
}

/// A rectangle seen as a list of rows, or of columns. Each of its values is read, which the formula pays for.
struct TLines {
    TLines(const TXLSCellsSource& source, bool byCol, const TCall& call) : Source(source), ByCol(byCol) {
        call.Evaluator().Spend(source.Size());
    }

    int Count() const { return ByCol ? Source.Width() : Source.Height(); }
    int Length() const { return ByCol ? Source.Height() : Source.Width(); }
    TValue At(int line, int index) const { return ByCol ? Source.At(line, index) : Source.At(index, line); }

    /// Those lines in that order, as an array. None gives #CALC!.
    TValue Take(std::span<const int> lines) const {
        Require(!lines.empty(), errCalc);
        const int count = int(lines.size());
        TXLSArrayItem array(ByCol ? count : Length(), ByCol ? Length() : count);
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < Length(); ++j)
                (ByCol ? array.At(i, j) : array.At(j, i)) = At(lines[i], j);
        }
        return array;
    }

    TXLSCellsSource Source;
    bool ByCol;
};

/// Whether to keep a row: an error is the result, a text #VALUE!.
bool Included(const TValue& value) {
    Checked(value);
    Require(!value.IsText(), errValue);
    return value.IsBoolean() ? value.Boolean() : value.IsNumber() && value.Number() != 0;
}

TValue DoFilter(const TCall& call) {
    const TXLSCellsSource source = call.Cells(0);
    const TXLSCellsSource include = call.Cells(1);
    // A row of as many values as the source has columns picks columns, also those of a single row.
    const bool byCol = include.Height() == 1 && include.Width() == source.Width() && include.Width() > 1;
    Require(byCol || (include.Width() == 1 && include.Height() == source.Height()), errValue);
    call.Evaluator().Spend(include.Size());
    std::vector<int> kept;
    for (int i = 0; i < int(include.Size()); ++i) {
        if (Included(include.At(i)))
            kept.push_back(i);
    }
    if (kept.empty() && call.Has(2))
        return call[2];
    return TLines(source, byCol, call).Take(kept);
}

/// A key by which equal values, as "=" has them, look alike.
QString ValueKey(const TValue& value) {
    if (value.IsText())
        return u't' + value.Text().toCaseFolded();
    if (value.IsNumber())
        return u'n' + QString::number(value.Number(), 'g', 17);
    if (value.IsBoolean())
        return QStringLiteral("b%1").arg(int(value.Boolean()));
    return value.IsError() ? u'e' + QString::number(int(value.Error())) : QStringLiteral("-");
}

TValue DoUnique(const TCall& call) {
    const TLines lines(call.Cells(0), call.Boolean(1), call);
    const bool onlyOnce = call.Boolean(2);
    QHash<QString, int> counts;
    std::vector<std::pair<QString, int>> firsts;
    for (int line = 0; line < lines.Count(); ++line) {
        QString key;
        for (int i = 0; i < lines.Length(); ++i)
            key += ValueKey(lines.At(line, i)) + QChar(0);
        if (counts[key]++ == 0)
            firsts.emplace_back(key, line);
    }
    std::vector<int> kept;
    for (const auto& [key, line] : firsts) {
        if (!onlyOnce || counts[key] == 1)
            kept.push_back(line);
    }
    return lines.Take(kept);
}

/// Sorting keys: blanks go last whichever the order, and what else compares as "=" does.
int SortOrder(const TValue& a, const TValue& b, int direction) {
    if (a.IsEmpty() || b.IsEmpty())
        return int(a.IsEmpty()) - int(b.IsEmpty());
    return CompareValues(a, b) * direction;
}

int Direction(double order) {
    Require(order == 1 || order == -1, errValue);
    return int(order);
}

TValue DoSort(const TCall& call) {
    const TLines lines(call.Cells(0), call.Boolean(3), call);
    const int index = call.Has(1) ? call.Integer(1) - 1 : 0;
    Require(index >= 0 && index < lines.Length(), errValue);
    const int direction = Direction(call.Number(2, 1));
    std::vector<int> order(lines.Count());
    std::iota(order.begin(), order.end(), 0);
    std::vector<TValue> keys(order.size());
    for (int line = 0; line < lines.Count(); ++line)
        keys[line] = lines.At(line, index);
    std::ranges::stable_sort(order, [&](int a, int b) { return SortOrder(keys[a], keys[b], direction) < 0; });
    return lines.Take(order);
}

TValue DoSortBy(const TCall& call) {
    const TXLSCellsSource source = call.Cells(0);
    std::vector<std::pair<TXLSCellsSource, int>> keys;
    std::optional<bool> byCol;
    for (int i = 1; i < call.Count(); i += 2) {
        const TXLSCellsSource key = call.Cells(i);
        const bool isRow = key.Height() == 1 && key.Width() > 1;
        Require(key.IsVector() && byCol.value_or(isRow) == isRow, errValue);
        byCol = isRow;
        Require(isRow ? key.Width() == source.Width() : key.Height() == source.Height(), errValue);
        keys.emplace_back(key, Direction(call.Number(i + 1, 1)));
    }
    const TLines lines(source, *byCol, call);
    std::vector<std::vector<TValue>> values(keys.size(), std::vector<TValue>(lines.Count()));
    for (size_t k = 0; k < keys.size(); ++k) {
        for (int line = 0; line < lines.Count(); ++line)
            values[k][line] = keys[k].first.At(line);
    }
    std::vector<int> order(lines.Count());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            if (const int sign = SortOrder(values[k][a], values[k][b], keys[k].second))
                return sign < 0;
        }
        return false;
    });
    return lines.Take(order);
}

TValue DoSequence(const TCall& call) {
    const double rows = call.Has(0) ? std::trunc(call.Number(0)) : 1;
    const double cols = call.Has(1) ? std::trunc(call.Number(1)) : 1;
    Require(rows >= 0 && cols >= 0, errValue);
    Require(rows > 0 && cols > 0, errCalc);
    Require(rows * cols <= double(MaxArraySize), errValue);
    const double start = call.Number(2, 1);
    const double step = call.Number(3, 1);
    TXLSArrayItem array{int(cols), int(rows)};
    for (int row = 0; row < array.Height(); ++row) {
        for (int col = 0; col < array.Width(); ++col)
            array.At(col, row) = start + step * (double(row) * cols + col);
    }
    return array;
}

} // namespace

TRoutines DynamicArrayRoutines() {
    return {
        {"XLOOKUP", DoXLookup}, {"XMATCH", DoXMatch}, {"FILTER", DoFilter},     {"UNIQUE", DoUnique},
        {"SORT", DoSort},       {"SORTBY", DoSortBy}, {"SEQUENCE", DoSequence},
    };
}
