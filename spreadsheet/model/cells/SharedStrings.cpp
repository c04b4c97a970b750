#include "spreadsheet/model/cells/SharedStrings.h"

#include "base/Errors.h"

#include <QHash>
#include <algorithm>
#include <bit>

namespace {

constexpr size_t ChunkLength = 32768;
constexpr size_t MaxLength = INT32_MAX / 2;

size_t HashOf(QStringView text) {
    return qHash(text, QHashSeed::globalSeed());
}

} // namespace

int TXc12DataSST::AddString(QStringView text) {
    UpdateHashTable();
    int32_t& slot = SlotOf(text);
    if (slot == NoIndex) {
        std::copy_n(text.utf16(), text.size(), Append(text.size(), true));
        slot = FLastAdded;
        if (size_t(slot) == FHashedCount)
            ++FHashedCount;
    }
    return slot;
}

int TXc12DataSST::FileAddString(QStringView text) {
    std::copy_n(text.utf16(), text.size(), Append(text.size(), false));
    return FLastAdded;
}

int TXc12DataSST::FileAddUtf8(std::string_view text) {
    if (std::ranges::all_of(text, [](char c) { return uint8_t(c) < 0x80; }))
        return FileAddLatin1(text);
    return FileAddString(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

int TXc12DataSST::FileAddLatin1(std::string_view text) {
    std::ranges::transform(text, Append(text.size(), false), [](char c) { return char16_t(uint8_t(c)); });
    return FLastAdded;
}

int TXc12DataSST::FileAddFormattedString(QStringView text, TXc12FontRuns runs) {
    std::copy_n(text.utf16(), text.size(), Append(text.size(), false));
    AttachRuns(std::move(runs));
    return FLastAdded;
}

int TXc12DataSST::AddFormattedString(QStringView text, TXc12FontRuns runs) {
    std::copy_n(text.utf16(), text.size(), Append(text.size(), true));
    AttachRuns(std::move(runs));
    return FLastAdded;
}

bool TXc12DataSST::UsesString(int index) {
    if (!IsLive(index))
        return false;
    ++FEntries[index].Uses;
    return true;
}

void TXc12DataSST::ReleaseString(int index) {
    if (!IsLive(index))
        return;
    TEntry& entry = FEntries[index];
    if (--entry.Uses > 0)
        return;
    if (entry.Runs == NoIndex) {
        Unhash(index);
    } else {
        FRuns[entry.Runs] = {};
        FFreeRuns.push_back(entry.Runs);
    }
    // The slot keeps its characters' room for the next text, also when it is the last.
    entry.Runs = Released;
    entry.Length = 0;
    entry.Uses = 0;
    FFreeSlots.push_back(index);
}

std::span<const TXc12FontRun> TXc12DataSST::GetFontRuns(int index) const {
    if (!IsLive(index) || FEntries[index].Runs == NoIndex)
        return {};
    return FRuns[FEntries[index].Runs];
}

void TXc12DataSST::AttachRuns(TXc12FontRuns runs) {
    if (runs.empty())
        return;
    if (FFreeRuns.empty()) {
        FEntries[FLastAdded].Runs = int32_t(FRuns.size());
        FRuns.push_back(std::move(runs));
    } else {
        FEntries[FLastAdded].Runs = FFreeRuns.back();
        FFreeRuns.pop_back();
        FRuns[FEntries[FLastAdded].Runs] = std::move(runs);
    }
}

char16_t* TXc12DataSST::Append(size_t length, bool reuse) {
    if (length > MaxLength || FEntries.size() >= size_t(INT32_MAX))
        throw EFormatError("The workbook holds too much text.");
    if (!reuse || FFreeSlots.empty()) {
        char16_t* text = Allocate(length);
        FEntries.push_back({text, int32_t(length), int32_t(length), NoIndex, 0});
        FLastAdded = int32_t(FEntries.size() - 1);
        return text;
    }
    FLastAdded = FFreeSlots.back();
    FFreeSlots.pop_back();
    TEntry& entry = FEntries[FLastAdded];
    if (length > size_t(entry.Capacity)) {
        // Rounding up bounds what a slot leaves behind as its texts grow to twice the longest.
        entry.Capacity = int32_t(std::bit_ceil(std::max<size_t>(length, 8)));
        entry.Text = Allocate(size_t(entry.Capacity));
    }
    entry.Length = int32_t(length);
    entry.Runs = NoIndex;
    entry.Uses = 0;
    return const_cast<char16_t*>(entry.Text);
}

char16_t* TXc12DataSST::Allocate(size_t length) {
    if (length > ChunkLength / 4) {
        FTextMemory += length * sizeof(char16_t);
        return FChunks.emplace_back(new char16_t[length]).get();
    }
    if (length > FFreeSpace.size()) {
        FTextMemory += ChunkLength * sizeof(char16_t);
        FFreeSpace = {FChunks.emplace_back(new char16_t[ChunkLength]).get(), ChunkLength};
    }
    char16_t* text = FFreeSpace.data();
    FFreeSpace = FFreeSpace.subspan(length);
    return text;
}

int32_t& TXc12DataSST::SlotOf(QStringView text) {
    const size_t mask = FHashTable.size() - 1;
    size_t at = HashOf(text) & mask;
    while (FHashTable[at] != NoIndex && GetItemText(FHashTable[at]) != text)
        at = (at + 1) & mask;
    return FHashTable[at];
}

void TXc12DataSST::Unhash(int index) {
    if (size_t(index) >= FHashedCount)
        return;
    const size_t mask = FHashTable.size() - 1;
    size_t hole = &SlotOf(GetItemText(index)) - FHashTable.data();
    if (FHashTable[hole] != index)
        return;
    // Moves back each later entry of the probe sequence that would no longer be found past the hole.
    for (size_t next = (hole + 1) & mask; FHashTable[next] != NoIndex; next = (next + 1) & mask) {
        const size_t home = HashOf(GetItemText(FHashTable[next])) & mask;
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            FHashTable[hole] = FHashTable[next];
            hole = next;
        }
    }
    FHashTable[hole] = NoIndex;
}

void TXc12DataSST::UpdateHashTable() {
    if (FHashTable.size() <= 2 * FEntries.size()) {
        FHashTable.assign(std::bit_ceil(3 * FEntries.size() + 64), NoIndex);
        FHashedCount = 0;
    }
    for (; FHashedCount < FEntries.size(); ++FHashedCount)
        if (FEntries[FHashedCount].Runs == NoIndex)
            SlotOf(GetItemText(int(FHashedCount))) = int32_t(FHashedCount);
}
