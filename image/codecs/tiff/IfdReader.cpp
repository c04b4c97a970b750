#include "image/codecs/tiff/IfdReader.h"

#include "base/Rounding.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr int HeaderSize = 8;
constexpr uint16_t BigTiffVersion = 43;
constexpr uint64_t MaxEntries = 0xFFFF;
constexpr size_t MaxPages = 1 << 16;

int FieldSize(bool isBig) {
    return isBig ? 8 : 4;
}

int EntrySize(bool isBig) {
    return 4 + 2 * FieldSize(isBig);
}

uint64_t ReadField(TByteReader& in, bool isBig) {
    return isBig ? in.U64() : in.U32();
}

uint64_t ReadEntryCount(TByteReader& in, bool isBig) {
    if (in.Remaining() < uint64_t(EntrySize(isBig)))
        return 0;
    return std::min(isBig ? in.U64() : in.U16(), MaxEntries);
}

TTiffEntry ReadEntry(TByteReader& in, bool isBig, int64_t base) {
    TTiffEntry entry{in.U16(), in.Enum16<TIETagType>()};
    const uint64_t count = ReadField(in, isBig);
    entry.FieldPosition = in.Position();
    const uint64_t offset = ReadField(in, isBig) + base;
    if (count > in.Size())
        return entry;
    const uint64_t size = count * TIFFTypeSize(entry.Type);
    entry.IsInline = size <= uint64_t(FieldSize(isBig));
    const uint64_t position = entry.IsInline ? entry.FieldPosition : offset;
    if (size > 0 && position <= in.Size() && size <= in.Size() - position) {
        entry.Count = count;
        entry.Data = in.Data().subspan(position, size);
    }
    return entry;
}

double Fraction(double numerator, double denominator) {
    return denominator == 0 ? numerator : numerator / denominator;
}

} // namespace

double TIFFReadNumber(TByteReader in, TIETagType type) {
    switch (type) {
    case ttShort:
        return in.U16();
    case ttLong:
    case ttLongOffset:
        return in.U32();
    case ttSByte:
        return in.I8();
    case ttSShort:
        return in.I16();
    case ttSLong:
        return in.I32();
    case ttRational:
        return Fraction(in.At(0).U32(), in.At(4).U32());
    case ttSRational:
        return Fraction(in.At(0).I32(), in.At(4).I32());
    case ttFloat:
        return in.F32();
    case ttDouble:
        return in.F64();
    case ttLong8:
    case ttSLong8:
    case ttLongOffset8:
        return double(in.I64());
    default:
        return in.U8();
    }
}

int TIFFTypeSize(TIETagType type) {
    constexpr uint8_t Sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 1, 1, 8, 8, 8};
    return size_t(type) < std::size(Sizes) ? Sizes[size_t(type)] : 0;
}

TIETIFFIFDReader::TIETIFFIFDReader(TByteReader file, bool isBigTIFF, uint64_t position, int64_t base)
    : FFile(file), FIsBigTIFF(isBigTIFF) {
    file.Seek(std::min(position, file.Size()));
    const uint64_t count = ReadEntryCount(file, isBigTIFF);
    while (FEntries.size() < count && file.Remaining() >= uint64_t(EntrySize(isBigTIFF)))
        FEntries.push_back(ReadEntry(file, isBigTIFF, base));
    std::ranges::stable_sort(FEntries, {}, &TTiffEntry::Tag);
}

const TTiffEntry* TIETIFFIFDReader::FindTAG(uint16_t tag) const {
    const auto entry = std::ranges::lower_bound(FEntries, tag, {}, &TTiffEntry::Tag);
    return entry != FEntries.end() && entry->Tag == tag && entry->Count > 0 ? &*entry : nullptr;
}

double TIETIFFIFDReader::ReadRational(uint16_t tag, uint64_t index, double fallback) const {
    const TTiffEntry* entry = FindTAG(tag);
    if (!entry || index >= entry->Count)
        return fallback;
    const TBytes bytes = entry->Data.subspan(index * TIFFTypeSize(entry->Type));
    const double value = TIFFReadNumber(TByteReader(bytes, FFile.Order()), entry->Type);
    return std::isfinite(value) ? value : fallback;
}

int64_t TIETIFFIFDReader::ReadInteger(uint16_t tag, uint64_t index, int64_t fallback) const {
    constexpr double LargestExact = 0x1p53;
    return int64_t(std::clamp(ReadRational(tag, index, double(fallback)), -LargestExact, LargestExact));
}

int TIETIFFIFDReader::ReadInt(uint16_t tag, int fallback) const {
    return Round(ReadRational(tag, 0, fallback));
}

TBytes TIETIFFIFDReader::ReadRawData(uint16_t tag) const {
    const TTiffEntry* entry = FindTAG(tag);
    return entry ? entry->Data : TBytes();
}

QByteArray TIETIFFIFDReader::ReadString(uint16_t tag) const {
    const TBytes bytes = ReadRawData(tag);
    return ToByteArray({bytes.begin(), std::ranges::find(bytes, 0)});
}

QString TIETIFFIFDReader::ReadWideString(uint16_t tag) const {
    TByteReader in(ReadRawData(tag));
    return in.Utf16(in.Size() / 2).section(QChar(), 0, 0);
}

TIETIFFIFDReader TIETIFFIFDReader::SubDirectory(uint16_t tag, uint64_t index) const {
    const int64_t position = ReadInteger(tag, index, 0);
    return position < HeaderSize ? TIETIFFIFDReader() : TIETIFFIFDReader(FFile, FIsBigTIFF, position);
}

TTiffFile::TTiffFile(TBytes data) : FFile(data, StartsWith(data, "MM") ? TByteOrder::Big : TByteOrder::Little) {
    TByteReader in = FFile.At(2);
    FIsBigTIFF = in.U16() == BigTiffVersion;
    if ((!StartsWith(data, "II") && !StartsWith(data, "MM")) || (FIsBigTIFF && (in.U16() != 8 || in.U16() != 0)))
        throw EFormatError("The file is not a TIFF image.");
    std::unordered_set<uint64_t> visited;
    FLinks.push_back(in.Position());
    // The chain ends with an offset of 0. One that leads nowhere, or to a directory that the data cuts short, tells
    // that the file held more pages than arrived. A loop, or a last directory without its link, is taken for a
    // writer's slip: the pages that it names are all there.
    while (in.Remaining() >= uint64_t(FieldSize(FIsBigTIFF)) && FPages.size() < MaxPages) {
        const uint64_t position = ReadField(in, FIsBigTIFF);
        if (position == 0 || !visited.insert(position).second)
            break;
        if (position < HeaderSize || position >= in.Size() || in.Size() - position < uint64_t(EntrySize(FIsBigTIFF))) {
            FHasLostPages = true;
            break;
        }
        in.Seek(position);
        const uint64_t size = ReadEntryCount(in, FIsBigTIFF) * EntrySize(FIsBigTIFF);
        if (size == 0)
            break;
        if (size > in.Remaining() && !FPages.empty()) {
            FHasLostPages = true;
            break;
        }
        in.Skip(std::min(size, in.Remaining()));
        FPages.push_back(position);
        FLinks.push_back(in.Position());
    }
}

TIETIFFIFDReader TTiffFile::Page(int index) const {
    if (index < 0 || index >= PageCount())
        return {};
    return {FFile, FIsBigTIFF, FPages[index]};
}
