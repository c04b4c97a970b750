#include "base/CompoundWriter.h"

#include "base/ByteWriter.h"
#include "base/CompoundFormat.h"
#include "base/Limits.h"

#include <algorithm>

namespace {

constexpr uint32_t SectorSize = 512;
constexpr uint32_t NumbersPerSector = SectorSize / 4;

/// Sectors of one size, with the table that chains them.
struct TSectorPool {
    explicit TSectorPool(uint32_t unit) : Unit(unit) {}

    uint32_t Add(const QByteArray& content) {
        if (content.isEmpty())
            return Cfb::EndOfChain;
        const auto first = uint32_t(Table.size());
        Data.Bytes(content).Align(Unit);
        while (Table.size() < Data.Size() / Unit)
            Table.push_back(uint32_t(Table.size() + 1));
        Table.back() = Cfb::EndOfChain;
        return first;
    }

    QByteArray TableBytes() const {
        TByteWriter out;
        for (const uint32_t link : Table)
            out.U32(link);
        return out.Align(SectorSize, 0xFF).Take();
    }

    uint32_t Unit;
    TByteWriter Data;
    std::vector<uint32_t> Table;
};

struct TEntry {
    QString Name;
    Cfb::TEntryType Type = Cfb::TEntryType::Unused;
    TClassId ClassId = {};
    uint32_t FirstSector = 0;
    uint32_t Size = 0;
    uint32_t Left = Cfb::None;
    uint32_t Right = Cfb::None;
    uint32_t Child = Cfb::None;
    bool Black = true;
};

class TCompoundWriter {
public:
    QByteArray Write(const TCompoundStorage& root) {
        AddStorage(root, QStringLiteral("Root Entry"), Cfb::TEntryType::Root);
        FEntries[0].FirstSector = FSectors.Add(FMiniSectors.Data.Data());
        FEntries[0].Size = uint32_t(FMiniSectors.Data.Size());
        const QByteArray miniFat = FMiniSectors.TableBytes();
        const uint32_t firstMiniFat = FSectors.Add(miniFat);
        const uint32_t firstDirectory = FSectors.Add(Directory());

        // The allocation table also describes its own sectors and those that list them.
        const auto firstFat = uint32_t(FSectors.Table.size());
        uint32_t fatCount = 0;
        uint32_t difatCount = 0;
        while (fatCount * NumbersPerSector < firstFat + fatCount + difatCount)
            if (++fatCount > Cfb::HeaderDifatCount + difatCount * (NumbersPerSector - 1))
                ++difatCount;
        const uint32_t firstDifat = firstFat + fatCount;
        FSectors.Table.resize(firstDifat, Cfb::FatSector);
        FSectors.Table.resize(firstDifat + difatCount, Cfb::DifatSector);

        TByteWriter out;
        uint32_t listed = 0;
        const auto listFatSectors = [&](uint32_t count) {
            for (uint32_t i = 0; i < count; ++i, ++listed)
                out.U32(listed < fatCount ? firstFat + listed : Cfb::None);
        };
        out.Text(Cfb::Signature).Fill(16).U16(0x3E).U16(3).U16(0xFFFE).U16(9).U16(6).Fill(10);
        out.U32(fatCount).U32(firstDirectory).U32(0).U32(Cfb::MiniStreamCutoff);
        out.U32(firstMiniFat).U32(uint32_t(miniFat.size() / SectorSize));
        out.U32(difatCount > 0 ? firstDifat : Cfb::EndOfChain).U32(difatCount);
        listFatSectors(Cfb::HeaderDifatCount);
        out.Bytes(FSectors.Data.Data()).Bytes(FSectors.TableBytes());
        for (uint32_t i = 1; i <= difatCount; ++i) {
            listFatSectors(NumbersPerSector - 1);
            out.U32(i < difatCount ? firstDifat + i : Cfb::EndOfChain);
        }
        return out.Take();
    }

private:
    uint32_t AddStorage(const TCompoundStorage& storage, const QString& name, Cfb::TEntryType type) {
        const auto index = uint32_t(FEntries.size());
        FEntries.push_back({name.left(31), type, storage.ClassId});
        std::vector<uint32_t> children;
        for (const auto& [streamName, content] : storage.Streams) {
            TSectorPool& pool = content.size() < Cfb::MiniStreamCutoff ? FMiniSectors : FSectors;
            children.push_back(uint32_t(FEntries.size()));
            FEntries.push_back(
                {streamName.left(31), Cfb::TEntryType::Stream, {}, pool.Add(content), uint32_t(content.size())});
        }
        for (const TCompoundStorage& child : storage.Storages)
            children.push_back(AddStorage(child, child.Name, Cfb::TEntryType::Storage));

        // [MS-CFB] 2.6.4: siblings are ordered by length, then by their upper-case names.
        std::ranges::sort(children, {}, [&](uint32_t child) {
            return std::pair(FEntries[child].Name.size(), FEntries[child].Name.toUpper());
        });
        FEntries[index].Child = LinkTree(children, int(std::bit_width(children.size() + 1)) - 1);
        return index;
    }

