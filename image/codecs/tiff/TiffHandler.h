#pragma once

#include "image/codecs/tiff/IfdWriter.h"

#include <QVariant>
#include <functional>

/// A tag together with all that it points to.
struct TTiffTag {
    uint16_t Code = 0;
    TIETagType Type = ttUnknown;
    QByteArray Values;     ///< In the handler's byte order.
    uint64_t Position = 0; ///< Where the values lay, which a maker note's offsets may count from.

    /// A tag whose values are positions has these instead: strips, tiles or streams; or directories.
    QByteArrayList Blocks;
    std::vector<std::vector<TTiffTag>> Directories;

    bool IsPointer() const { return !Blocks.isEmpty() || !Directories.empty(); }
};

using TTiffTags = std::vector<TTiffTag>;

/// A classic TIFF or HD Photo file held as pages of tags, which can be edited and written as a new file.
/// An index outside its list changes nothing, and reads as 0, -1 or empty.
class TIETIFFHandler {
public:
    /// May add tags to a page that is about to be written.
    using TPageHook = std::function<void(int page, TIETIFFIFDWriter& directory)>;

    static constexpr int AllPages = -1;

    TIETIFFHandler() = default;

    /// Throws EError, where ReadStream answers false.
    explicit TIETIFFHandler(TBytes data);

    bool LittleEndian() const { return FOrder == TByteOrder::Little; }
    uint16_t Version() const { return FVersion; }

    // A failure leaves no pages.
    bool ReadStream(TBytes data);
    bool ReadFile(const QString& fileName);

    // A failure changes nothing. Pages of the other byte order are refused if their samples have more than 8 bits.
    bool InsertTIFFStream(TBytes data, int pageIndex);
    bool InsertTIFFFile(const QString& fileName, int pageIndex);

    // One page, or all when there is no such page. These throw EError.
    QByteArray WriteStream(int page = AllPages, const TPageHook& hook = {}) const;
    void WriteFile(const QString& fileName, int page = AllPages) const;

    int GetPagesCount() const { return int(FPages.size()); }

    // These append when the index is out of range, and return where the page went.
    int InsertPage(int pageIndex);
    int InsertPage(int pageIndex, const TIETIFFHandler& source, int sourcePage);

    void DeletePage(int pageIndex);
    /// Gives each page that carries a page number its place and the count of pages.
    void RenumberPages();
    void ExchangePage(int first, int second);
    void MovePage(int index, int newIndex);
    void FreeData() { FPages.clear(); }

    int GetTagsCount(int pageIndex) const { return HasPage(pageIndex) ? int(FPages[pageIndex].size()) : 0; }
    int FindTag(int pageIndex, int tagCode) const;
    int GetTagCode(int pageIndex, int tagIndex) const;
    TIETagType GetTagType(int pageIndex, int tagIndex) const { return Tag(pageIndex, tagIndex).Type; }
    int GetTagLength(int pageIndex, int tagIndex) const;
    int GetTagLengthInBytes(int pageIndex, int tagIndex) const;
    QString GetTagDescription(int pageIndex, int tagIndex) const;
    void DeleteTag(int pageIndex, int tagIndex);

    /// A tag that points to data or to a directory keeps its code.
    void ChangeTagCode(int pageIndex, int tagIndex, int newCode);

    /// Does nothing between handlers of different byte orders.
    void CopyTag(int srcPageIndex, int srcTagIndex, const TIETIFFHandler& source, int dstPageIndex);

    int GetInteger(int pageIndex, int tagIndex, int arrayIndex = 0) const;
    double GetFloat(int pageIndex, int tagIndex, int arrayIndex = 0) const;
    QByteArray GetString(int pageIndex, int tagIndex) const;
    QVariant GetValue(int pageIndex, int tagIndex, int arrayIndex = 0) const;

    /// The bytes from that value on. Valid until the next change.
    TBytes GetValueRAW(int pageIndex, int tagIndex, int arrayIndex = 0) const;

    // These replace a tag of the same code.
    void SetValue(int pageIndex, int tagCode, TIETagType type, const QVariant& value);
    void SetValueRAW(int pageIndex, int tagCode, TIETagType type, TBytes values);

    /// Writes the tag's blocks, its directories or its values. Throws EError.
    void SaveTagToFile(int pageIndex, int tagIndex, const QString& fileName) const;

private:
    bool HasPage(int index) const { return index >= 0 && index < GetPagesCount(); }
    bool HasTag(int pageIndex, int tagIndex) const { return tagIndex >= 0 && tagIndex < GetTagsCount(pageIndex); }
    const TTiffTag& Tag(int pageIndex, int tagIndex) const;
    void Put(int pageIndex, TTiffTag tag);
    bool CanTakePagesOf(const TIETIFFHandler& source) const;

    TByteOrder FOrder = TByteOrder::Little;
    uint16_t FVersion = 42;
    std::vector<TTiffTags> FPages;
};
