#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/tokens/FunctionTable.h"

#include <functional>
#include <map>

namespace {

using TKey = std::vector<TValue>;

/// Keys in the order that sorting gives them, letter case aside, and blanks after the rest.
struct TKeyOrder {
    bool operator()(const TKey& first, const TKey& second) const {
        for (size_t i = 0; i < first.size(); ++i) {
            if (first[i].IsEmpty() != second[i].IsEmpty())
                return second[i].IsEmpty();
            if (const int order = CompareValues(first[i], second[i]); order != 0)
                return order < 0;
        }
        return false;
    }
};

/// The rows of the data, after a row of headers if there is one, that the filter lets through.
struct TGroupData {
    TXLSArrayItem Values{1, 1};
    int First = 0;
    std::vector<int> Rows;
    QStringList Headers;
    bool ShowsHeaders = false;

    /// `kinds` names the fields, one for each, for the headers that are made up where the data has none.
    TGroupData(const TCall& call, const std::vector<const TXLSCellsSource*>& fields, int valuesIndex, int headersIndex,
               int filterIndex, const std::vector<QString>& kinds) {
        // A LAMBDA has no place among the data.
        for (int i = 0; i <= valuesIndex; ++i)
            Require(!call[i].IsLambda(), errCalc);
        Require(!(call.Has(filterIndex) && call[filterIndex].IsLambda()), errCalc);
        const TXLSCellsSource values(call[valuesIndex], call.Reader());
        Values = values.ToArray();
        for (const TXLSCellsSource* field : fields)
            Require(field->Height() == values.Height(), errValue);
        const double headers = call.Has(headersIndex) ? call.Number(headersIndex) : -1;
        Require(headers >= -1 && headers <= 3, errValue);
        // Left to itself, a first row of text over numbers is taken for headers.
        const bool hasHeaders = headers == -1
                                    ? values.Height() > 1 && values.At(0, 0).IsText() && values.At(0, 1).IsNumber()
                                    : headers == 1 || headers == 3;
        // 2 makes headers up for data that has none: the kind of field and its number.
        ShowsHeaders = headers == 2 || headers == 3;
        First = hasHeaders ? 1 : 0;
        const auto headerOf = [&](const TXLSCellsSource& source, int col, const QString& kind) {
            if (headers == 2)
                return TValue(QStringLiteral("%1 %2").arg(kind).arg(col + 1));
            return hasHeaders ? Checked(ValueAsString(source.At(col, 0), call.Conventions())) : TValue(QString());
        };
        for (size_t i = 0; i < fields.size(); ++i) {
            for (int col = 0; col < fields[i]->Width(); ++col)
                Headers << headerOf(*fields[i], col, kinds[i]).Text();
        }
        for (int col = 0; col < values.Width(); ++col)
            Headers << headerOf(values, col, u"Value"_qs).Text();
        std::optional<TXLSCellsSource> filter;
        if (call.Has(filterIndex)) {
            filter.emplace(call[filterIndex], call.Reader());
            Require(filter->Height() == values.Height() || filter->Height() == values.Height() - First, errValue);
        }
        for (int row = First; row < values.Height(); ++row) {
            if (filter) {
                const int place = filter->Height() == values.Height() ? row : row - First;
                const TValue kept = ValueAsBoolean(filter->At(0, place), call.Conventions());
                if (!Checked(kept).Boolean())
                    continue;
            }
            Rows.push_back(row);
        }
        Require(!Rows.empty(), errCalc);
    }