    /// A balanced tree is a valid red-black one when only its incomplete last level is red.
    uint32_t LinkTree(std::span<const uint32_t> sorted, int fullLevels) {
        if (sorted.empty())
            return Cfb::None;
        const size_t middle = sorted.size() / 2;
        TEntry& entry = FEntries[sorted[middle]];
        entry.Black = fullLevels > 0;
        entry.Left = LinkTree(sorted.first(middle), fullLevels - 1);
        entry.Right = LinkTree(sorted.subspan(middle + 1), fullLevels - 1);
        return sorted[middle];
    }

    QByteArray Directory() {
        while (FEntries.size() * Cfb::EntrySize % SectorSize != 0)
            FEntries.emplace_back().Black = false;
        TByteWriter out;
        for (const TEntry& entry : FEntries) {
            out.Utf16(entry.Name).Fill(64 - uint64_t(entry.Name.size()) * 2);
            out.U16(entry.Name.isEmpty() ? 0 : uint16_t(entry.Name.size() * 2 + 2)).U8(uint8_t(entry.Type));
            out.U8(entry.Black).U32(entry.Left).U32(entry.Right).U32(entry.Child).Bytes(entry.ClassId).Fill(20);
            out.U32(entry.FirstSector).U64(entry.Size);
        }
        return out.Take();
    }

    std::vector<TEntry> FEntries;
    TSectorPool FSectors{SectorSize};
    TSectorPool FMiniSectors{Cfb::MiniSectorSize};
};

void CopyStorage(const TCompoundFile& file, const TCompoundEntry& from, TCompoundStorage& to, int64_t& budget) {
    to.ClassId = from.ClassId;
    for (const TCompoundEntry* child : from.Children) {
        if (child->IsStorage) {
            CopyStorage(file, *child, to.AddStorage(child->Name), budget);
            continue;
        }
        // Streams of a forged file may share their sectors, and so add up to far more than the file.
        to.AddStream(child->Name, file.Read(*child));
        budget -= int64_t(child->Size);
        if (budget < 0)
            throw EFormatError("The storage is too large.");
    }
}

} // namespace

TCompoundStorage& TCompoundStorage::AddStorage(const QString& name) {
    Storages.emplace_back().Name = name;
    return Storages.back();
}

TCompoundStorage TCompoundStorage::CopyOf(const TCompoundFile& file, const TCompoundEntry& storage) {
    TCompoundStorage copy;
    copy.Name = storage.Name;
    int64_t budget = Limits::MaxInflatedSize;
    CopyStorage(file, storage, copy, budget);
    return copy;
}

QByteArray WriteCompoundFile(const TCompoundStorage& root) {
    return TCompoundWriter().Write(root);
}
