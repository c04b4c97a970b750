#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

/// The font of a rich text from one character up to the next run.
struct TXc12FontRun {
    /// Goes back to the font of the cell or the note.
    static constexpr int OwnFont = -1;

    int Index = 0; ///< The first character.
    int Font = 0;  ///< In the style sheet's fonts.

    bool operator==(const TXc12FontRun&) const = default;
};

using TXc12FontRuns = std::vector<TXc12FontRun>;

/// The texts of a workbook's string cells, counted by use. An entry whose last use goes is released, and its slot and
/// its characters serve the next new text. Indexes and views of live entries stay valid until Clear.
class TXc12DataSST {
public:
    void Clear() { *this = {}; }

    /// Slots up to the last live one, released ones among them.
    int TotalCount() const { return int(FEntries.size()); }

    /// Live entries, used or not.
    int LiveCount() const { return TotalCount() - int(FFreeSlots.size()); }

    /// The index of an equal plain text, which is added when there is none. The use is the caller's to count.
    int AddString(QStringView text);

    // These append without a lookup, so entries are numbered as a file lists them.
    int FileAddString(QStringView text);
    int FileAddUtf8(std::string_view text);
    int FileAddLatin1(std::string_view text);

    /// A rich text is never shared: each is a new entry.
    int AddFormattedString(QStringView text, TXc12FontRuns runs);
    int FileAddFormattedString(QStringView text, TXc12FontRuns runs);

    /// One more use; false, and nothing counted, for an index that holds no entry.
    bool UsesString(int index);

    /// One use less; the entry goes with its last use. Nothing happens to a slot without an entry.
    void ReleaseString(int index);

    int UseCount(int index) const { return IsLive(index) ? FEntries[index].Uses : 0; }

    /// Empty for an index without an entry.
    QStringView GetItemText(int index) const {
        return IsLive(index) ? QStringView(FEntries[index].Text, FEntries[index].Length) : QStringView();
    }

    /// Empty for a plain text. The runs are as the file gave them: perhaps out of order, or beyond the text.
    std::span<const TXc12FontRun> GetFontRuns(int index) const;

    /// The bytes held for the texts, released ones included.
    size_t TextMemory() const { return FTextMemory; }

private:
    static constexpr int32_t NoIndex = -1;
    static constexpr int32_t Released = -2;

    struct TEntry {
        const char16_t* Text;
        int32_t Length;
        int32_t Capacity;
        int32_t Runs; ///< In FRuns; NoIndex for a plain text, Released for a free slot.
        int32_t Uses;
    };

    bool IsLive(int index) const { return size_t(index) < FEntries.size() && FEntries[index].Runs != Released; }

    /// A new entry whose characters the caller fills in: in a released slot when `reuse` allows, else at the end.
    char16_t* Append(size_t length, bool reuse);
    char16_t* Allocate(size_t length);
    void AttachRuns(TXc12FontRuns runs);
    int32_t& SlotOf(QStringView text);
    void Unhash(int index);
    void UpdateHashTable();

    std::vector<TEntry> FEntries;
    std::vector<int32_t> FFreeSlots; ///< Released slots, the last to go at the back.
    std::vector<TXc12FontRuns> FRuns;
    std::vector<int32_t> FFreeRuns;
    std::vector<std::unique_ptr<char16_t[]>> FChunks;
    std::span<char16_t> FFreeSpace;
    size_t FTextMemory = 0;
    int32_t FLastAdded = NoIndex;

    /// Open addressing over the plain entries below FHashedCount. A loaded file is hashed only once somebody edits it.
    std::vector<int32_t> FHashTable;
    size_t FHashedCount = 0;
};
