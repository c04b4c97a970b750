#include "spreadsheet/biff/records/RecordStorage.h"

#include "base/ByteWriter.h"

namespace Biff {

namespace {

using enum TRecId;

QByteArray Words(std::initializer_list<uint16_t> words) {
    TByteWriter out;
    for (const uint16_t word : words)
        out.U16(word);
    return out.Take();
}

QByteArray Double(double value) {
    return TByteWriter().F64(value).Take();
}

QByteArray DefaultBof(uint16_t type) {
    return Words({0x0600, type, 0x18AF, 1997, 0x80C9, 0, 0x0106, 0});
}

std::span<const TRawRecord> GlobalsDefaults() {
    static const TRawRecord records[] = {
        {Bof, DefaultBof(0x0005)},
        {WriteAccess, TByteWriter().U16(0).U8(1).Fill(104, ' ').Text("5206").U8(0).Take()},
        {CodePage, Words({1200})},
        {Dsf, Words({0})},
        {TabId},
        {FnGroupCount, Words({14})},
        {WindowProtect, Words({0})},
        {Protect, Words({0})},
        {Password, Words({0})},
        {Prot4Rev, Words({0})},
        {Window1, Words({100, 100, 10000, 7000, 0x38, 0, 0, 1, 600})},
        {Backup, Words({0})},
        {HideObj, Words({0})},
        {DateMode, Words({0})},
        {Precision, Words({1})},
        {RefreshAll, Words({0})},
        {BookBool, Words({0})},
        {FormatsMarker},
        {SheetListMarker},
        {Country, Words({1, 46})},
        {RecalcId, Words({0x01C1, 0, 0xFFFF, 0x00FF})},
        {NamesMarker},
        {DrawingGroupMarker},
        {SharedStringsMarker},
        {Eof},
    };
    return records;
}

std::span<const TRawRecord> SheetDefaults() {
    static const TRawRecord records[] = {
        {Bof, DefaultBof(0x0010)},
        {CalcMode, Words({1})},
        {CalcCount, Words({100})},
        {RefMode, Words({1})},
        {Iteration, Words({0})},
        {Delta, Double(0.001)},
        {SaveRecalc, Words({1})},
        {PrintGridLines, Words({0})},
        {PrintHeaders, Words({0})},
        {GridSet, Words({1})},
        {Guts, QByteArray(8, 0)},
        {DefaultRowHeight, Words({0, 255})},
        {WsBool, Words({0x04C1})},
        {PageBreaksMarker},
        {HeaderFooterMarker},
        {MarginsMarker},
        {HCenter, Words({0})},
        {VCenter, Words({0})},
        {Setup, Words({0, 100, 1, 1, 1, 0x06B6, 600, 600}) + Double(0.5) + Double(0.5) + Words({0})},
        {Protect, Words({0})},
        {DefColWidth, Words({8})},
        {Dimensions, QByteArray(14, 0)},
        {ColumnsMarker},
        {CellsMarker},
        {Window2, Words({0x04B6, 0, 0, 64, 0, 0, 0, 0, 0})},
        {AfterCellsMarker},
        {Eof},
    };
    return records;
}

} // namespace

TRecordStorage::TRecordStorage(TKind kind)
    : FPendingDefaults(kind == TKind::Globals ? GlobalsDefaults() : SheetDefaults()) {}

const TRawRecord* TRecordStorage::FindRecord(TRecId id) const {
    for (const std::span<const TRawRecord> list : {std::span(FRecords), FPendingDefaults})
        if (const auto found = std::ranges::find(list, id, &TRawRecord::Id); found != list.end())
            return &*found;
    return nullptr;
}

void TRecordStorage::AddRec(const TRecord& record) {
    if (TRawRecord* place = Place(IsBof(record.Id) ? Bof : record.Id))
        place->Body = ToByteArray(record.Body);
    else
        FRecords.push_back({record.Id, ToByteArray(record.Body)});
}

void TRecordStorage::UpdateInternal(TRecId marker) {
    Place(marker);
}

/// Brings in the defaults up to that of `id`, and returns that one; null when there is none.
TRawRecord* TRecordStorage::Place(TRecId id) {
    if (const auto found = std::ranges::find(FPendingDefaults, id, &TRawRecord::Id); found != FPendingDefaults.end()) {
        const size_t count = found - FPendingDefaults.begin() + 1;
        for (const TRawRecord& record : FPendingDefaults.first(count)) {
            FPlacedDefaults[record.Id] = FRecords.size();
            FRecords.push_back(record);
        }
        FPendingDefaults = FPendingDefaults.subspan(count);
    }
    const auto placed = FPlacedDefaults.find(id);
    return placed == FPlacedDefaults.end() ? nullptr : &FRecords[placed->second];
}

} // namespace Biff
