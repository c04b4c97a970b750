#include "image/codecs/tiff/TiffSamples.h"

#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/codecs/coding/BitStreams.h"
#include "image/codecs/tiff/TiffOptions.h"

using namespace Tiff;

TTiffSamples::TTiffSamples(const TIEBitmap& bitmap, const TIOParamsVals& params)
    : FSource(bitmap), FAlpha(VisibleAlpha(bitmap)) {
    for (const auto& [name, compression] : CompressionNames) {
        if (name == params.TIFF_Compression)
            Compression = compression;
    }
    if (Compression == TCompression::Deflate)
        Compression = TCompression::Zip;
    // Greys or a palette with transparency become true colours, which are stored as they are.
    if (HasAlpha() && bitmap.PixelFormat() == ie24RGB && params.SamplesPerPixel <= 2 && params.BitsPerSample == 8)
        Compression = TCompression::None;
    if (IsJpeg()) {
        FAlpha = nullptr;
        ChooseForJpeg(Compression == TCompression::Jpeg ? params.TIFF_JPEGColorSpace : ioJPEG_YCbCr);
        return;
    }
    ChooseLossless(params);
    if (IsFax(Compression) && Pixels().PixelFormat() != ie1g)
        Compression = TCompression::None;
    if (IsFax(Compression))
        Photometric = TPhotometric::WhiteIsZero;
    UsesPredictor = Compression == TCompression::Lzw && Bits == 8 && SamplesPerPixel() == 3;
    // Readers divide associated alpha out of grey and RGB samples only.
    IsPremultiplied = HasAlpha() && params.TIFF_AssociatedAlpha && Bits >= 8 &&
                      (Photometric == TPhotometric::RGB || Photometric == TPhotometric::BlackIsZero);
}

void TTiffSamples::Use(TIEPixelFormat format, TPhotometric photometric) {
    if (Pixels().PixelFormat() != format)
        FConverted = ConvertPixels(Pixels(), format);
    Photometric = photometric;
    Bits = BitsPerPixelOf(format) / ChannelCountOf(format);
}

void TTiffSamples::ChooseForJpeg(TIOJPEGColorspace colorSpace) {
    if (colorSpace == ioJPEG_GRAYLEV)
        Use(ie8g, TPhotometric::BlackIsZero);
    else if (colorSpace == ioJPEG_CMYK)
        Use(ieCMYK, TPhotometric::CMYK);
    else
        Use(ie24RGB, colorSpace == ioJPEG_YCbCr ? TPhotometric::YCbCr : TPhotometric::RGB);
}

void TTiffSamples::ChooseLossless(const TIOParamsVals& params) {
    const TIEPixelFormat format = FSource.PixelFormat();
    const TIOTIFFPhotometInterpret wanted = params.TIFF_PhotometInterpret;
    const bool isSingle = params.SamplesPerPixel == 1 && !HasAlpha();
    if (format == ie48RGB)
        Use(ie48RGB, TPhotometric::RGB);
    else if (format == ieCMYK || (wanted == ioTIFF_CMYK && params.SamplesPerPixel > 1))
        Use(ieCMYK, TPhotometric::CMYK);
    else if (format == ieCIELab || (wanted == ioTIFF_CIELAB && params.SamplesPerPixel > 1))
        Use(ieCIELab, TPhotometric::CIELab);
    else if (format == ie16g || format == ie32f || (isSingle && params.BitsPerSample == 16 && FSource.IsGrayScale()))
        Use(ie16g, TPhotometric::BlackIsZero);
    else if (format == ie1g && !HasAlpha())
        Use(ie1g, TPhotometric::BlackIsZero);
    else if (format == ie8g || format == ie1g)
        Use(ie8g, TPhotometric::BlackIsZero);
    else if (isSingle || (format == ie8p && !HasAlpha()))
        ChoosePalette(isSingle && format != ie8p ? params.BitsPerSample : 8);
    else
        Use(ie24RGB, TPhotometric::RGB);
}

void TTiffSamples::ChoosePalette(int bits) {
    bits = bits == 1 || bits == 2 || bits == 4 ? bits : 8;
    FConverted = bits == 1 && IsFax(Compression) ? ReducedToBilevel(FSource) : ReducedToPalette(FSource, 1 << bits);
    const bool isRamp = std::ranges::equal(GrayRamp(1 << bits), std::span(Palette()).first(size_t(1) << bits));
    Photometric = FConverted.PixelFormat() == ie1g || isRamp ? TPhotometric::BlackIsZero : TPhotometric::Palette;
    Bits = bits;
}

int64_t TTiffSamples::RowSize() const {
    return int64_t(PackedSize(uint64_t(Width()) * SamplesPerPixel(), Bits));
}

void TTiffSamples::InterleaveAlpha(int y, std::vector<uint8_t>& row) const {
    const size_t colorSize = Pixels().BitCount() / 8;
    std::vector<uint8_t> mixed;
    mixed.reserve(RowSize());
    for (size_t x = 0; x < size_t(Width()); ++x) {
        const uint8_t alpha = FAlpha->ScanLine(y)[x];
        const size_t start = mixed.size();
        mixed.insert(mixed.end(), row.begin() + x * colorSize, row.begin() + (x + 1) * colorSize);
        if (IsPremultiplied && Bits == 8) {
            for (size_t i = start; i < mixed.size(); ++i)
                mixed[i] = uint8_t((mixed[i] * alpha + 127) / 255);
        } else if (IsPremultiplied) {
            for (size_t i = start; i + 1 < mixed.size(); i += 2) {
                const uint32_t level = (mixed[i] | mixed[i + 1] << 8) * alpha;
                qToLittleEndian<uint16_t>(uint16_t((level + 127) / 255), mixed.data() + i);
            }
        }
        mixed.insert(mixed.end(), Bits / 8, alpha);
    }
    row = std::move(mixed);
}

void TTiffSamples::AppendRow(int y, QByteArray& out) const {
    const TIEPixelFormat format = Pixels().PixelFormat();
    const TBytes pixels = RowBytes(Pixels(), y);
    std::vector<uint8_t> row(pixels.begin(), pixels.end());
    if (format == ie24RGB)
        DefaultConvertColor(row.data(), iecmsBGR, row.data(), iecmsRGB, Width());
    else if (format == ieCMYK || Photometric == TPhotometric::WhiteIsZero)
        InvertBytes(row);
    else if (Bits == 16)
        qToLittleEndian<uint16_t>(row.data(), qsizetype(row.size() / 2), row.data());
    if (HasAlpha())
        InterleaveAlpha(y, row);
    const size_t stride = SamplesPerPixel();
    for (size_t i = row.size() - 1; UsesPredictor && i >= stride; --i)
        row[i] -= row[i - stride];
    PackSamples(row, format == ie8p ? Bits : 8, out);
}
