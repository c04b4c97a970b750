#include "spreadsheet/model/cells/SharedStrings.h"

#include "base/Errors.h"

#include <QHash>
#include <algorithm>
#include <bit>

namespace {

constexpr size_t ChunkSize = 65536;
constexpr size_t MaxLength = INT32_MAX / 2;

size_t HashOf(std::string_view bytes) {
    return qHash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QHashSeed::globalSeed());
}

} // namespace

QStringView WidenedText(QAnyStringView text, std::u16string& buffer) {
    return text.visit([&](auto view) -> QStringView {
        if constexpr (std::is_same_v<decltype(view), QStringView>) {
            return view;
        } else if constexpr (std::is_same_v<decltype(view), QLatin1StringView>) {
            buffer.resize(size_t(view.size()));
            std::ranges::transform(view, buffer.begin(), [](char c) { return char16_t(uint8_t(c)); });
            return buffer;
        } else {
            buffer = view.toString().toStdU16String();
            return buffer;
        }
    });
}

TXc12DataSST::TKey TXc12DataSST::KeyOf(QStringView text) {
    if (size_t(text.size()) > MaxLength)
        throw EFormatError("The workbook holds too much text.");
    if (!QtPrivate::isLatin1(text))
        return {{reinterpret_cast<const char*>(text.utf16()), size_t(text.size()) * 2}, true};
    FNarrowed.resize(size_t(text.size()));
    std::ranges::transform(text, FNarrowed.begin(), [](QChar c) { return char(uint8_t(c.unicode())); });
    return {FNarrowed, false};
}

int TXc12DataSST::Add(QStringView text, bool reuse) {
    Append(KeyOf(text), reuse);
    return FLastAdded;
}

int TXc12DataSST::AddString(QStringView text) {
    UpdateHashTable();
    const TKey key = KeyOf(text);
    int32_t& slot = SlotOf(key);
    if (slot == NoIndex) {
        Append(key, true);
        slot = FLastAdded;
        if (size_t(slot) == FHashedCount)
            ++FHashedCount;
    }
    return slot;
}

int TXc12DataSST::FileAddString(QStringView text) {
    return Add(text, false);
}

int TXc12DataSST::FileAddUtf8(std::string_view text) {
    if (std::ranges::all_of(text, [](char c) { return uint8_t(c) < 0x80; }))
        return FileAddLatin1(text);
    return FileAddString(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

int TXc12DataSST::FileAddLatin1(std::string_view text) {
    if (text.size() > MaxLength)
        throw EFormatError("The workbook holds too much text.");
    Append({text, false}, false);
    return FLastAdded;
}

int TXc12DataSST::FileAddFormattedString(QStringView text, TXc12FontRuns runs) {
    Add(text, false);
    AttachRuns(std::move(runs));
    return FLastAdded;
}

int TXc12DataSST::AddFormattedString(QStringView text, TXc12FontRuns runs) {
    Add(text, true);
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

void TXc12DataSST::Append(TKey key, bool reuse) {
    if (FEntries.size() >= size_t(INT32_MAX))
        throw EFormatError("The workbook holds too much text.");
    const size_t bytes = key.Bytes.size();
    const uint32_t length = uint32_t(bytes >> key.Wide);
    if (!reuse || FFreeSlots.empty()) {
        char* text = Allocate(bytes, key.Wide);
        std::ranges::copy(key.Bytes, text);
        FEntries.push_back({text, length, key.Wide, int32_t(bytes), NoIndex, 0});
        FLastAdded = int32_t(FEntries.size() - 1);
        return;
    }
    FLastAdded = FFreeSlots.back();
    FFreeSlots.pop_back();
    TEntry& entry = FEntries[FLastAdded];
    // A slot that held one-byte text may start at an odd address.
    if (bytes > size_t(entry.Capacity) || (key.Wide && reinterpret_cast<uintptr_t>(entry.Text) % 2)) {
        // Rounding up bounds what a slot leaves behind as its texts grow to twice the longest.
        entry.Capacity = int32_t(std::bit_ceil(std::max<size_t>(bytes, 16)));
        entry.Text = Allocate(size_t(entry.Capacity), true);
    }
    std::ranges::copy(key.Bytes, const_cast<char*>(entry.Text));
    entry.Length = length;
    entry.Wide = key.Wide;
    entry.Runs = NoIndex;
    entry.Uses = 0;
}

char* TXc12DataSST::Allocate(size_t bytes, bool wide) {
    if (bytes > ChunkSize / 4) {
        FTextMemory += bytes;
        return FChunks.emplace_back(new char[bytes]).get();
    }
    if (wide && reinterpret_cast<uintptr_t>(FFreeSpace.data()) % 2)
        FFreeSpace = FFreeSpace.subspan(1);
    if (bytes > FFreeSpace.size()) {
        FTextMemory += ChunkSize;
        FFreeSpace = {FChunks.emplace_back(new char[ChunkSize]).get(), ChunkSize};
    }
    char* text = FFreeSpace.data();
    FFreeSpace = FFreeSpace.subspan(bytes);
    return text;
}

int32_t& TXc12DataSST::SlotOf(TKey key) {
    const size_t mask = FHashTable.size() - 1;
    size_t at = HashOf(key.Bytes) & mask;
    while (FHashTable[at] != NoIndex) {
        const TEntry& entry = FEntries[FHashTable[at]];
        if (entry.Wide == key.Wide && entry.Bytes() == key.Bytes)
            break;
        at = (at + 1) & mask;
    }
    return FHashTable[at];
}

void TXc12DataSST::Unhash(int index) {
    if (size_t(index) >= FHashedCount)
        return;
    const size_t mask = FHashTable.size() - 1;
    const TEntry& entry = FEntries[index];
    size_t hole = &SlotOf({entry.Bytes(), bool(entry.Wide)}) - FHashTable.data();
    if (FHashTable[hole] != index)
        return;
    // Moves back each later entry of the probe sequence that would no longer be found past the hole.
    for (size_t next = (hole + 1) & mask; FHashTable[next] != NoIndex; next = (next + 1) & mask) {
        const size_t home = HashOf(FEntries[FHashTable[next]].Bytes()) & mask;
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
    for (; FHashedCount < FEntries.size(); ++FHashedCount) {
        const TEntry& entry = FEntries[FHashedCount];
        if (entry.Runs == NoIndex)
            SlotOf({entry.Bytes(), bool(entry.Wide)}) = int32_t(FHashedCount);
    }
}
