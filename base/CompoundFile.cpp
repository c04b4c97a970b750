#include "base/CompoundFile.h"

#include "base/ByteReader.h"
#include "base/CompoundFormat.h"
#include "base/Limits.h"

#include <algorithm>

namespace {

[[noreturn]] void ThrowDamaged() {
    throw EFormatError("The compound file is damaged.");
}

void AppendNumbers(TBytes bytes, std::vector<uint32_t>& numbers) {
    for (TByteReader in(bytes); in.Remaining() >= 4;)
        numbers.push_back(in.U32());
}

/// Up to `maxCount` sectors of a chain. It ends early at a link that leaves the table or closes a cycle.
std::vector<uint32_t> Chain(const std::vector<uint32_t>& table, uint32_t first, uint64_t maxCount) {
    std::vector<uint32_t> chain;
    std::vector<bool> seen; // A chain that only ascends cannot loop, and most do.
    for (uint32_t sector = first; sector < table.size() && chain.size() < maxCount; sector = table[sector]) {
        if (seen.empty() && !chain.empty() && sector <= chain.back()) {
            seen.resize(table.size());
            for (const uint32_t earlier : chain)
                seen[earlier] = true;
        }
        if (!seen.empty()) {
            if (seen[sector])
                break;
            seen[sector] = true;
        }
        chain.push_back(sector);
    }
    return chain;
}

bool NameLess(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

struct TLinks {
    Cfb::TEntryType Type;
    uint32_t Left;
    uint32_t Right;
    uint32_t Child;
};

TLinks ReadEntry(TByteReader in, bool hasWideSize, TCompoundEntry& entry) {
    entry.Name = in.Utf16(32);
    entry.Name.truncate(std::clamp(in.U16() / 2 - 1, 0, 31));
    TLinks links = {};
    links.Type = in.Enum8<Cfb::TEntryType>();
    in.Skip(1);
    links.Left = in.U32();
    links.Right = in.U32();
    links.Child = in.U32();
    std::ranges::copy(in.Bytes(16), entry.ClassId.begin());
    in.Skip(20);
    entry.FirstSector = in.U32();
    // [MS-CFB] 2.6.3: old writers leave the upper half of the size uninitialised.
    entry.Size = hasWideSize ? in.U64() : in.U32();
    entry.IsStorage = links.Type != Cfb::TEntryType::Stream;
    return links;
}

} // namespace

const TCompoundEntry* TCompoundEntry::Find(QStringView name) const {
    const auto found = std::ranges::lower_bound(Children, name, NameLess, &TCompoundEntry::Name);
    return found != Children.end() && !NameLess(name, (*found)->Name) ? *found : nullptr;
}

TCompoundFile::TCompoundFile(TBytes file) : FFile(file) {
    if (!HasSignature(file))
        throw EFormatError("The file is not a compound file.");
    const TByteReader header = TByteReader(file).Slice(0, 512);
    const uint16_t sectorShift = header.At(30).U16();
    if (sectorShift != 9 && sectorShift != 12)
        ThrowDamaged();
    FSectorSize = 1u << sectorShift;
    ReadFat();
    ReadDirectory(header.At(48).U32());
    AppendNumbers(AsBytes(ReadWholeChain(header.At(60).U32())), FMiniFat);
    FMiniStreamSectors = Chain(FFat, Root().FirstSector, FFat.size());
}

bool TCompoundFile::HasSignature(TBytes bytes) {
    return StartsWith(bytes, Cfb::Signature);
}

/// Short or empty at the end of the file: some writers do not pad the last sector.
TBytes TCompoundFile::Sector(uint32_t index) const {
    const uint64_t start = std::min<uint64_t>((uint64_t(index) + 1) * FSectorSize, FFile.size());
    return FFile.subspan(start, std::min<uint64_t>(FSectorSize, FFile.size() - start));
}

QByteArray TCompoundFile::ReadWholeChain(uint32_t first) const {
    QByteArray data;
    for (const uint32_t sector : Chain(FFat, first, FFat.size()))
        data += QByteArrayView(Sector(sector));
    return data;
}

void TCompoundFile::ReadFat() {
    const TByteReader header(FFile);
    const uint64_t sectorCount = (FFile.size() - 1) / FSectorSize;
    const uint32_t perSector = FSectorSize / 4;
    const uint64_t needed = (sectorCount + perSector - 1) / perSector;

    std::vector<uint32_t> fatSectors;
    AppendNumbers(header.Slice(76, Cfb::HeaderDifatCount * 4).Data(), fatSectors);
    for (uint32_t next = header.At(68).U32(); fatSectors.size() < needed && Sector(next).size() == FSectorSize;) {
        AppendNumbers(Sector(next), fatSectors);
        next = fatSectors.back();
        fatSectors.pop_back();
    }
    fatSectors.resize(needed, Cfb::None);

    for (const uint32_t sector : fatSectors) {
        const size_t end = FFat.size() + perSector;
        AppendNumbers(Sector(sector), FFat);
        FFat.resize(end, Cfb::None);
    }
    FFat.resize(sectorCount);
}

void TCompoundFile::ReadDirectory(uint32_t first) {
    const QByteArray directory = ReadWholeChain(first);
    TByteReader in(AsBytes(directory));
    FEntries.resize(in.Size() / Cfb::EntrySize);
    std::vector<TLinks> links;
    for (TCompoundEntry& entry : FEntries)
        links.push_back(ReadEntry(in.Sub(Cfb::EntrySize), FSectorSize > 512, entry));
    if (links.empty() || links[0].Type != Cfb::TEntryType::Root)
        ThrowDamaged();

    // Each entry is adopted at most once, so the result is a tree whatever the links say.
    struct TVisit {
        uint32_t Index;
        uint32_t Parent;
        int Depth;
    };
    std::vector<bool> adopted(links.size());
    std::vector<TVisit> pending = {{links[0].Child, 0, 1}};
    while (!pending.empty()) {
        const auto [index, parent, depth] = pending.back();
        pending.pop_back();
        if (index >= links.size() || adopted[index] || depth > Limits::MaxNesting)
            continue;
        const TLinks& link = links[index];
        if (link.Type != Cfb::TEntryType::Storage && link.Type != Cfb::TEntryType::Stream)
            continue;
        adopted[index] = true;
        FEntries[parent].Children.push_back(&FEntries[index]);
        pending.push_back({link.Left, parent, depth});
        pending.push_back({link.Right, parent, depth});
        if (link.Type == Cfb::TEntryType::Storage)
            pending.push_back({link.Child, index, depth + 1});
    }
    for (TCompoundEntry& entry : FEntries)
        std::ranges::stable_sort(entry.Children, NameLess, &TCompoundEntry::Name);
}

QByteArray TCompoundFile::Read(const TCompoundEntry& stream) const {
    if (stream.IsStorage || stream.Size > FFile.size())
        ThrowDamaged();
    const bool isMini = stream.Size < Cfb::MiniStreamCutoff;
    const uint32_t unit = isMini ? Cfb::MiniSectorSize : FSectorSize;
    QByteArray data;
    data.reserve(qsizetype(stream.Size));
    for (const uint32_t sector : Chain(isMini ? FMiniFat : FFat, stream.FirstSector, (stream.Size + unit - 1) / unit)) {
        const uint64_t miniOffset = uint64_t(sector) * Cfb::MiniSectorSize;
        if (isMini && miniOffset / FSectorSize >= FMiniStreamSectors.size())
            ThrowDamaged();
        TByteReader in(Sector(isMini ? FMiniStreamSectors[miniOffset / FSectorSize] : sector));
        in.Skip(isMini ? miniOffset % FSectorSize : 0);
        data += QByteArrayView(in.Bytes(std::min<uint64_t>(unit, stream.Size - uint64_t(data.size()))));
    }
    if (uint64_t(data.size()) != stream.Size)
        ThrowDamaged();
    return data;
}

QByteArray TCompoundFile::Read(QStringView name) const {
    const TCompoundEntry* stream = Root().Find(name);
    if (!stream)
        throw EFormatError(QStringLiteral("The compound file has no stream \"%1\".").arg(name));
    return Read(*stream);
}
