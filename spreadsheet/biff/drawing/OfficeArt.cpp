#include "spreadsheet/biff/drawing/OfficeArt.h"

#include "spreadsheet/biff/records/Values.h"

namespace Biff {

namespace {

constexpr int EntrySize = 6;
constexpr uint16_t TextIdProperty = 128;
constexpr uint16_t PictureProperty = 260;

bool IsBlipReference(const TOPT::TEntry& entry) {
    return entry.IsBlip && !entry.IsComplex;
}

} // namespace

void TOPT::LoadFromBuffer(const TMSORecordView& record) {
    TByteReader data = record.Body;
    TByteReader entries = data.Sub(std::min<uint64_t>(record.Instance(), data.Size() / EntrySize) * EntrySize);
    while (!entries.AtEnd()) {
        const uint16_t id = entries.U16();
        TEntry entry{uint16_t(Bits(id, 0, 14)), Bit(id, 14), Bit(id, 15), entries.U32()};
        if (entry.IsComplex)
            entry.Data = ToByteArray(data.Bytes(std::min<uint64_t>(entry.Value, data.Remaining())));
        FEntries.push_back(std::move(entry));
    }
}

void TOPT::SetValue(size_t index, uint32_t value) {
    if (FEntries.at(index).IsComplex)
        throw EError("OPT value is complex");
    FEntries[index].Value = value;
}

int TOPT::BlipId() const {
    const auto found = std::ranges::find_if(FEntries, IsBlipReference);
    return found == FEntries.end() ? -1 : int(found->Value);
}

void TOPT::SetBlipId(int id) {
    const auto found = std::ranges::find_if(FEntries, IsBlipReference);
    if (found == FEntries.end())
        throw EError("Shape has no Blip Id");
    SetValue(size_t(found - FEntries.begin()), uint32_t(id));
}

void TOPT::AddBlipId(int id) {
    FEntries.push_back({.Id = PictureProperty, .IsBlip = true, .Value = uint32_t(id)});
}

uint32_t TOPT::TxId() const {
    const auto found = std::ranges::find(FEntries, TextIdProperty, &TEntry::Id);
    return found == FEntries.end() ? 0 : found->Value;
}

} // namespace Biff
