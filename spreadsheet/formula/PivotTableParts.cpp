#include "spreadsheet/formula/PivotTableParts.h"

#include "spreadsheet/model/CellRefs.h"

#include <QDateTime>
#include <QXmlStreamReader>

namespace {

QString Text(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QLatin1StringView(name)).toString();
}

int Attribute(const QXmlStreamReader& xml, const char* name, int absent = -1) {
    bool ok = false;
    const int value = Text(xml, name).toInt(&ok);
    return ok ? value : absent;
}

/// The value of a cache item: <s v=".."/>, <n/>, <b/>, <d/>, <e/> or <m/> for one that is missing.
TXLSCellValue ItemValue(const QXmlStreamReader& xml, const TSerialCalendar& calendar) {
    const QStringView name = xml.name();
    const QString value = Text(xml, "v");
    if (name == u"n")
        return value.toDouble();
    if (name == u"b")
        return value == u"1" || value == u"true";
    if (name == u"e")
        return errNA;
    if (name == u"d") {
        const QDateTime moment = QDateTime::fromString(value, Qt::ISODate);
        if (!moment.isValid())
            return value;
        const QDate date = moment.date();
        const QTime time = moment.time();
        return calendar.Serial(date.year(), date.month(), date.day()) + time.msecsSinceStartOfDay() / 86'400'000.0;
    }
    if (name == u"m")
        return std::monostate();
    return value;
}

void ReadTable(TPivotTableData& table, const QByteArray& part) {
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
            TPivotDataFieldData data{Text(xml, "name"), Attribute(xml, "fld")};
            if (const QString summary = Text(xml, "subtotal"); !summary.isEmpty())
                data.Summary = summary;
            table.DataFields.push_back(std::move(data));
        }
    }
}

void ReadCacheDefinition(TPivotCacheData& cache, const QByteArray& part, const TSerialCalendar& calendar) {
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
            cache.Fields.push_back({Text(xml, "name"), {}});
        } else if (name == u"sharedItems" && field >= 0) {
            inShared = true;
        } else if (inShared) {
            // An item may hold the numbers of its member properties, which are no items.
            cache.Fields[size_t(field)].Shared.push_back(ItemValue(xml, calendar));
            xml.skipCurrentElement();
        }
    }
}

void ReadRecords(TPivotCacheData& cache, const QByteArray& part, const TSerialCalendar& calendar) {
    QXmlStreamReader xml(part);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"r") {
            cache.Records.emplace_back().reserve(cache.Fields.size());
        } else if (!cache.Records.empty()) {
            if (xml.name() == u"x")
                cache.Records.back().push_back({Attribute(xml, "v"), {}});
            else
                cache.Records.back().push_back({-1, ItemValue(xml, calendar)});
            xml.skipCurrentElement();
        }
    }
}

} // namespace

TPivotTableData ReadPivotTableParts(const QByteArray& table, const QByteArray& cacheDefinition,
                                    const QByteArray& cacheRecords, const TSerialCalendar& calendar) {
    TPivotTableData data;
    ReadTable(data, table);
    auto cache = std::make_shared<TPivotCacheData>();
    ReadCacheDefinition(*cache, cacheDefinition, calendar);
    ReadRecords(*cache, cacheRecords, calendar);
    data.Cache = std::move(cache);
    return data;
}