    /// One column of the values at some rows, as the function is given them.
    TValue Column(int col, const std::vector<int>& rows) const {
        TXLSArrayItem column(1, int(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            column.Values()[i] = Values.At(col, rows[i]);
        return column;
    }
};

/// The function of GROUPBY and PIVOTBY, given a group's values and, when it takes two, all the values.
struct TAggregate {
    const TLambda* Lambda = nullptr;
    bool TakesAll = false;

    explicit TAggregate(const TValue& function) {
        Require(function.IsLambda(), errValue);
        Lambda = &function.Lambda();
        TakesAll = Lambda->FunctionId >= 0 ? Lambda->FunctionId == FuncId::PercentOf : Lambda->Parameters.size() == 2;
        Require(Lambda->FunctionId >= 0 || Lambda->Parameters.size() == 1 || TakesAll, errValue);
    }

    /// What its column is headed with where there are several functions.
    QString Name() const {
        return Lambda->FunctionId >= 0 ? TXLSExcelFuncNames::Get(Lambda->FunctionId).NameText() : u"LAMBDA"_qs;
    }

    TValue operator()(const TCall& call, const TValue& group, const TValue& all) const {
        const TValue result = TakesAll ? call.Evaluator().CallLambda(*Lambda, std::array{group, all})
                                       : call.Evaluator().CallLambda(*Lambda, std::span(&group, 1));
        if (result.IsPlain())
            return result.IsEmpty() ? TValue(QString()) : result;
        const bool isSingle = result.Width() == 1 && result.Height() == 1 && !result.IsLambda();
        return isSingle ? TXLSCellsSource(result, call.Reader()).At(0, 0) : TValue(errCalc);
    }
};

/// The function of GROUPBY and PIVOTBY, or a row of them, as HSTACK(SUM,AVERAGE) gives: each has columns of its
/// own, headed with its name. A column of them, as VSTACK gives, lays the functions down: each has rows of its own,
/// named in a column after the keys of the rows.
struct TAggregates : std::vector<TAggregate> {
    bool Down = false;

    TAggregates(const TCall& call, int index) {
        const TValue& functions = Checked(call[index]);
        if (!functions.IsArray()) {
            emplace_back(functions);
            return;
        }
        const TXLSArrayItem& list = functions.Array();
        Require(list.Height() == 1 || list.Width() == 1, errValue);
        for (int i = 0; i < list.Width() * list.Height(); ++i)
            emplace_back(list.Height() == 1 ? list.At(i, 0) : list.At(0, i));
        Down = list.Height() > 1;
    }

    /// The functions that share a line: all of them, or one where they are laid down.
    int Across() const { return Down ? 1 : int(size()); }

    /// Each line of keys followed by the values of every function becomes a line for each function, which names it
    /// after the keys and holds its own values.
    void LayDown(std::vector<std::vector<TValue>>& lines, int keys, int valueCols) const {
        if (!Down)
            return;
        std::vector<std::vector<TValue>> laid;
        laid.reserve(lines.size() * size());
        for (const std::vector<TValue>& line : lines) {
            for (size_t f = 0; f < size(); ++f) {
                std::vector<TValue>& row = laid.emplace_back(line.begin(), line.begin() + keys);
                row.emplace_back((*this)[f].Name());
                const auto values = line.begin() + keys + std::ptrdiff_t(f) * valueCols;
                row.insert(row.end(), values, values + valueCols);
            }
        }
        lines = std::move(laid);
    }
};

/// The distinct keys of some columns over the rows, each with its rows, in ascending or descending order.
std::vector<std::pair<TKey, std::vector<int>>> Groups(const TXLSCellsSource& fields, const std::vector<int>& rows,
                                                      bool descending) {
    std::map<TKey, std::vector<int>, TKeyOrder> groups;
    for (const int row : rows) {
        TKey key;
        for (int col = 0; col < fields.Width(); ++col)
            key.push_back(fields.At(col, row));
        groups[key].push_back(row);
    }
    std::vector<std::pair<TKey, std::vector<int>>> sorted(groups.begin(), groups.end());
    if (descending)
        std::ranges::reverse(sorted);
    return sorted;
}

/// The result of GROUPBY and PIVOTBY as lines of values, blanks shown as empty texts.
TValue LinesToArray(std::vector<std::vector<TValue>>& lines, int width) {
    Require(int64_t(width) * int64_t(lines.size()) <= MaxArraySize);
    TXLSArrayItem result(width, int(lines.size()), TValue(QString()));
    for (int row = 0; row < int(lines.size()); ++row) {
        for (int col = 0; col < width && col < int(lines[row].size()); ++col) {
            if (!lines[row][col].IsEmpty())
                result.At(col, row) = std::move(lines[row][col]);
        }
    }
    return result;
}

/// GROUPBY: a row for each distinct key with the functions of its values, and a row of totals.
TValue DoGroupBy(const TCall& call) {
    const TXLSCellsSource fields(call[0], call.Reader());
    const TGroupData data(call, {&fields}, 1, 3, 6, {u"Row Field"_qs});
    const TAggregates functions(call, 2);
    const double totals = call.Has(4) ? std::trunc(call.Number(4)) : 1;
    const double sort = call.Has(5) ? std::trunc(call.Number(5)) : 1;
    const double relationship = call.Number(7);
    const int keys = fields.Width();
    const int valueCols = data.Values.Width();
    const int width = keys + (functions.Down ? 1 : 0) + valueCols * functions.Across();
    Require(std::abs(totals) <= std::max(keys, 1) + 1 && (relationship == 0 || relationship == 1), errValue);
    Require(sort != 0 && std::abs(sort) <= width, errValue);
    // Where the functions are laid down, a column of values sorts by the first function's values; the column that
    // names the functions sorts nothing.
    int by = int(std::abs(sort)) - 1;
    Require(!functions.Down || by != keys, errValue);
    if (functions.Down && by > keys)
        --by;
    const auto before = [&](const TValue& first, const TValue& second, bool descending) {
        if (first.IsEmpty() != second.IsEmpty())
            return second.IsEmpty();
        const int order = CompareValues(first, second);
        return descending ? order > 0 : order < 0;
    };
    // Each function has a column for each column of the values.
    const auto aggregates = [&](const std::vector<int>& rows) {
        std::vector<TValue> values;
        for (const TAggregate& aggregate : functions) {
            for (int col = 0; col < valueCols; ++col)
                values.push_back(aggregate(call, data.Column(col, rows), data.Column(col, data.Rows)));
        }
        return values;
    };
    const auto keysOf = [&](int row, int count) {
        std::vector<TValue> line;
        for (int col = 0; col < keys; ++col)
            line.push_back(col < count ? fields.At(col, row) : TValue());
        return line;
    };
    std::vector<std::vector<TValue>> lines;
    if (relationship == 1 || keys == 1) {
        // Each column is sorted by itself, as in a table.
        for (const auto& [key, rows] : Groups(fields, data.Rows, false)) {
            std::vector<TValue> line = keysOf(rows[0], keys);
            std::ranges::move(aggregates(rows), std::back_inserter(line));
            lines.push_back(std::move(line));
        }
        std::ranges::stable_sort(
            lines, [&](const auto& first, const auto& second) { return before(first[by], second[by], sort < 0); });
    } else {
        // A hierarchy: the rows of each key of a column are sorted under it, with its subtotal after or before them.
        const int subtotalLevels = std::min(int(std::abs(totals)) - 1, keys - 1);
        struct TNode {
            TValue Key;
            std::vector<int> Rows;
            std::vector<TValue> Values;
        };
        std::function<void(const std::vector<int>&, int)> placeLevel = [&](const std::vector<int>& rows, int level) {
            const bool isLeaf = level == keys - 1;
            const bool hasSubtotal = level < subtotalLevels;
            std::vector<TNode> nodes;
            for (auto& [key, part] : Groups(fields.Part(level, 0, 1, fields.Height()), rows, false)) {
                TNode& node = nodes.emplace_back(TNode{key[0], std::move(part), {}});
                if (isLeaf || hasSubtotal || by >= keys)
                    node.Values = aggregates(node.Rows);
            }
            std::ranges::stable_sort(nodes, [&](const TNode& first, const TNode& second) {
                if (by >= keys)
                    return before(first.Values[by - keys], second.Values[by - keys], sort < 0);
                return before(first.Key, second.Key, by == level && sort < 0);
            });
            for (TNode& node : nodes) {
                std::vector<TValue> line = keysOf(node.Rows[0], isLeaf ? keys : level + 1);
                std::ranges::move(node.Values, std::back_inserter(line));
                if (isLeaf || (hasSubtotal && totals < 0))
                    lines.push_back(line);
                if (!isLeaf)
                    placeLevel(node.Rows, level + 1);
                if (!isLeaf && hasSubtotal && totals > 0)
                    lines.push_back(std::move(line));
            }
        };
        placeLevel(data.Rows, 0);
    }
    if (totals != 0) {
        std::vector<TValue> line(static_cast<size_t>(keys));
        line[0] = u"Total"_qs;
        std::ranges::move(aggregates(data.Rows), std::back_inserter(line));
        lines.insert(totals > 0 ? lines.end() : lines.begin(), std::move(line));
    }
    functions.LayDown(lines, keys, valueCols);
    // The fields' headers come first, over every function's column of a value; then the functions' names.
    std::vector<std::vector<TValue>> headers;
    if (data.ShowsHeaders) {
        std::vector<TValue>& line = headers.emplace_back();
        for (int col = 0; col < keys; ++col)
            line.emplace_back(data.Headers[col]);
        if (functions.Down)
            line.emplace_back();
        for (int i = 0; i < functions.Across(); ++i) {
            for (int col = 0; col < valueCols; ++col)
                line.emplace_back(data.Headers[keys + col]);
        }
    }
    if (functions.Across() > 1) {
        std::vector<TValue>& line = headers.emplace_back(size_t(keys));
        for (const TAggregate& aggregate : functions) {
            for (int col = 0; col < valueCols; ++col)
                line.emplace_back(aggregate.Name());
        }
    }
    lines.insert(lines.begin(), headers.begin(), headers.end());
    return LinesToArray(lines, width);
}

/// A row or a column of PIVOTBY: the keys that head it, blank below the level of a subtotal, and the data's rows
/// that it takes in.
struct TPivotLine {
    TKey Keys;
    std::vector<int> Rows;
};

/// The lines of the keys of some fields, sorted, with subtotals for the first |depth| - 1 fields after (or, for a
/// negative depth, before) the lines of each of their keys, and a grand total at the end (or the start).
std::vector<TPivotLine> PivotLines(const TXLSCellsSource& fields, const std::vector<int>& rows, bool descending,
                                   double depth) {
    const int levels = fields.Width();
    const int subtotalLevels = std::clamp(int(std::abs(depth)) - 1, 0, levels - 1);
    std::vector<TPivotLine> leaves;
    for (auto& [key, part] : Groups(fields, rows, descending))
        leaves.push_back({std::move(key), std::move(part)});
    const auto sameKey = [](const TValue& a, const TValue& b) {
        const TKeyOrder order;
        return !order({a}, {b}) && !order({b}, {a});
    };
    std::vector<TPivotLine> lines;
    std::function<void(size_t, size_t, int)> place = [&](size_t begin, size_t end, int level) {
        if (level >= subtotalLevels) {
            std::move(leaves.begin() + begin, leaves.begin() + end, std::back_inserter(lines));
            return;
        }
        for (size_t first = begin; first < end;) {
            size_t last = first + 1;
            while (last < end && sameKey(leaves[last].Keys[level], leaves[first].Keys[level]))
                ++last;
            TPivotLine subtotal{TKey(size_t(levels)), {}};
            std::copy_n(leaves[first].Keys.begin(), level + 1, subtotal.Keys.begin());
            for (size_t i = first; i < last; ++i)
                subtotal.Rows.insert(subtotal.Rows.end(), leaves[i].Rows.begin(), leaves[i].Rows.end());
            std::ranges::sort(subtotal.Rows);
            if (depth < 0)
                lines.push_back(subtotal);
            place(first, last, level + 1);
            if (depth > 0)
                lines.push_back(std::move(subtotal));
            first = last;
        }
    };
    place(0, leaves.size(), 0);
    if (depth != 0) {
        TPivotLine total{TKey(size_t(levels)), rows};
        total.Keys[0] = u"Total"_qs;
        lines.insert(depth > 0 ? lines.end() : lines.begin(), std::move(total));
    }
    return lines;
}

/// PIVOTBY: the keys of the rows down the left, those of the columns across the top, the functions of the values
/// that each pair has where they meet, and totals on the right and at the bottom.
TValue DoPivotBy(const TCall& call) {
    const TXLSCellsSource rowFields(call[0], call.Reader());
    const TXLSCellsSource colFields(call[1], call.Reader());
    const TGroupData data(call, {&rowFields, &colFields}, 2, 4, 9, {u"Row Field"_qs, u"Column Field"_qs});
    const TAggregates functions(call, 3);
    const int rowKeys = rowFields.Width();
    const int colKeys = colFields.Width();
    const int valueCols = data.Values.Width();
    const double rowTotals = call.Has(5) ? std::trunc(call.Number(5)) : 1;
    const double rowSort = call.Has(6) ? std::trunc(call.Number(6)) : 1;
    const double colTotals = call.Has(7) ? std::trunc(call.Number(7)) : 1;
    const double colSort = call.Has(8) ? std::trunc(call.Number(8)) : 1;
    Require(std::abs(rowTotals) <= std::max(rowKeys, 1) + 1 && std::abs(colTotals) <= std::max(colKeys, 1) + 1,
            errValue);
    Require(std::abs(rowSort) == 1 && std::abs(colSort) == 1, errValue);
    const std::vector<TPivotLine> rows = PivotLines(rowFields, data.Rows, rowSort < 0, rowTotals);
    const std::vector<TPivotLine> cols = PivotLines(colFields, data.Rows, colSort < 0, colTotals);
    // A function of two, such as PERCENTOF, is given the values of the column, of the row or of all besides.
    const double relativeTo = call.Has(10) ? std::trunc(call.Number(10)) : 0;
    Require(relativeTo >= 0 && relativeTo <= 4, errValue);
    const bool isToRow = relativeTo == 1 || relativeTo == 3;
    const auto cell = [&](const TAggregate& aggregate, const std::vector<int>& across, const std::vector<int>& down,
                          int col) {
        std::vector<int> both;
        std::ranges::set_intersection(across, down, std::back_inserter(both));
        const std::vector<int>& whole = relativeTo == 2 ? data.Rows : isToRow ? across : down;
        return both.empty() ? TValue() : aggregate(call, data.Column(col, both), data.Column(col, whole));
    };
    // Above the columns: a line with the column fields' headers, one for each level of their keys, one with the
    // functions' names and one with the headers of the values, each where there are several; the row fields'
    // headers stand in the last of them. Under each key of the columns, each function has a column for each value.
    const int across = functions.Across();
    const int namesRow = across > 1 ? 1 : 0;
    const int valuesRow = valueCols > 1 && data.ShowsHeaders ? 1 : 0;
    const int keyRow = data.ShowsHeaders ? 1 : 0;
    const int headerRows = keyRow + colKeys + namesRow + valuesRow;
    const int lead = rowKeys + (functions.Down ? 1 : 0);
    const int block = across * valueCols;
    const int64_t width = lead + int64_t(cols.size()) * block;
    const int64_t height = headerRows + int64_t(rows.size()) * (functions.Down ? int64_t(functions.size()) : 1);
    Require(width * height <= MaxArraySize);
    std::vector<std::vector<TValue>> lines(size_t(headerRows), std::vector<TValue>(static_cast<size_t>(width)));
    if (data.ShowsHeaders) {
        for (int level = 0; level < colKeys && lead + level < width; ++level)
            lines[0][lead + level] = data.Headers[rowKeys + level];
        for (int level = 0; level < rowKeys; ++level)
            lines[headerRows - 1][level] = data.Headers[level];
    }
    for (size_t c = 0; c < cols.size(); ++c) {
        const int first = lead + int(c) * block;
        for (int level = 0; level < colKeys; ++level)
            lines[keyRow + level][first] = cols[c].Keys[level];
        for (int f = 0; f < across && namesRow; ++f)
            lines[keyRow + colKeys][first + f * valueCols] = functions[f].Name();
        for (int f = 0; f < across && valuesRow; ++f) {
            for (int col = 0; col < valueCols; ++col)
                lines[headerRows - 1][first + f * valueCols + col] = data.Headers[rowKeys + colKeys + col];
        }
    }
    for (const TPivotLine& row : rows) {
        for (size_t f = 0; f < (functions.Down ? functions.size() : 1); ++f) {
            std::vector<TValue>& line = lines.emplace_back(size_t(width));
            std::copy_n(row.Keys.begin(), rowKeys, line.begin());
            if (functions.Down)
                line[rowKeys] = functions[f].Name();
            for (size_t c = 0; c < cols.size(); ++c) {
                for (int a = 0; a < across; ++a) {
                    const TAggregate& aggregate = functions[functions.Down ? f : size_t(a)];
                    for (int col = 0; col < valueCols; ++col)
                        line[lead + c * block + a * valueCols + col] = cell(aggregate, row.Rows, cols[c].Rows, col);
                }
            }
        }
    }
    return LinesToArray(lines, int(width));
}

} // namespace

TRoutines GroupingRoutines() {
    return {
        {"GROUPBY", DoGroupBy},
        {"PIVOTBY", DoPivotBy},
    };
}
