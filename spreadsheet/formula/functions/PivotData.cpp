#include "spreadsheet/formula/FormulaBook.h"
#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/evaluation/RangeCaches.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/maths/Samples.h"

// GETPIVOTDATA answers from a pivot table's fields and its cache's records: the records that the table shows,
// narrowed to the items that the call names, summarised as the data field summarises them.

namespace {

using TRecord = std::vector<TPivotRecordValue>;

/// A record's value of a field.
TValue ValueOf(const TPivotCacheData& cache, const TRecord& record, size_t field) {
    if (field >= record.size())
        return {};
    const auto& [shared, value] = record[field];
    if (shared < 0)
        return TValue::From(value);
    if (field >= cache.Fields.size())
        return {};
    const std::vector<TXLSCellValue>& items = cache.Fields[field].Shared;
    return size_t(shared) < items.size() ? TValue::From(items[size_t(shared)]) : TValue();
}

/// The name of a field, or nothing where the cache has no such field.
QString NameOf(const TPivotTableData& table, size_t field) {
    return field < table.Cache->Fields.size() ? table.Cache->Fields[field].Name : QString();
}

bool SameItem(const TValue& cached, const TValue& wanted) {
    if (cached.IsNumber() && wanted.IsNumber())
        return cached.Number() == wanted.Number();
    if (cached.IsText() && wanted.IsText())
        return cached.Text().compare(wanted.Text(), Qt::CaseInsensitive) == 0;
    if (cached.IsBoolean() && wanted.IsBoolean())
        return cached.Boolean() == wanted.Boolean();
    // An item typed as text may name a number.
    if (cached.IsNumber() && wanted.IsText())
        return wanted.Text().trimmed().toDouble() == cached.Number() && !wanted.Text().trimmed().isEmpty();
    return false;
}

/// The cache item that a shown field's name and item name, or #REF!.
std::pair<size_t, int> NamedItem(const TPivotTableData& table, const QString& fieldName, const TValue& item) {
    for (size_t field = 0; field < table.Fields.size() && field < table.Cache->Fields.size(); ++field) {
        const TPivotFieldData& candidate = table.Fields[field];
        const TPivotCacheFieldData& cached = table.Cache->Fields[field];
        if (!candidate.OnAxis || cached.Name.compare(fieldName.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        for (const auto& [shared, hidden] : candidate.Items)
            if (!hidden && shared >= 0 && size_t(shared) < cached.Shared.size() &&
                SameItem(TValue::From(cached.Shared[size_t(shared)]), item))
                return {field, shared};
        break;
    }
    throw ECellError{errRef};
}

/// The record is among those that the table shows: none of its items is hidden, and each filter keeps it.
bool IsShown(const TPivotTableData& table, const TRecord& record) {
    for (size_t field = 0; field < table.Fields.size() && field < record.size(); ++field) {
        const TPivotFieldData& pivot = table.Fields[field];
        if (!pivot.OnAxis || pivot.Items.empty() || record[field].Shared < 0)
            continue;
        const int shared = record[field].Shared;
        const auto item = std::ranges::find(pivot.Items, shared, &std::pair<int, bool>::first);
        if (item != pivot.Items.end() && item->second)
            return false;
        if (pivot.Selected >= 0 && size_t(pivot.Selected) < pivot.Items.size() &&
            pivot.Items[size_t(pivot.Selected)].first != shared)
            return false;
    }
    return true;
}

double Summarise(const QString& summary, const std::vector<TValue>& values) {
    std::vector<double> numbers;
    for (const TValue& value : values) {
        Checked(value);
        if (value.IsNumber())
            numbers.push_back(value.Number());
    }
    if (summary == u"count")
        return double(std::ranges::count_if(values, [](const TValue& value) { return !value.IsEmpty(); }));
    if (summary == u"countNums")
        return double(numbers.size());
    if (summary == u"sum")
        return Sum(numbers);
    if (summary == u"product") {
        double product = 1;
        for (const double number : numbers)
            product *= number;
        return product;
    }
    Require(!numbers.empty(), errDiv0);
    if (summary == u"average")
        return Mean(numbers);
    if (summary == u"max")
        return *std::ranges::max_element(numbers);
    if (summary == u"min")
        return *std::ranges::min_element(numbers);
    const double squares = SquaredDeviation(numbers);
    const double whole = double(numbers.size());
    Require(summary == u"stdDevp" || summary == u"varp" || whole > 1, errDiv0);
    if (summary == u"stdDev")
        return std::sqrt(squares / (whole - 1));
    if (summary == u"stdDevp")
        return std::sqrt(squares / whole);
    if (summary == u"var")
        return squares / (whole - 1);
    if (summary == u"varp")
        return squares / whole;
    throw ECellError{errRef};
}

double DoGetPivotData(const QString& dataName, const TCall& call) {
    const TValue& place = call[1];
    Require(place.IsArea(), errRef);
    const TSheetArea& cell = place.Area();
    Require(cell.Link == OwnBook, errRef);
    const auto tables = TRangeCaches::PivotTables(cell.Sheet, call.Reader());
    for (const std::shared_ptr<const TPivotTableData>& pointer : *tables) {
        const TPivotTableData& table = *pointer;
        if (!table.Location.Contains(cell.Col1, cell.Row1))
            continue;
        // The data field by its own name, or by that of the field that it summarises.
        const auto data = std::ranges::find_if(table.DataFields, [&](const TPivotDataFieldData& field) {
            const bool isField =
                field.Field >= 0 &&
                NameOf(table, size_t(field.Field)).compare(dataName.trimmed(), Qt::CaseInsensitive) == 0;
            return isField || field.Name.trimmed().compare(dataName.trimmed(), Qt::CaseInsensitive) == 0;
        });
        Require(data != table.DataFields.end(), errRef);
        std::vector<std::pair<size_t, int>> wanted;
        for (int index = 2; index + 1 < call.Count(); index += 2)
            wanted.push_back(NamedItem(table, call.Text(index), Checked(call[index + 1])));
        Require(call.Count() % 2 == 0, errRef);
        const TPivotCacheData& cache = *table.Cache;
        call.Evaluator().Spend(int64_t(cache.Records.size()) * int64_t(table.Fields.size() + 1));
        std::vector<TValue> values;
        for (const TRecord& record : cache.Records) {
            if (!IsShown(table, record))
                continue;
            const bool matches = std::ranges::all_of(wanted, [&](const std::pair<size_t, int>& item) {
                return item.first < record.size() && record[item.first].Shared == item.second;
            });
            if (matches)
                values.push_back(ValueOf(cache, record, size_t(data->Field)));
        }
        // A combination of items with no records has no cell in the table.
        Require(!values.empty(), errRef);
        return Summarise(data->Summary, values);
    }
    throw ECellError{errRef};
}

} // namespace

TRoutines PivotDataRoutines() {
    return {{"GETPIVOTDATA", DoGetPivotData}};
}
