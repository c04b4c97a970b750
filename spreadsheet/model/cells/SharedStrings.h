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

/// The texts of a workbook's string cells. Indexes and views stay valid until Clear.
class TXc12DataSST {
public:
    void Clear() { *this = {}; }
    int TotalCount() const { return int(FEntries.size()); }

    /// The index of an equal plain text, which is added when there is none.
    int AddString(QStringView text);

    // These append without a lookup, so entries are numbered as a file lists them.
    int FileAddString(QStringView text);
    int FileAddUtf8(std::string_view text);
    int FileAddLatin1(std::string_view text);
    int AddFormattedString(QStringView text, TXc12FontRuns runs);

    /// Empty for an index outside the table.
    QStringView GetItemText(int index) const {
        return size_t(index) < FEntries.size() ? QStringView(FEntries[index].Text, FEntries[index].Length)
                                               : QStringView();
    }

    /// Empty for a plain text. The runs are as the file gave them: perhaps out of order, or beyond the text.
    std::span<const TXc12FontRun> GetFontRuns(int index) const;

private:
    static constexpr int32_t NoIndex = -1;

    struct TEntry {
        const char16_t* Text;
        int32_t Length;
        int32_t Runs;
    };

    /// Appends an entry whose characters the caller fills in.
    char16_t* Append(size_t length);
    int32_t& SlotOf(QStringView text);
    void UpdateHashTable();

    std::vector<TEntry> FEntries;
    std::vector<TXc12FontRuns> FRuns;
    std::vector<std::unique_ptr<char16_t[]>> FChunks;
    std::span<char16_t> FFreeSpace;

    /// Open addressing over the first FHashedCount entries. A loaded file is hashed only once somebody edits it.
    std::vector<int32_t> FHashTable;
    size_t FHashedCount = 0;
};
