#include "image/codecs/coding/JpegHuffman.h"

#include "image/codecs/coding/JpegMarkers.h"

namespace Jpeg {

void ThrowDamaged() {
    throw EFormatError("The JPEG data is damaged.");
}

void THuffmanTable::Read(TByteReader& in) {
    const TBytes counts = in.Bytes(MaxCodeLength);
    FEntries.clear();
    for (int length = 1; length <= MaxCodeLength; ++length) {
        for (const uint8_t symbol : in.Bytes(counts[length - 1])) {
            FEntries.insert(FEntries.end(), 1 << (MaxCodeLength - length), {symbol, uint8_t(length)});
            if (FEntries.size() > 1 << MaxCodeLength)
                ThrowDamaged();
        }
    }
    FEntries.resize(1 << MaxCodeLength);
}

std::vector<uint8_t> ReadInterval(TByteReader& in) {
    std::vector<uint8_t> bytes;
    while (!in.AtEnd()) {
        if (in.PeekU8() != MarkerPrefix) {
            bytes.push_back(in.U8());
            continue;
        }
        const uint8_t code = in.At(in.Position() + 1).U8();
        if (code != 0) {
            in.Skip(IsRestart(code) ? 2 : 0);
            break;
        }
        bytes.push_back(MarkerPrefix);
        in.Skip(2);
    }
    return bytes;
}

} // namespace Jpeg
