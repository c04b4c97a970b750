#include "spreadsheet/biff/reading/PivotTables.h"

#include "spreadsheet/biff/records/Tolerance.h"
#include "spreadsheet/biff/records/Values.h"
#include "spreadsheet/formula/maths/Calendar.h"

namespace Biff {

namespace {

/// The numbers of iiftab, in the spreadsheet format's names, and the English words of their default captions.
constexpr std::pair<const char*, const char*> Summaries[] = {
    {"sum", "Sum"},         {"count", "Count"},     {"average", "Average"}, {"max", "Max"},
    {"min", "Min"},         {"product", "Product"}, {"countNums", "Count"}, {"stdDev", "StdDev"},
    {"stdDevp", "StdDevp"}, {"var", "Var"},         {"varp", "Varp"},
};

constexpr uint16_t NoName = 0xFFFF;
constexpr int AllItems = 0x7FFD;
/// More fields or items than a sheet has columns or rows cannot be shown.
constexpr size_t MostFields = 16384;
constexpr size_t MostItems = 1 << 20;

// A cache field's flags.
constexpr uint16_t HasItems = 0x0001;
constexpr uint16_t WideIndexes = 0x0200;

/// A name of `count` characters, where the count is not NoName.
QString OptionalName(TByteReader& in, uint16_t count) {
    return count == NoName || in.AtEnd() ? QString() : BIFFStrToString(in, count);
}

/// A cache item, or nothing for a record of another kind.
std::optional<TXLSCellValue> ReadItem(const TRecord& record, const TSerialCalendar& calendar) {
    TByteReader in = record.Reader();
    switch (record.Id) {
    case TRecId::SxNum:
        return NumberValue(in.F64());
    case TRecId::SxBool:
        return in.U16() != 0;
    case TRecId::SxErr: {
        const char code[] = {char(in.U16() & 0xFF), 1};
        return ReadBoolErr(TByteReader(AsBytes(QByteArray::fromRawData(code, 2))));
    }
    case TRecId::SxInt:
        return double(in.I16());
    case TRecId::SxString: {
        const uint16_t count = in.U16();
        return BIFFStrToString(in, count);
    }
    case TRecId::SxDtr: {
        const int year = in.U16();
        const int month = in.U16();
        const int day = in.U8();
        const int hour = in.U8();
        const int minute = in.U8();
        const int second = in.U8();
        return calendar.Serial(year, month, day) + (hour * 3600 + minute * 60 + second) / 86'400.0;
    }
    case TRecId::SxNil:
        return std::monostate();
    default:
        return std::nullopt;
    }
}

/// A cache's stream holds the definition of each field with its items, then for each record the numbers of the items of
/// the fields that have items, followed by its own values of the others. Fields past those of the source, which
/// group or calculate, have no place in the records.
TPivotCacheData ReadCache(const QByteArray& stream, const TSerialCalendar& calendar) {
    TPivotCacheData cache;
    TXLSStream records(stream);
    size_t sourceFields = SIZE_MAX;
    std::vector<uint16_t> flags;
    std::vector<size_t> indexed;
    std::vector<size_t> inRecords;
    size_t width = 0;
    size_t nextValue = SIZE_MAX;
    bool pastFields = false;
    // Records that hold nothing could otherwise fill the memory with empty values.
    const size_t mostValues = size_t(stream.size()) * 16 + 4096;
    size_t values = 0;
    while (const auto record = records.Next()) {
        if (record->Id == TRecId::Eof)
            break;
        const TRecId id = record->Id;
        if (id == TRecId::Sxdb) {
            sourceFields = record->Reader(10).U16();
        } else if (id == TRecId::Sxfdb) {
            if (pastFields || cache.Fields.size() == MostFields)
                throw EFormatError("The pivot cache has too many fields.");
            TByteReader in = record->Reader();
            flags.push_back(in.U16());
            in.Skip(12);
            TPivotCacheFieldData& field = cache.Fields.emplace_back();
            if (in.Remaining() >= 3)
                field.Name = BIFFStrToString(in, in.U16());
            if (const size_t index = cache.Fields.size() - 1; index < sourceFields) {
                (flags.back() & HasItems ? indexed : inRecords).push_back(index);
                width = index + 1;
            }
        } else if (id == TRecId::Sxdbb) {
            pastFields = true;
            values += width;
            if (values > mostValues)
                throw EFormatError("The pivot cache holds more records than its stream.");
            TByteReader in = record->Reader();
            std::vector<TPivotRecordValue>& fields = cache.Records.emplace_back(width);
            for (const size_t field : indexed)
                fields[field].Shared = flags[field] & WideIndexes ? in.U16() : in.U8();
            nextValue = 0;
        } else if (const auto item = ReadItem(*record, calendar)) {
            if (!pastFields && !cache.Fields.empty()) {
                if (cache.Fields.back().Shared.size() == MostItems)
                    throw EFormatError("A field of the pivot cache has too many items.");
                cache.Fields.back().Shared.push_back(*item);
            } else if (nextValue < inRecords.size()) {
                cache.Records.back()[inRecords[nextValue++]].Value = *item;
            }
        }
    }
    return cache;
}

} // namespace

bool TPivotTableReader::Read(const TRecord& record, int sheet) {
    if (!FContext.IsBiff8())
        return false;
    TByteReader in = record.Reader();
    const TRecId id = record.Id;
    if (sheet < 0) {
        if (id != TRecId::SxStreamId)
            return false;
        FStreams.push_back(in.U16());
        return true;
    }
    if (id == TRecId::SxView) {
        TView& view = FViews.emplace_back();
        view.Sheet = sheet;
        const int firstRow = in.U16();
        const int lastRow = in.U16();
        const int firstCol = in.U16();
        const int lastCol = in.U16();
        view.Table.Location = {firstCol, firstRow, lastCol, lastRow};
        in.Skip(6);
        view.Cache = in.I16();
        return true;
    }
    if (FViews.empty() || FViews.back().Sheet != sheet)
        return false;
    TView& view = FViews.back();
    TPivotTableData& table = view.Table;
    if (id == TRecId::Sxvd) {
        if (table.Fields.size() == MostFields)
            throw EFormatError("The pivot table has too many fields.");
        // Rows, columns and pages; the fourth bit is the data.
        table.Fields.emplace_back().OnAxis = (in.U16() & 0x7) != 0;
    } else if (id == TRecId::Sxvi) {
        TPivotFieldData* field = LastField();
        const int type = in.I16();
        const uint16_t flags = in.U16();
        const int cacheItem = in.I16();
        // Subtotals and the other kinds of item are no items of the cache.
        if (field && type == 0 && field->Items.size() < MostItems)
            field->Items.emplace_back(cacheItem, flags & 1);
    } else if (id == TRecId::Sxpi) {
        while (in.Remaining() >= 6) {
            const int field = in.I16();
            const int item = in.I16();
            in.Skip(2);
            if (field >= 0 && size_t(field) < table.Fields.size())
                table.Fields[size_t(field)].Selected = item == AllItems ? -1 : item;
        }
    } else if (id == TRecId::Sxdi) {
        const int field = in.I16();
        const int summary = in.I16();
        in.Skip(8);
        const uint16_t count = in.U16();
        const QString name = OptionalName(in, count);
        const bool isKnown = summary >= 0 && size_t(summary) < std::size(Summaries);
        table.DataFields.push_back({name, field, QString::fromLatin1(Summaries[isKnown ? summary : 0].first)});
    } else {
        return false;
    }
    return true;
}

TPivotFieldData* TPivotTableReader::LastField() {
    std::vector<TPivotFieldData>& fields = FViews.back().Table.Fields;
    return fields.empty() ? nullptr : &fields.back();
}

void TPivotTableReader::Finish() {
    if (FViews.empty())
        return;
    const TCompoundStorage* storage = nullptr;
    for (const TCompoundStorage& child : FContext.Book.ExtraObjects.Storages)
        if (child.Name.compare(u"_SX_DB_CUR", Qt::CaseInsensitive) == 0)
            storage = &child;
    if (!storage)
        return;
    const TSerialCalendar calendar(FContext.Manager.Date1904());
    std::map<int, std::shared_ptr<const TPivotCacheData>> caches;
    for (TView& view : FViews) {
        if (view.Cache < 0 || size_t(view.Cache) >= FStreams.size())
            continue;
        const auto [place, isNew] = caches.try_emplace(view.Cache);
        std::shared_ptr<const TPivotCacheData>& cache = place->second;
        const QString name = QStringLiteral("%1").arg(FStreams[size_t(view.Cache)], 4, 16, QChar('0')).toUpper();
        for (const TCompoundStorage::TStream& stream : storage->Streams)
            if (isNew && stream.Name.compare(name, Qt::CaseInsensitive) == 0)
                ReadIfSound(
                    [&] { cache = std::make_shared<const TPivotCacheData>(ReadCache(stream.Content, calendar)); });
        if (!cache)
            continue;
        TPivotTableData& table = view.Table;
        table.Cache = cache;
        // A data item without a name of its own is shown as what it does and to which field.
        for (TPivotDataFieldData& data : table.DataFields) {
            if (!data.Name.isEmpty() || data.Field < 0 || size_t(data.Field) >= cache->Fields.size())
                continue;
            const auto summary = std::ranges::find_if(
                Summaries, [&](const auto& entry) { return data.Summary == QLatin1StringView(entry.first); });
            data.Name = QStringLiteral("%1 of %2")
                            .arg(QLatin1StringView(summary->second), cache->Fields[size_t(data.Field)].Name);
        }
        if (FContext.Manager.Worksheets.Has(view.Sheet))
            FContext.Manager.Worksheets[view.Sheet].PivotTables.push_back(
                {{}, -1, std::make_shared<const TPivotTableData>(std::move(table))});
    }
}

} // namespace Biff
