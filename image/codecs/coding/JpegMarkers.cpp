#include "image/codecs/coding/JpegMarkers.h"

namespace Jpeg {

std::optional<TSegment> NextSegment(TByteReader& in) {
    for (;;) {
        const size_t prefix = AsText(in.Data()).find(char(MarkerPrefix), in.Position());
        in.Seek(prefix == std::string_view::npos ? in.Size() : prefix + 1);
        if (in.AtEnd())
            return {};
        const uint8_t code = in.PeekU8();
        if (code < BaselineFrame || code == MarkerPrefix || code == StartOfImage || IsRestart(code))
            continue;
        in.Skip(1);
        if (code == EndOfImage || in.Remaining() < 2)
            return {};
        const uint64_t size = std::max<uint64_t>(in.U16(), 2) - 2;
        if (size > in.Remaining())
            return {};
        return TSegment{code, in.Bytes(size)};
    }
}

void WriteSegment(TByteWriter& out, uint8_t code, TBytes data) {
    if (data.size() > MaxSegmentData)
        throw EError("The metadata is too large for a JPEG file.");
    out.U8(MarkerPrefix).U8(code).U16(uint16_t(data.size() + 2)).Bytes(data);
}

} // namespace Jpeg
