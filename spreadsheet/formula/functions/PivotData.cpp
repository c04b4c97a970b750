#include "spreadsheet/formula/FormulaBook.h"
#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/maths/Samples.h"
#include "spreadsheet/model/CellRefs.h"

#include <QXmlStreamReader>

// GETPIVOTDATA answers from a pivot table's definition and its cache's records (ECMA-376 part 1, 18.10): the records
// that the table shows, narrowed to the items that the call names, summarised as the data field summarises them.

namespace {

/// One field of a pivot table, as the table and its cache describe it.
struct TPivotField {
    QString Name;
    /// On the rows, the columns or the filters.
    bool OnAxis = false;
    /// The cache's items that the table lists, each shown or hidden.
    std::vector<std::pair<int, bool>> Items;
    /// The item that a filter field keeps, as a position among Items, or -1 for all.
    int Selected = -1;
    std::vector<TValue> Shared;
};

struct TPivotDataField {
    QString Name;
    int Field = -1;
    QString Summary = QStringLiteral("sum");
};

struct TPivotTable {
    TXLSCellArea Location;
    std::vector<TPivotField> Fields;
    std::vector<TPivotDataField> DataFields;
    /// Each record's value of each field: a shared item's number, or the value itself, which is then not a number
    /// in the first of the pair.
    std::vector<std::vector<std::pair<int, TValue>>> Records;
};

QString Text(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QLatin1StringView(name)).toString();
}

int Attribute(const QXmlStreamReader& xml, const char* name, int absent = -1) {
    bool ok = false;
    const int value = Text(xml, name).toInt(&ok);
    return ok ? value : absent;
}

/// The value of a cache item: <s v=".."/>, <n/>, <b/>, <d/>, <e/> or <m/> for one that is missing.
TValue ItemValue(const QXmlStreamReader& xml, const TSerialCalendar& calendar) {
    const QStringView name = xml.name();
    const QString value = Text(xml, "v");
    if (name == u"n")
        return value.toDouble();
    if (name == u"b")
        return value == u"1" || value == u"true";
    if (name == u"e")
        return TValue(errNA);
    if (name == u"d") {
        const QDateTime moment = QDateTime::fromString(value, Qt::ISODate);
        if (!moment.isValid())
            return value;
        const QDate date = moment.date();
        const QTime time = moment.time();
        return calendar.Serial(date.year(), date.month(), date.day()) + time.msecsSinceStartOfDay() / 86'400'000.0;
    }
    if (name == u"m")
        return TValue();
    return value;
}

void ReadTable(TPivotTable& table, const QByteArray& part) {
    QXmlStreamReader xml(part);
    int field = -1;
    bool inItems = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"items")
            inItems = false;
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == u"location") {
            table.Location = ParseAreaRef(Text(xml, "ref")).value_or(TXLSCellArea{-1, -1, -1, -1});
        } else if (name == u"pivotField") {
            table.Fields.emplace_back();
            field = int(table.Fields.size()) - 1;
            const QString axis = Text(xml, "axis");
            table.Fields.back().OnAxis = axis == u"axisRow" || axis == u"axisCol" || axis == u"axisPage";
        } else if (name == u"items" && field >= 0) {
            inItems = true;
        } else if (name == u"item" && inItems && Text(xml, "t").isEmpty()) {
            const QString hidden = Text(xml, "h");
            table.Fields[size_t(field)].Items.emplace_back(Attribute(xml, "x"), hidden == u"1" || hidden == u"true");
        } else if (name == u"pageField") {
            const int fld = Attribute(xml, "fld");
            if (fld >= 0 && size_t(fld) < table.Fields.size())
                table.Fields[size_t(fld)].Selected = Attribute(xml, "item");
        } else if (name == u"dataField") {
            TPivotDataField data{Text(xml, "name"), Attribute(xml, "fld")};
            if (const QString summary = Text(xml, "subtotal"); !summary.isEmpty())
                data.Summary = summary;
            table.DataFields.push_back(std::move(data));
        }
    }
}

