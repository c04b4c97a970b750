#include "image/codecs/tiff/TiffBlock.h"

#include "base/Deflate.h"
#include "image/codecs/Reading.h"
#include "image/codecs/coding/BitStreams.h"
#include "image/codecs/coding/Ccitt.h"
#include "image/codecs/coding/Lzw.h"
#include "image/codecs/coding/PackBits.h"
#include "image/codecs/tiff/LogLuv.h"
#include "image/codecs/tiff/OldJpeg.h"
#include "platform/jpeg/JpegLibrary.h"

using namespace Tiff;

namespace {

/// No byte of LZW, Deflate, PackBits or JPEG data stands for more.
constexpr uint64_t MaxExpansion = 4096;

bool IsJpeg(const TTiffPage& page) {
    return page.Compression == TCompression::Jpeg || page.Compression == TCompression::OldJpeg;
}

TCcittScheme FaxScheme(const TTiffPage& page) {
    if (page.Compression == TCompression::Group3)
        return page.Directory.ReadInt(T4Options, 0) & TwoDimensional ? TCcittScheme::Group3TwoD : TCcittScheme::Group3;
    return page.Compression == TCompression::Group4 ? TCcittScheme::Group4 : TCcittScheme::ModifiedHuffman;
}

/// Keeps the running sums in registers.
template <size_t Stride> void AddPreviousBytes(std::span<uint8_t> row) {
    uint8_t sums[Stride] = {};
    for (uint8_t* pixel = row.data(); pixel + Stride <= row.data() + row.size(); pixel += Stride) {
#pragma GCC unroll 4
        for (size_t i = 0; i < Stride; ++i)
            pixel[i] = sums[i] += pixel[i];
    }
}

template <class TSample> void AddPrevious(std::span<uint8_t> row, size_t samplesPerPixel) {
    const size_t stride = samplesPerPixel * sizeof(TSample);
    for (size_t i = stride; i < row.size(); i += sizeof(TSample))
        qToBigEndian(TSample(qFromBigEndian<TSample>(&row[i]) + qFromBigEndian<TSample>(&row[i - stride])), &row[i]);
}

void UndoHorizontalPredictor(std::span<uint8_t> row, int bits, int samplesPerPixel) {
    if (bits == 8 && samplesPerPixel == 1)
        AddPreviousBytes<1>(row);
    else if (bits == 8 && samplesPerPixel == 3)
        AddPreviousBytes<3>(row);
    else if (bits == 8 && samplesPerPixel == 4)
        AddPreviousBytes<4>(row);
    else if (bits == 8)
        AddPrevious<uint8_t>(row, samplesPerPixel);
    else if (bits == 16)
        AddPrevious<uint16_t>(row, samplesPerPixel);
    else if (bits == 32)
        AddPrevious<uint32_t>(row, samplesPerPixel);
    else
        ThrowUnsupported("TIFF");
}

/// TIFF Technical Note 3: the bytes of the samples are sorted by significance, then differenced.
void UndoFloatPredictor(std::span<uint8_t> row, size_t sampleSize, int samplesPerPixel) {
    AddPrevious<uint8_t>(row, samplesPerPixel);
    const std::vector<uint8_t> planes(row.begin(), row.end());
    const size_t count = row.size() / sampleSize;
    for (size_t i = 0; i < count * sampleSize; ++i)
        row[i] = planes[i % sampleSize * count + i / sampleSize];
}

void ReverseSampleBytes(std::span<uint8_t> row, size_t sampleSize) {
    if (sampleSize == 2) {
        qbswap<2>(row.data(), qsizetype(row.size() / 2), row.data());
        return;
    }
    for (size_t i = 0; i < row.size(); i += sampleSize)
        std::ranges::reverse(row.subspan(i, sampleSize));
}

/// The rows before a damaged or missing stretch are still good.
size_t InflateAsFarAsItGoes(TBytes coded, std::span<uint8_t> out) {
    TInflater inflater(coded, TDeflateWrapper::Zlib);
    try {
        return inflater.Read(out);
    } catch (const EFormatError&) {
        return size_t(inflater.Produced());
    }
}

/// The same for LZW. Only a decoder of our own says how far the data was good.
size_t DecodeLzwAsFarAsItGoes(TTIFFLZWDecompFunc decode, TBytes coded, std::span<uint8_t> out) {
    try {
        return decode(coded, out);
    } catch (const EDamagedLzw& damage) {
        return std::min(damage.Decoded, out.size());
    }
}

} // namespace

