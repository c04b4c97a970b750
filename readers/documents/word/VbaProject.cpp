#include "readers/documents/word/VbaProject.h"

#include "base/ByteReader.h"
#include "base/CodePages.h"

namespace {

constexpr qsizetype ChunkSize = 4096;
constexpr qsizetype MaxSourceSize = 64 << 20;

enum class TRecord : uint16_t {
    CodePage = 0x03,
    Version = 0x09,
    End = 0x10,
    ModuleName = 0x19,
    StreamName = 0x1A,
    SourceOffset = 0x31
};

void DecompressChunk(TByteReader in, QByteArray& out) {
    constexpr int MinOffsetBits = 4;
    constexpr int MinCopyLength = 3;
    const qsizetype start = out.size();
    while (!in.AtEnd()) {
        const uint8_t flags = in.U8();
        for (int bit = 0; bit < 8 && !in.AtEnd(); ++bit) {
            if (!(flags >> bit & 1)) {
                out += char(in.U8());
                continue;
            }
            const qsizetype done = out.size() - start;
            if (done == 0 || done > ChunkSize)
                throw EFormatError("The source of a macro is damaged.");
            const int lengthBits = 16 - std::max<int>(std::bit_width(size_t(done - 1)), MinOffsetBits);
            const uint16_t token = in.U16();
            const int distance = (token >> lengthBits) + 1;
            if (distance > done)
                throw EFormatError("The source of a macro is damaged.");
            for (int count = (token & ((1 << lengthBits) - 1)) + MinCopyLength; count > 0; --count)
                out += out.at(out.size() - distance);
        }
    }
}

} // namespace

QByteArray DecompressVba(TBytes container) {
    constexpr uint16_t SizeMask = 0x0FFF;
    constexpr uint16_t CompressedFlag = 0x8000;
    TByteReader in(container);
    in.Skip(1);
    QByteArray out;
    while (in.Remaining() > 2 && out.size() < MaxSourceSize) {
        const uint16_t header = in.U16();
        const TByteReader chunk = in.Sub(std::min<uint64_t>((header & SizeMask) + 1, in.Remaining()));
        if (header & CompressedFlag)
            DecompressChunk(chunk, out);
        else
            out += ToByteArray(chunk.Data());
    }
    return out;
}

// The list comes from the stream "dir": the layout of "_VBA_PROJECT" changes with every version of Office.
std::vector<TVBAProjectItem> ReadVbaModules(const TCompoundFile& file, const TCompoundEntry& macros) {
    const TCompoundEntry* storage = macros.Find(u"VBA");
    const TCompoundEntry* directory = storage ? storage->Find(u"dir") : nullptr;
    if (!directory)
        return {};
    const QByteArray records = DecompressVba(AsBytes(file.Read(*directory)));
    std::vector<TVBAProjectItem> modules;
    int codePage = CodePage::Ansi;
    for (TByteReader in(AsBytes(records)); !in.AtEnd();) {
        const auto record = in.Enum16<TRecord>();
        // The version record is two bytes longer than it says.
        TByteReader data = in.Sub(uint64_t(in.U32()) + (record == TRecord::Version ? 2 : 0));
        if (record == TRecord::End)
            break;
        if (record == TRecord::CodePage)
            codePage = data.U16();
        else if (record == TRecord::ModuleName)
            modules.push_back({DecodeText(data.Rest(), codePage)});
        else if (record == TRecord::StreamName && !modules.empty())
            modules.back().ModuleID = DecodeText(data.Rest(), codePage);
        else if (record == TRecord::SourceOffset && !modules.empty())
            modules.back().Offset = data.U32();
    }
    for (TVBAProjectItem& module : modules) {
        if (const TCompoundEntry* stream = storage->Find(module.ModuleID)) {
            const QByteArray content = file.Read(*stream);
            module.Body =
                DecodeText(AsBytes(DecompressVba(TByteReader(AsBytes(content)).At(module.Offset).Rest())), codePage);
        }
    }
    return modules;
}
