#include "image/core/bitmap/RawDump.h"

#include <cstring>

namespace {

constexpr std::string_view Signature = "TIEBITMAPRAW";
constexpr int32_t Version = 0;
constexpr int AlignmentBits = 32;

/// Everything but the palette and the rows.
constexpr uint64_t FixedSize = 76;

TBytes PaletteBytes(const TIEBitmap& bitmap) {
    return {&bitmap.Palette.front().b, bitmap.PixelFormat() == ie8p ? sizeof bitmap.Palette : 0};
}

TBytes PixelBytes(const TIEBitmap& bitmap) {
    return {bitmap.ScanLine(0), size_t(bitmap.RowLen() * bitmap.Height())};
}

void ReadAttributes(TByteReader& in, TBitmapAttributes& attributes) {
    attributes.PaletteUsed = std::clamp(in.I32(), 1, PaletteSize);
    attributes.BlackValue = in.F64();
    attributes.WhiteValue = in.F64();
    for (int& offset : attributes.ChannelOffset)
        offset = in.I32();
    in.Skip(1); // whether any offset is set
    attributes.Contrast = in.I32();
}

TIEBitmap ReadRows(TByteReader& in, int width, int height, TIEPixelFormat format, int alignment) {
    const int64_t rowLen = RowSizeAligned(width, BitsPerPixelOf(format), alignment);
    in.Require(uint64_t(height), uint64_t(rowLen));
    return CopyFromMemory(in.Bytes(uint64_t(rowLen) * uint64_t(height)), width, height, format, rowLen);
}

} // namespace

void SaveRAWToBufferOrStream(const TIEBitmap& bitmap, TByteWriter& out) {
    out.Reserve(out.Size() + CalcRAWSize(bitmap));
    out.Text(Signature)
        .I32(Version)
        .U32(uint32_t(PaletteBytes(bitmap).size() / sizeof(TRGB)))
        .Bytes(PaletteBytes(bitmap));
    out.I32(bitmap.Width()).I32(bitmap.Height()).U8(uint8_t(bitmap.PixelFormat())).U8(bitmap.Full());
    out.I32(bitmap.PaletteUsed).F64(bitmap.BlackValue).F64(bitmap.WhiteValue);
    for (const int offset : bitmap.ChannelOffset)
        out.I32(offset);
    out.U8(bitmap.ChannelOffset != std::array<int, 4>{}).I32(bitmap.Contrast).I32(AlignmentBits);
    out.Bytes(PixelBytes(bitmap)).U8(bitmap.HasAlphaChannel());
    if (const TIEBitmap* alpha = bitmap.AlphaChannelOpt())
        out.Bytes(PixelBytes(*alpha)).U8(alpha->Full());
}

uint64_t CalcRAWSize(const TIEBitmap& bitmap) {
    const TIEBitmap* alpha = bitmap.AlphaChannelOpt();
    return FixedSize + PaletteBytes(bitmap).size() + PixelBytes(bitmap).size() +
           (alpha ? PixelBytes(*alpha).size() + 1 : 0);
}

TIEBitmap LoadRAWFromBufferOrStream(TByteReader& in) {
    if (AsText(in.Bytes(Signature.size())) != Signature || in.I32() < Version)
        throw EFormatError("The data is not a stored bitmap.");
    TBitmapAttributes attributes;
    const TBytes palette = in.Bytes(uint64_t(in.U32()) * sizeof(TRGB));
    std::memcpy(attributes.Palette.data(), palette.data(), std::min(palette.size(), sizeof attributes.Palette));
    const int width = in.I32();
    const int height = in.I32();
    const auto format = in.Enum8<TIEPixelFormat>();
    in.Skip(1); // Full, which follows from the pixels
    ReadAttributes(in, attributes);
    const int alignment = in.I32();
    if (format > ie32RGB || width < 0 || height < 0 || alignment <= 0 || alignment % 8 != 0)
        throw EFormatError("The stored bitmap is damaged.");

    TIEBitmap bitmap = width == 0 ? TIEBitmap() : ReadRows(in, width, height, format, alignment);
    static_cast<TBitmapAttributes&>(bitmap) = attributes;
    if (in.U8() != 0) {
        bitmap.SetAlphaChannel(ReadRows(in, width, height, ie8g, AlignmentBits));
        in.Skip(1);
    }
    return bitmap;
}

TIEBitmap CopyFromMemory(TBytes rows, int width, int height, TIEPixelFormat format, int64_t rowLen) {
    TIEBitmap bitmap(width, height, format);
    const auto length = uint64_t(std::min(rowLen, bitmap.PackedRowLen()));
    const TByteReader in(rows);
    for (int y = 0; y < height; ++y)
        std::ranges::copy(in.At(uint64_t(y * rowLen)).Bytes(length), bitmap.ScanLine(y));
    return bitmap;
}

QByteArray GetHash(const TIEBitmap& bitmap, QCryptographicHash::Algorithm algorithm) {
    QCryptographicHash hash(algorithm);
    for (int y = bitmap.Height() - 1; y >= 0; --y)
        hash.addData(QByteArrayView(bitmap.ScanLine(y), bitmap.RowLen()));
    hash.addData(ToByteArray(PaletteBytes(bitmap)));
    return hash.result().toHex();
}