void ReadCacheDefinition(TPivotTable& table, const QByteArray& part, const TSerialCalendar& calendar) {
    QXmlStreamReader xml(part);
    int field = -1;
    bool inShared = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"sharedItems")
            inShared = false;
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == u"cacheField") {
            ++field;
            if (size_t(field) >= table.Fields.size())
                table.Fields.resize(size_t(field) + 1);
            table.Fields[size_t(field)].Name = Text(xml, "name");
        } else if (name == u"sharedItems" && field >= 0) {
            inShared = true;
        } else if (inShared) {
            // An item may hold the numbers of its member properties, which are no items.
            table.Fields[size_t(field)].Shared.push_back(ItemValue(xml, calendar));
            xml.skipCurrentElement();
        }
    }
}

void ReadRecords(TPivotTable& table, const QByteArray& part, const TSerialCalendar& calendar, const TCall& call) {
    QXmlStreamReader xml(part);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"r") {
            call.Evaluator().Spend(int64_t(table.Fields.size()));
            table.Records.emplace_back();
        } else if (!table.Records.empty()) {
            if (xml.name() == u"x")
                table.Records.back().emplace_back(Attribute(xml, "v"), TValue());
            else
                table.Records.back().emplace_back(-1, ItemValue(xml, calendar));
            xml.skipCurrentElement();
        }
    }
}

/// A record's value of a field.
TValue ValueOf(const TPivotTable& table, const std::vector<std::pair<int, TValue>>& record, size_t field) {
    if (field >= record.size())
        return {};
    const auto& [shared, value] = record[field];
    if (shared < 0)
        return value;
    const std::vector<TValue>& items = table.Fields[field].Shared;
    return size_t(shared) < items.size() ? items[size_t(shared)] : TValue();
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
std::pair<size_t, int> NamedItem(const TPivotTable& table, const QString& fieldName, const TValue& item) {
    for (size_t field = 0; field < table.Fields.size(); ++field) {
        const TPivotField& candidate = table.Fields[field];
        if (!candidate.OnAxis || candidate.Name.compare(fieldName.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        for (const auto& [shared, hidden] : candidate.Items)
            if (!hidden && shared >= 0 && size_t(shared) < candidate.Shared.size() &&
                SameItem(candidate.Shared[size_t(shared)], item))
                return {field, shared};
        break;
    }
    throw ECellError{errRef};
}

/// The record is among those that the table shows: none of its items is hidden, and each filter keeps it.
bool IsShown(const TPivotTable& table, const std::vector<std::pair<int, TValue>>& record) {
    for (size_t field = 0; field < table.Fields.size() && field < record.size(); ++field) {
        const TPivotField& pivot = table.Fields[field];
        if (!pivot.OnAxis || pivot.Items.empty() || record[field].first < 0)
            continue;
        const int shared = record[field].first;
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
    const TSerialCalendar& calendar = call.Calendar();
    for (const TPivotTableParts& parts : call.Book().PivotTables(cell.Sheet)) {
        TPivotTable table;
        ReadTable(table, parts.Table);
        if (!table.Location.Contains(cell.Col1, cell.Row1))
            continue;
        ReadCacheDefinition(table, parts.CacheDefinition, calendar);
        // The data field by its own name, or by that of the field that it summarises.
        const auto data = std::ranges::find_if(table.DataFields, [&](const TPivotDataField& field) {
            const bool isField =
                field.Field >= 0 && size_t(field.Field) < table.Fields.size() &&
                table.Fields[size_t(field.Field)].Name.compare(dataName.trimmed(), Qt::CaseInsensitive) == 0;
            return isField || field.Name.trimmed().compare(dataName.trimmed(), Qt::CaseInsensitive) == 0;
        });
        Require(data != table.DataFields.end(), errRef);
        std::vector<std::pair<size_t, int>> wanted;
        for (int index = 2; index + 1 < call.Count(); index += 2)
            wanted.push_back(NamedItem(table, call.Text(index), Checked(call[index + 1])));
        Require(call.Count() % 2 == 0, errRef);
        ReadRecords(table, parts.CacheRecords, calendar, call);
        std::vector<TValue> values;
        for (const auto& record : table.Records) {
            if (!IsShown(table, record))
                continue;
            const bool matches = std::ranges::all_of(wanted, [&](const std::pair<size_t, int>& item) {
                return item.first < record.size() && record[item.first].first == item.second;
            });
            if (matches)
                values.push_back(ValueOf(table, record, size_t(data->Field)));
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
