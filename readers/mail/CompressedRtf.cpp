#include "readers/mail/CompressedRtf.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Limits.h"

#include <array>

namespace {

constexpr uint32_t HeaderSize = 16;
constexpr uint32_t Compressed = 0x75465A4C;   // "LZFu"
constexpr uint32_t Uncompressed = 0x414C454D; // "MELA"
constexpr size_t DictionarySize = 4096;

// [MS-OXRTFCP] 2.1.2.1
constexpr std::string_view InitialDictionary =
    "{\\rtf1\\ansi\\mac\\deff0\\deftab720{\\fonttbl;}{\\f0\\fnil \\froman \\fswiss \\fmodern \\fscript \\fdecor MS "
    "Sans SerifSymbolArialTimes New RomanCourier{\\colortbl\\red0\\green0\\blue0\r\n\\par "
    "\\pard\\plain\\f0\\fs20\\b\\i\\u\\tab\\tx";

QByteArray Expand(TByteReader in, qsizetype size) {
    std::array<char, DictionarySize> dictionary = {};
    std::ranges::copy(InitialDictionary, dictionary.begin());
    size_t writePosition = InitialDictionary.size();
    QByteArray text;
    const auto put = [&](char c) {
        text += c;
        dictionary[writePosition] = c;
        writePosition = (writePosition + 1) % DictionarySize;
    };

    // The bit above the eight flags shows when they are used up.
    for (unsigned flags = 1; in.Remaining() >= 1 && text.size() < size; flags >>= 1) {
        if (flags == 1)
            flags = in.U8() | 0x100u;
        const bool isReference = flags & 1;
        if (in.Remaining() < (isReference ? 2u : 1u))
            break;
        if (!isReference) {
            put(char(in.U8()));
            continue;
        }
        const uint16_t reference = in.U16();
        const size_t offset = reference >> 4;
        if (offset == writePosition)
            break;
        for (size_t i = 0; i < (reference & 15u) + 2; ++i)
            put(dictionary[(offset + i) % DictionarySize]);
    }
    return text.left(size);
}

} // namespace

QByteArray DecompressRTF(TBytes record) {
    if (record.size() <= HeaderSize)
        return {};
    TByteReader in(record);
    in.Skip(4);
    const qsizetype size = std::min<qsizetype>(in.U32(), Limits::MaxInflatedSize);
    const uint32_t type = in.U32();
    in.Skip(4);
    if (type == Uncompressed)
        return ToByteArray(in.Rest()).left(size);
    return type == Compressed ? Expand(TByteReader(in.Rest(), TByteOrder::Big), size) : QByteArray();
}

QByteArray CompressRTF(const QByteArray& rtf) {
    const auto size = uint32_t(rtf.size());
    return TByteWriter().U32(size + HeaderSize - 4).U32(size).U32(Uncompressed).U32(0).Bytes(rtf).Take();
}
