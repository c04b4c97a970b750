#include "image/codecs/bmp/Bmp.h"

#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/codecs/bmp/Dib.h"

namespace {

constexpr std::string_view Signature = "BM";
constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t PixelOffsetPosition = 10;

constexpr std::pair<TIOBMPVersion, uint32_t> HeaderSizes[] = {
    {ioBMP_BM3, DibInfoHeaderSize}, {ioBMP_BMOS2V1, DibCoreHeaderSize}, {ioBMP_BMOS2V2, DibOs2HeaderSize}};

bool IsKnownHeaderSize(uint32_t size) {
    constexpr uint32_t Sizes[] = {DibCoreHeaderSize, 16, DibInfoHeaderSize, 52, 56, DibOs2HeaderSize, 108, 124};
    return std::ranges::count(Sizes, size);
}

TDibHeader ChooseHeader(const TIEBitmap& bitmap, const TIOParamsVals& params) {
    TDibHeader header{.Width = bitmap.Width(), .Height = bitmap.Height()};
    header.SetResolution(params);
    for (const auto& [version, size] : HeaderSizes) {
        if (version == params.BMP_Version)
            header.Size = size;
    }
    const bool isCore = header.Size == DibCoreHeaderSize;
    if (params.SamplesPerPixel == 1)
        header.BitCount = params.BitsPerSample == 1 || params.BitsPerSample == 4 ? params.BitsPerSample : 8;
    else
        header.BitCount = bitmap.HasAlphaChannel() && !isCore ? 32 : 24;
    if (params.BMP_Compression == ioBMP_RLE && !isCore && (header.BitCount == 4 || header.BitCount == 8))
        header.Compression = header.BitCount == 4 ? TDibCompression::Rle4 : TDibCompression::Rle8;
    RequireSides(bitmap, isCore ? UINT16_MAX : INT32_MAX, "BMP");
    return header;
}

} // namespace

void BMPLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    TByteReader in(data);
    const bool hasFileHeader = StartsWith(data, Signature);
    if (!hasFileHeader && !IsKnownHeaderSize(in.At(0).U32()))
        throw EFormatError("The file is not a BMP image.");
    const uint32_t pixelOffset = hasFileHeader ? in.At(PixelOffsetPosition).U32() : 0;
    in.Seek(hasFileHeader ? FileHeaderSize : 0);
    const TDibHeader header = ReadDibHeader(in);
    DescribeDib(header, params);
    const auto version = std::ranges::find(HeaderSizes, header.Size, &std::pair<TIOBMPVersion, uint32_t>::second);
    params.BMP_Version = version == std::end(HeaderSizes) ? ioBMP_BM : version->first;
    const bool isCoded = header.Compression == TDibCompression::Rle8 || header.Compression == TDibCompression::Rle4;
    params.BMP_Compression = isCoded ? ioBMP_RLE : ioBMP_UNCOMPRESSED;
    if (preview)
        return;
    // An offset that leaves no room for a palette has forgotten it.
    if (pixelOffset > FileHeaderSize + uint64_t(header.Size))
        in.Seek(pixelOffset);
    if (const int rows = ReadDibRows(in, header, params.BMP_HandleTransparency, bitmap, params, progress);
        rows < header.Height && !KeepStoredRows(bitmap, params, header, rows))
        ThrowCutOff();
    DeliverBitmap(bitmap, params);
}

void BMPSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    TDibHeader header = ChooseHeader(bitmap, params);
    const TIEBitmap indexed = header.BitCount <= 8 ? ReducedToPalette(bitmap, 1 << header.BitCount) : TIEBitmap();
    if (!indexed.IsEmpty())
        header.Palette.assign(indexed.Palette.begin(), indexed.Palette.begin() + (1 << header.BitCount));
    params.ColorMap = header.Palette;
    const QByteArray rows = EncodeDibRows(header, indexed.IsEmpty() ? bitmap : indexed,
                                          params.BMP_HandleTransparency ? bitmap.AlphaChannelOpt() : nullptr, progress);
    header.ImageSize = uint32_t(rows.size());
    TByteWriter info;
    WriteDibHeader(info, header);
    const auto pixelOffset = uint32_t(FileHeaderSize + info.Size());
    out.SetOrder(TByteOrder::Little);
    out.Text(Signature).U32(pixelOffset + header.ImageSize).U32(0).U32(pixelOffset).Bytes(info.Data()).Bytes(rows);
}

bool BMPProbe(TBytes data) {
    return StartsWith(data, Signature) && IsKnownHeaderSize(TByteReader(data).At(FileHeaderSize).U32());
}
