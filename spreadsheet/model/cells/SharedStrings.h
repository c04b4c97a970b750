#pragma once

#include <QAnyStringView>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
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

/// A text of the table as UTF-16: the view itself, or its one-byte form widened into `buffer`.
QStringView WidenedText(QAnyStringView text, std::u16string& buffer);

/// The texts of a workbook's string cells, counted by use. An entry whose last use goes is released, and its slot and
/// its characters serve the next new text. Indexes and views of live entries stay valid until Clear.
///
/// A text whose characters all lie below 256 is held one byte per character (its view is Latin-1), any other as UTF-16.
/// Which form a text takes depends on its characters alone, so equal texts are held alike.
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
    QAnyStringView GetItemText(int index) const {
        if (!IsLive(index))
            return QAnyStringView();
        const TEntry& entry = FEntries[index];
        if (entry.Wide)
            return QStringView(reinterpret_cast<const char16_t*>(entry.Text), qsizetype(entry.Length));
        return QLatin1StringView(entry.Text, qsizetype(entry.Length));
    }

    /// Empty for a plain text. The runs are as the file gave them: perhaps out of order, or beyond the text.
    std::span<const TXc12FontRun> GetFontRuns(int index) const;

    /// The bytes held for the texts, released ones included.
    size_t TextMemory() const { return FTextMemory; }

private:
    static constexpr int32_t NoIndex = -1;
    static constexpr int32_t Released = -2;

    struct TEntry {
        const char* Text;     ///< Latin-1, or UTF-16 when Wide.
        uint32_t Length : 31; ///< In characters.
        uint32_t Wide : 1;
        int32_t Capacity; ///< In bytes.
        int32_t Runs;     ///< In FRuns; NoIndex for a plain text, Released for a free slot.
        int32_t Uses;

        std::string_view Bytes() const { return {Text, size_t(Length) << Wide}; }
    };

    /// A text in the form that the table holds it.
    struct TKey {
        std::string_view Bytes;
        bool Wide;
    };

    bool IsLive(int index) const { return size_t(index) < FEntries.size() && FEntries[index].Runs != Released; }

    /// The text's bytes, narrowed into FNarrowed when every character fits in one.
    TKey KeyOf(QStringView text);
    int Add(QStringView text, bool reuse);
    /// A new entry of these bytes: in a released slot when `reuse` allows, else at the end.
    void Append(TKey key, bool reuse);
    char* Allocate(size_t bytes, bool wide);
    void AttachRuns(TXc12FontRuns runs);
    int32_t& SlotOf(TKey key);
    void Unhash(int index);
    void UpdateHashTable();

    std::vector<TEntry> FEntries;
    std::vector<int32_t> FFreeSlots; ///< Released slots, the last to go at the back.
    std::vector<TXc12FontRuns> FRuns;
    std::vector<int32_t> FFreeRuns;
    std::vector<std::unique_ptr<char[]>> FChunks;
    std::span<char> FFreeSpace;
    std::string FNarrowed; ///< The one-byte form of the text being added.
    size_t FTextMemory = 0;
    int32_t FLastAdded = NoIndex;

    /// Open addressing over the plain entries below FHashedCount. A loaded file is hashed only once somebody edits it.
    std::vector<int32_t> FHashTable;
    size_t FHashedCount = 0;
};
