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

    TGroupData(const TCall& call, const std::vector<const TXLSCellsSource*>& fields, int valuesIndex, int headersIndex,
               int filterIndex) {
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
        ShowsHeaders = headers == 3;
        First = hasHeaders ? 1 : 0;
        const auto headerOf = [&](const TXLSCellsSource& source, int col) {
            return hasHeaders ? Checked(ValueAsString(source.At(col, 0), call.Conventions())) : TValue(QString());
        };
        for (const TXLSCellsSource* field : fields) {
            for (int col = 0; col < field->Width(); ++col)
                Headers << headerOf(*field, col).Text();
        }
        for (int col = 0; col < values.Width(); ++col)
            Headers << headerOf(values, col).Text();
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

    TAggregate(const TCall& call, int index) {
        const TValue& function = Checked(call[index]);
        Require(function.IsLambda(), errValue);
        Lambda = &function.Lambda();
        TakesAll = Lambda->FunctionId >= 0 ? Lambda->FunctionId == FuncId::PercentOf : Lambda->Parameters.size() == 2;
        Require(Lambda->FunctionId >= 0 || Lambda->Parameters.size() == 1 || TakesAll, errValue);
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

/// GROUPBY: a row for each distinct key with the function of its values, and a row of totals.
TValue DoGroupBy(const TCall& call) {
    const TXLSCellsSource fields(call[0], call.Reader());
    const TGroupData data(call, {&fields}, 1, 3, 6);
    const TAggregate aggregate(call, 2);
    const double totals = call.Has(4) ? std::trunc(call.Number(4)) : 1;
    const double sort = call.Has(5) ? std::trunc(call.Number(5)) : 1;
    const double relationship = call.Number(7);
    const int keys = fields.Width();
    const int width = keys + data.Values.Width();
    Require(std::abs(totals) <= std::max(keys, 1) + 1 && (relationship == 0 || relationship == 1), errValue);
    Require(sort != 0 && std::abs(sort) <= width, errValue);
    const int by = int(std::abs(sort)) - 1;
    const auto before = [&](const TValue& first, const TValue& second, bool descending) {
        if (first.IsEmpty() != second.IsEmpty())
            return second.IsEmpty();
        const int order = CompareValues(first, second);
        return descending ? order > 0 : order < 0;
    };
    const auto aggregates = [&](const std::vector<int>& rows) {
        std::vector<TValue> values;
        for (int col = 0; col < data.Values.Width(); ++col)
            values.push_back(aggregate(call, data.Column(col, rows), data.Column(col, data.Rows)));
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
    for (std::vector<TValue>& line : lines) {
        for (TValue& value : line) {
            if (value.IsEmpty())
                value = QString();
        }
    }
    if (totals != 0) {
        const TValue blank = QString();
        std::vector<TValue> line(size_t(keys), blank);
        line[0] = u"Total"_qs;
        for (int col = 0; col < data.Values.Width(); ++col)
            line.push_back(aggregate(call, data.Column(col, data.Rows), data.Column(col, data.Rows)));
        lines.insert(totals > 0 ? lines.end() : lines.begin(), std::move(line));
    }
    if (data.ShowsHeaders) {
        std::vector<TValue> line;
        for (const QString& header : data.Headers)
            line.emplace_back(header);
        lines.insert(lines.begin(), std::move(line));
    }
    TXLSArrayItem result(width, int(lines.size()));
    for (int row = 0; row < int(lines.size()); ++row) {
        for (int col = 0; col < width; ++col)
            result.At(col, row) = lines[row][col];
    }
    return result;
}

/// PIVOTBY: the keys of the rows down the left, those of the columns across the top, the function of the values
/// that each pair has where they meet, and totals on the right and at the bottom.
TValue DoPivotBy(const TCall& call) {
    const TXLSCellsSource rowFields(call[0], call.Reader());
    const TXLSCellsSource colFields(call[1], call.Reader());
    const TGroupData data(call, {&rowFields, &colFields}, 2, 4, 9);
    const TAggregate aggregate(call, 3);
    const int rowKeys = rowFields.Width();
    const int colKeys = colFields.Width();
    // Headers are shown for one field of each only.
    Require(data.Values.Width() == 1 && !(data.ShowsHeaders && (rowKeys > 1 || colKeys > 1)), errValue);
    const double rowTotals = call.Has(5) ? std::trunc(call.Number(5)) : 1;
    const double rowSort = call.Has(6) ? std::trunc(call.Number(6)) : 1;
    const double colTotals = call.Has(7) ? std::trunc(call.Number(7)) : 1;
    const double colSort = call.Has(8) ? std::trunc(call.Number(8)) : 1;
    Require(std::abs(rowTotals) <= 2 && std::abs(colTotals) <= 2, errValue);
    Require(std::abs(rowSort) == 1 && std::abs(colSort) == 1, errValue);
    const auto rows = Groups(rowFields, data.Rows, rowSort < 0);
    const auto cols = Groups(colFields, data.Rows, colSort < 0);
    // A function of two, such as PERCENTOF, is given the values of the column, of the row or of all besides.
    const double relativeTo = call.Has(10) ? std::trunc(call.Number(10)) : 0;
    Require(relativeTo >= 0 && relativeTo <= 4, errValue);
    const bool isToRow = relativeTo == 1 || relativeTo == 3;
    const auto cell = [&](const std::vector<int>& across, const std::vector<int>& down) {
        std::vector<int> both;
        std::ranges::set_intersection(across, down, std::back_inserter(both));
        const std::vector<int>& whole = relativeTo == 2 ? data.Rows : isToRow ? across : down;
        return both.empty() ? TValue(QString()) : aggregate(call, data.Column(0, both), data.Column(0, whole));
    };
    const int headerRows = colKeys + (data.ShowsHeaders ? 1 : 0);
    const int rowTotal = rowTotals != 0;
    const int colTotal = colTotals != 0;
    const int width = rowKeys + int(cols.size()) + colTotal;
    const int height = headerRows + int(rows.size()) + rowTotal;
    Require(int64_t(width) * height <= MaxArraySize);
    TXLSArrayItem result(width, height, TValue(QString()));
    const int firstCol = rowKeys + (colTotals < 0 ? 1 : 0);
    const int firstRow = headerRows + (rowTotals < 0 ? 1 : 0);
    const int totalCol = colTotals < 0 ? rowKeys : width - 1;
    const int totalRow = rowTotals < 0 ? headerRows : height - 1;
    if (data.ShowsHeaders) {
        result.At(0, 1) = data.Headers[0];
        result.At(1, 0) = data.Headers[1];
    }
    const auto shown = [](const TValue& key) { return key.IsEmpty() ? TValue(QString()) : key; };
    const int keyRow = headerRows - colKeys;
    for (int c = 0; c < int(cols.size()); ++c) {
        for (int level = 0; level < colKeys; ++level)
            result.At(firstCol + c, keyRow + level) = shown(cols[c].first[level]);
    }
    if (colTotal)
        result.At(totalCol, keyRow) = u"Total"_qs;
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int level = 0; level < rowKeys; ++level)
            result.At(level, firstRow + r) = shown(rows[r].first[level]);
        for (int c = 0; c < int(cols.size()); ++c)
            result.At(firstCol + c, firstRow + r) = cell(rows[r].second, cols[c].second);
        if (colTotal)
            result.At(totalCol, firstRow + r) = cell(rows[r].second, data.Rows);
    }
    if (rowTotal) {
        result.At(0, totalRow) = u"Total"_qs;
        for (int c = 0; c < int(cols.size()); ++c)
            result.At(firstCol + c, totalRow) = cell(data.Rows, cols[c].second);
        if (colTotal)
            result.At(totalCol, totalRow) = cell(data.Rows, data.Rows);
    }
    return result;
}

} // namespace

TRoutines GroupingRoutines() {
    return {
        {"GROUPBY", DoGroupBy},
        {"PIVOTBY", DoPivotBy},
    };
}
