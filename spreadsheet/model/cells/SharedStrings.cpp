#include "spreadsheet/model/cells/SharedStrings.h"

#include "base/Errors.h"

#include <QHash>
#include <algorithm>
#include <bit>

namespace {

constexpr size_t ChunkLength = 32768;
constexpr size_t MaxLength = INT32_MAX;

} // namespace

int TXc12DataSST::AddString(QStringView text) {
    UpdateHashTable();
    int32_t& slot = SlotOf(text);
    if (slot == NoIndex) {
        slot = FileAddString(text);
        ++FHashedCount;
    }
    return slot;
}

int TXc12DataSST::FileAddString(QStringView text) {
    std::copy_n(text.utf16(), text.size(), Append(text.size()));
    return TotalCount() - 1;
}

int TXc12DataSST::FileAddUtf8(std::string_view text) {
    if (std::ranges::all_of(text, [](char c) { return uint8_t(c) < 0x80; }))
        return FileAddLatin1(text);
    return FileAddString(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

int TXc12DataSST::FileAddLatin1(std::string_view text) {
    std::ranges::transform(text, Append(text.size()), [](char c) { return char16_t(uint8_t(c)); });
    return TotalCount() - 1;
}

int TXc12DataSST::AddFormattedString(QStringView text, TXc12FontRuns runs) {
    const int index = FileAddString(text);
    if (!runs.empty()) {
        FEntries.back().Runs = int32_t(FRuns.size());
        FRuns.push_back(std::move(runs));
    }
    return index;
}

std::span<const TXc12FontRun> TXc12DataSST::GetFontRuns(int index) const {
    if (size_t(index) >= FEntries.size() || FEntries[index].Runs == NoIndex)
        return {};
    return FRuns[FEntries[index].Runs];
}

char16_t* TXc12DataSST::Append(size_t length) {
    if (length > MaxLength || FEntries.size() >= MaxLength)
        throw EFormatError("The workbook holds too much text.");
    char16_t* text = nullptr;
    if (length > ChunkLength / 4) {
        text = FChunks.emplace_back(new char16_t[length]).get();
    } else {
        if (length > FFreeSpace.size())
            FFreeSpace = {FChunks.emplace_back(new char16_t[ChunkLength]).get(), ChunkLength};
        text = FFreeSpace.data();
        FFreeSpace = FFreeSpace.subspan(length);
    }
    FEntries.push_back({text, int32_t(length), NoIndex});
    return text;
}

int32_t& TXc12DataSST::SlotOf(QStringView text) {
    const size_t mask = FHashTable.size() - 1;
    size_t at = qHash(text, QHashSeed::globalSeed()) & mask;
    while (FHashTable[at] != NoIndex && GetItemText(FHashTable[at]) != text)
        at = (at + 1) & mask;
    return FHashTable[at];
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
