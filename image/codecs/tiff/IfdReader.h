#pragma once

#include "base/ByteReader.h"

#include <vector>

// clang-format off
enum class TIETagType : uint16_t {
    ttUnknown, ttByte, ttAscii, ttShort, ttLong, ttRational, ttSByte, ttUndefined, ttSShort, ttSLong, ttSRational,
    ttFloat, ttDouble, ttLongOffset, ttLong8 = 16, ttSLong8, ttLongOffset8,
};
// clang-format on
using enum TIETagType;

/// 0 for a type that is not defined.
int TIFFTypeSize(TIETagType type);

/// One value of any type. A denominator of 0 counts as 1.
double TIFFReadNumber(TByteReader in, TIETagType type);

/// One entry of a directory.
struct TTiffEntry {
    uint16_t Tag = 0;
    TIETagType Type = ttUnknown;
    uint64_t Count = 0; ///< 0 when the values lie outside the data.
    TBytes Data;        ///< In the file's byte order.
    uint64_t FieldPosition = 0;
    bool IsInline = true;
};

/// One image file directory. An absent tag, or a value beyond its count, gives the fallback.
class TIETIFFIFDReader {
public:
    /// A directory without entries.
    TIETIFFIFDReader() = default;

    /// Reads as much of the directory at `position` as `file` holds. `base` is added to the offsets of values.
    TIETIFFIFDReader(TByteReader file, bool isBigTIFF, uint64_t position, int64_t base = 0);

    const TByteReader& File() const { return FFile; }
    const std::vector<TTiffEntry>& Entries() const { return FEntries; }

    /// Null when it is absent or has no values.
    const TTiffEntry* FindTAG(uint16_t tag) const;

    int64_t ReadInteger(uint16_t tag, uint64_t index, int64_t fallback) const;

    /// The first value, limited to the range of int.
    int ReadInt(uint16_t tag, int fallback) const;

    /// Any numeric type. A denominator of 0 counts as 1.
    double ReadRational(uint16_t tag, uint64_t index, double fallback) const;

    TBytes ReadRawData(uint16_t tag) const;

    /// Up to the first zero.
    QByteArray ReadString(uint16_t tag) const;

    /// The little-endian UTF-16 of the Windows XP tags.
    QString ReadWideString(uint16_t tag) const;

    /// The directory that a value points to; one without entries when there is none.
    TIETIFFIFDReader SubDirectory(uint16_t tag, uint64_t index = 0) const;

private:
    TByteReader FFile;
    bool FIsBigTIFF = false;
    std::vector<TTiffEntry> FEntries;
};

/// The header of a TIFF structure and its chain of directories, which ends where it is damaged or loops.
class TTiffFile {
public:
    /// Throws EFormatError unless `data`, which must outlive this object, starts with a header.
    explicit TTiffFile(TBytes data);

    TByteOrder Order() const { return FFile.Order(); }
    bool IsBigTIFF() const { return FIsBigTIFF; }
    int PageCount() const { return int(FPages.size()); }

    /// The chain of pages breaks off: the data ends, or a link leads outside it, before the last page says that it
    /// is the last.
    bool HasLostPages() const { return FHasLostPages; }

    /// One without entries when there is no such page.
    TIETIFFIFDReader Page(int index) const;

    /// Where the offset of a page is stored. That of the page after the last ends the chain.
    uint64_t LinkPosition(int index) const { return FLinks[index]; }

private:
    TByteReader FFile;
    bool FIsBigTIFF = false;
    bool FHasLostPages = false;
    std::vector<uint64_t> FPages;
    std::vector<uint64_t> FLinks;
};
