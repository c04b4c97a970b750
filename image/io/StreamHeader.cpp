#include "image/io/StreamHeader.h"

using namespace std::string_view_literals;

namespace {

constexpr size_t LengthOffset = 8;
constexpr size_t HeaderSize = 12;

struct TMagic {
    TIOFileType Type;
    std::string_view Text;
};

constexpr TMagic Magics[] = {{ioJPEG, "JFIF\0"sv}, {ioPCX, "PCX2\0"sv}, {ioTIFF, "TIFF\0"sv}};

/// The older header of PCX data, which has no length.
constexpr std::string_view OldPcxMagic = "PCX\0"sv;

} // namespace

TIOFileType StreamHeaderType(TBytes data) {
    for (const TMagic& magic : Magics)
        if (data.size() > HeaderSize && StartsWith(data, magic.Text))
            return magic.Type;
    return StartsWith(data, OldPcxMagic) ? ioPCX : ioUnknown;
}

TBytes TakeImageBytes(TByteReader& stream) {
    const TBytes rest = stream.Data().subspan(stream.Position());
    if (StreamHeaderType(rest) == ioUnknown)
        return stream.Rest();
    if (StartsWith(rest, OldPcxMagic))
        return stream.Rest().subspan(OldPcxMagic.size());
    return stream.Bytes(TByteReader(stream.Bytes(HeaderSize)).At(LengthOffset).U32());
}

void WriteStreamHeader(TByteWriter& stream, TIOFileType type, uint64_t imageSize) {
    const TMagic* magic = std::ranges::find(Magics, type, &TMagic::Type);
    if (magic == std::end(Magics))
        return;
    if (imageSize > INT32_MAX)
        throw EError("The image is too large for a stream header.");
    stream.Bytes(TByteWriter().Text(magic->Text).Align(LengthOffset).U32(uint32_t(imageSize)).Data());
}