TTiffBlock::TTiffBlock(const TTiffPage& page)
    : FPage(page), FRowSize(PackedSize(uint64_t(page.BlockWidth) * page.SamplesPerPlane(), page.Bits)),
      FIsSubsampled(page.SubsamplingX * page.SubsamplingY > 1 && !IsJpeg(page)) {
    const bool fitsSubsampling = page.Samples == 3 && page.Bits == 8 && !page.IsPlanar;
    if ((FIsSubsampled && !fitsSubsampling) || (IsJpeg(page) && page.Bits != 8) ||
        (IsFax(page.Compression) && page.Bits * page.SamplesPerPlane() != 1))
        ThrowUnsupported("TIFF");
}

TPhotometric TTiffBlock::DecodedPhotometric(const TTiffPage& page) {
    const bool isConverted = IsJpeg(page) && page.Photometric == TPhotometric::YCbCr && !page.IsPlanar;
    return isConverted ? TPhotometric::RGB : page.Photometric;
}

int TTiffBlock::Load(int plane, int64_t index, int rows) {
    if (FPage.Compression == TCompression::OldJpeg) {
        FCoded = OldJpegStream(FPage, plane, index);
        return DecodeJpeg(AsBytes(FCoded), rows);
    }
    TBytes coded = FPage.BlockData(plane, index);
    if (FPage.Compression == TCompression::Jpeg)
        return DecodeJpeg(coded, rows);
    uint64_t size = FRowSize * rows;
    if (FIsSubsampled) {
        const uint64_t across = (FPage.BlockWidth - 1) / FPage.SubsamplingX + 1;
        size = across * ((rows - 1) / FPage.SubsamplingY + 1) * (FPage.SubsamplingX * FPage.SubsamplingY + 2);
    }
    if (FPage.Compression == TCompression::None)
        coded = coded.first(std::min<uint64_t>(size, coded.size()));
    if (FPage.Directory.ReadInt(FillOrder, 1) == LowBitFirst) {
        FCoded = WithReversedBits(coded);
        coded = AsBytes(FCoded);
    }
    Decompress(coded, size, rows);
    if (FDecoded.size() >= size)
        return rows;
    // Subsampled data comes in units of several rows.
    const int rowsPerUnit = FIsSubsampled ? FPage.SubsamplingY : 1;
    const uint64_t units = (rows - 1) / rowsPerUnit + 1;
    return int(std::min<uint64_t>(FDecoded.size() / (size / units) * rowsPerUnit, rows));
}

std::span<uint8_t> TTiffBlock::Reserve(uint64_t size, uint64_t mostPossible) {
    if (size > mostPossible)
        ThrowCutOff();
    if (size > FCapacity) {
        FBuffer = std::make_unique_for_overwrite<uint8_t[]>(size);
        FCapacity = size;
    }
    return {FBuffer.get(), size};
}

void TTiffBlock::Decompress(TBytes coded, uint64_t size, int rows) {
    if (FPage.Compression == TCompression::None) {
        FDecoded = coded;
        return;
    }
    const bool isFax = IsFax(FPage.Compression);
    // A fax row takes at least a bit, however wide it is.
    const std::span<uint8_t> out = Reserve(size, coded.size() * (isFax ? 8 * (size / rows) : MaxExpansion));
    if (isFax)
        FDecoded = out.first(FRowSize * CCITTDecode(coded, FaxScheme(FPage), FPage.BlockWidth, out));
    else if (FPage.Compression == TCompression::Lzw)
        FDecoded = out.first(DecodeLzwAsFarAsItGoes(FPage.LZWDecompFunc, coded, out));
    else if (FPage.Compression == TCompression::PackBits)
        FDecoded = out.first(UnpackBits(coded, out));
    else if (FPage.Compression == TCompression::Deflate || FPage.Compression == TCompression::Zip)
        FDecoded = out.first(InflateAsFarAsItGoes(coded, out));
    else if (FPage.IsLogCoded)
        FDecoded = out.first(DecodeLogLuminance(coded, FPage.Samples == 3, FPage.BlockWidth, out));
    else
        throw EFormatError("The compression of this TIFF image is not supported.");
}

