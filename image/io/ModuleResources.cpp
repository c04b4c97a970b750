#include "image/io/ModuleResources.h"

#include "base/ByteReader.h"

using namespace std::string_view_literals;

namespace {

// The layout is that of Microsoft's "PE Format".
constexpr uint64_t HeaderPointerOffset = 0x3C;
constexpr uint16_t Magic64Bit = 0x20B;
constexpr uint64_t ResourceEntryOffset32Bit = 112;
constexpr uint64_t ResourceEntryOffset64Bit = 128;
constexpr uint64_t SectionHeaderSize = 40;
constexpr uint64_t DirectoryEntrySize = 8;

/// In an entry's name it says that a text follows, and in its target that a directory does.
constexpr uint32_t HighBit = 0x80000000;

struct TSection {
    uint32_t Address = 0;
    uint32_t Size = 0;
    uint32_t Offset = 0;
};

struct TEntry {
    QString Name;
    uint32_t Target = 0;
};

/// Walks the three levels of the resource tree: type, name, language.
class TResourceTree {
public:
    explicit TResourceTree(TBytes module) : FModule(module), FBudget(module.size()) {
        TByteReader in = FModule.At(FModule.At(HeaderPointerOffset).U32());
        if (!StartsWith(module, "MZ") || AsText(in.Bytes(4)) != "PE\0\0"sv)
            throw EFormatError("The file is not a Windows module.");
        in.Skip(2); // machine
        const uint16_t sectionCount = in.U16();
        in.Skip(12); // time stamp, symbol table
        const uint16_t optionalSize = in.U16();
        in.Skip(2); // characteristics
        const TByteReader optional = in.Sub(optionalSize);
        for (int i = 0; i < sectionCount; ++i) {
            TByteReader section = in.Sub(SectionHeaderSize).At(12); // after the name and the size in memory
            FSections.push_back({section.U32(), section.U32(), section.U32()});
        }
        const bool is64Bit = optional.At(0).U16() == Magic64Bit;
        if (const uint32_t address = optional.At(is64Bit ? ResourceEntryOffset64Bit : ResourceEntryOffset32Bit).U32())
            FTree = TByteReader(AtAddress(address).Rest());
    }

    std::vector<TModuleResourceType> Types() {
        std::vector<TModuleResourceType> types;
        for (const TEntry& type : FTree.AtEnd() ? std::vector<TEntry>() : Directory(HighBit)) {
            types.push_back({type.Name});
            for (const TEntry& name : Directory(type.Target))
                if (const std::vector<TEntry> languages = Directory(name.Target); !languages.empty())
                    types.back().Resources.push_back({name.Name, Data(languages.front().Target)});
        }
        return types;
    }

private:
    /// A sound tree uses no byte twice, so it is never larger than the module.
    void Spend(uint64_t size) {
        if (size > FBudget)
            throw EFormatError("The module's resources refer to themselves.");
        FBudget -= size;
    }

    TByteReader AtAddress(uint32_t address) const {
        for (const TSection& section : FSections)
            if (address >= section.Address && address - section.Address < section.Size)
                return FModule.At(uint64_t(section.Offset) + address - section.Address);
        throw EFormatError("A resource lies outside the module.");
    }

    QString Name(uint32_t field) {
        if (!(field & HighBit))
            return IntResourceName(field);
        TByteReader in = FTree.At(field & ~HighBit);
        const uint16_t length = in.U16();
        Spend(length);
        return in.Utf16(length);
    }

    std::vector<TEntry> Directory(uint32_t target) {
        if (!(target & HighBit))
            return {};
        TByteReader in = FTree.At(target & ~HighBit);
        in.Skip(12); // characteristics, time stamp, version
        const uint16_t namedCount = in.U16();
        std::vector<TEntry> entries;
        for (int count = namedCount + in.U16(); count > 0; --count) {
            Spend(DirectoryEntrySize);
            entries.push_back({Name(in.U32()), in.U32()});
        }
        return entries;
    }

    TBytes Data(uint32_t target) const {
        TByteReader in = FTree.At(target);
        const uint32_t address = in.U32();
        const uint32_t size = in.U32();
        return size == 0 ? TBytes() : AtAddress(address).Bytes(size);
    }

    TByteReader FModule;
    TByteReader FTree;
    std::vector<TSection> FSections;
    uint64_t FBudget;
};

} // namespace

QString IntResourceName(uint32_t id) {
    return QStringLiteral("INTRESOURCE:%1").arg(id);
}

std::vector<TModuleResourceType> ReadModuleResources(TBytes module) {
    return TResourceTree(module).Types();
}