int TTiffBlock::DecodeJpeg(TBytes stream, int rows) {
    TJpegDecoder decoder(stream, FPage.Directory.ReadRawData(JPEGTables));
    const TJpegHeader& header = decoder.Header();
    if (header.Components != FPage.SamplesPerPlane())
        ThrowUnsupported("TIFF");
    const bool isColor = header.Components == 3 && DecodedPhotometric(FPage) == TPhotometric::RGB;
    if (isColor && !header.NamesColorSpace && FPage.Compression == TCompression::Jpeg)
        decoder.AssumeColorSpace(FPage.Photometric == TPhotometric::RGB ? TJpegColorSpace::RGB
                                                                        : TJpegColorSpace::YCbCr);
    decoder.Start(isColor ? TJpegPixels::RGB : header.Components == 4 ? TJpegPixels::CMYK : TJpegPixels::AsCoded);
    const std::span<uint8_t> out = Reserve(FRowSize * rows, stream.size() * MaxExpansion);
    // The stream of a tile at the edge may be cut to the image, and that of a strip padded.
    if (header.Width < FPage.BlockWidth && !FPage.IsTiled)
        ThrowCutOff();
    FRow.assign(std::max<uint64_t>(FRowSize, uint64_t(header.Width) * header.Components), 0);
    int y = 0;
    try {
        for (; y < rows; ++y) {
            decoder.ReadRow(FRow.data());
            std::copy_n(FRow.begin(), FRowSize, &out[y * FRowSize]);
        }
    } catch (const EFormatError&) {
        if (y == 0)
            throw;
    }
    FDecoded = out;
    return std::min(y, decoder.CompleteRows());
}

/// TIFF 6.0 section 21: a data unit is a rectangle of luma samples, then one Cb and one Cr.
TBytes TTiffBlock::ExpandedRow(int y) {
    const int unitWidth = FPage.SubsamplingX;
    const size_t lumaCount = unitWidth * FPage.SubsamplingY;
    const size_t across = (FPage.BlockWidth - 1) / unitWidth + 1;
    FRow.resize(FRowSize);
    for (size_t x = 0; x < size_t(FPage.BlockWidth); ++x) {
        const TBytes unit = FDecoded.subspan((y / FPage.SubsamplingY * across + x / unitWidth) * (lumaCount + 2));
        FRow[3 * x] = unit[y % FPage.SubsamplingY * unitWidth + x % unitWidth];
        FRow[3 * x + 1] = unit[lumaCount];
        FRow[3 * x + 2] = unit[lumaCount + 1];
    }
    return FRow;
}

TBytes TTiffBlock::Row(int y) {
    if (FIsSubsampled)
        return ExpandedRow(y);
    const TBytes stored = FDecoded.subspan(y * FRowSize, FRowSize);
    const bool canPredict = FPage.Compression == TCompression::Lzw || FPage.Compression == TCompression::Deflate ||
                            FPage.Compression == TCompression::Zip;
    // Some writers name the predictor on every page, even one whose samples are too small for it.
    const TPredictor predictor = canPredict && FPage.Bits >= 8 ? FPage.Predictor : TPredictor::None;
    const bool isReversed =
        FPage.Bits > 8 && FPage.Bits % 8 == 0 && FPage.Directory.File().Order() == TByteOrder::Little;
    if (!isReversed && predictor == TPredictor::None)
        return stored;
    FRow.assign(stored.begin(), stored.end());
    if (predictor == TPredictor::FloatingPoint && FPage.Bits % 8 == 0)
        UndoFloatPredictor(FRow, FPage.Bits / 8, FPage.SamplesPerPlane());
    else if (isReversed)
        ReverseSampleBytes(FRow, FPage.Bits / 8);
    if (predictor == TPredictor::Horizontal)
        UndoHorizontalPredictor(FRow, FPage.Bits, FPage.SamplesPerPlane());
    return FRow;
}
