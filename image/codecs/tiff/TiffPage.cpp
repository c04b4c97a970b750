#include "image/codecs/tiff/TiffPage.h"

#include "base/Limits.h"
#include "image/codecs/Reading.h"

using namespace Tiff;

namespace {

constexpr int MaxSamples = 64;
constexpr int MaxPaletteBits = 16;

/// Early writers of JPEG pages left it to the stream to say that it has three samples of 8 bits.
bool IsOldJpeg(const TIETIFFIFDReader& directory) {
    return TCompression(directory.ReadInt(Compression, 0)) == TCompression::OldJpeg;
}

int ReadSamplesPerPixel(const TIETIFFIFDReader& directory) {
    const auto photometric = TPhotometric(directory.ReadInt(PhotometricInterpretation, int(TPhotometric::RGB)));
    const bool isColor = photometric == TPhotometric::RGB || photometric == TPhotometric::YCbCr;
    return directory.ReadInt(SamplesPerPixel, IsOldJpeg(directory) && isColor ? 3 : 1);
}

int ReadBitsPerSample(const TIETIFFIFDReader& directory, int samples) {
    const int bits = directory.ReadInt(BitsPerSample, IsOldJpeg(directory) ? 8 : 1);
    for (int sample = 1; sample < samples; ++sample) {
        if (directory.ReadInteger(BitsPerSample, sample, bits) != bits)
            ThrowUnsupported("TIFF");
    }
    return bits;
}

TPhotometric ReadPhotometric(const TTiffPage& page) {
    const auto named = TPhotometric(page.Directory.ReadInt(PhotometricInterpretation, int(TPhotometric::RGB)));
    if (named == TPhotometric::Mask)
        return TPhotometric::BlackIsZero;
    // The tag is required, but often missing or wrong where there is only one sample.
    const bool isPackedRGB = page.Bits == 16 && page.Samples == 1 && page.Directory.FindTAG(PhotometricInterpretation);
    if ((named != TPhotometric::RGB && named != TPhotometric::YCbCr) || page.Samples >= 3 || isPackedRGB)
        return named;
    const bool isFaxLike = page.Bits == 1 && page.Compression <= TCompression::Group4;
    return isFaxLike ? TPhotometric::WhiteIsZero : TPhotometric::BlackIsZero;
}

} // namespace

TTiffPage::TTiffPage(const TIETIFFIFDReader& directory, TTIFFLZWDecompFunc lzwDecoder)
    : Directory(directory), LZWDecompFunc(lzwDecoder), Width(directory.ReadInt(ImageWidth, 0)),
      Height(directory.ReadInt(ImageLength, 0)), Samples(ReadSamplesPerPixel(directory)) {
    if (Width <= 0 || Height <= 0)
        throw EFormatError("The TIFF page has no pixels.");
    if (Samples < 1 || Samples > MaxSamples)
        ThrowUnsupported("TIFF");
    Bits = ReadBitsPerSample(directory, Samples);
    Compression = TCompression(directory.ReadInt(Tiff::Compression, int(TCompression::None)));
    Photometric = ReadPhotometric(*this);
    Predictor = TPredictor(directory.ReadInt(Tiff::Predictor, int(TPredictor::None)));
    SampleFormat = TSampleFormat(directory.ReadInt(Tiff::SampleFormat, int(TSampleFormat::Unsigned)));
    IsPlanar = Samples > 1 && directory.ReadInt(PlanarConfiguration, 1) == SeparatePlanes;
    if (Photometric == TPhotometric::LogL || Photometric == TPhotometric::LogLuv) {
        if (Compression != TCompression::SgiLog || IsPlanar)
            ThrowUnsupported("TIFF");
        IsLogCoded = true;
        Samples = Photometric == TPhotometric::LogLuv ? 3 : 1;
        Photometric = Photometric == TPhotometric::LogLuv ? TPhotometric::RGB : TPhotometric::BlackIsZero;
        Bits = 8;
        SampleFormat = TSampleFormat::Unsigned;
        Predictor = TPredictor::None;
    }
    IsTiled = directory.ReadInt(TileWidth, 0) > 0 && directory.ReadInt(TileLength, 0) > 0;
    const int rowsPerStrip = directory.ReadInt(RowsPerStrip, 0);
    BlockWidth = IsTiled ? directory.ReadInt(TileWidth, 0) : Width;
    BlockHeight = IsTiled            ? directory.ReadInt(TileLength, 0)
                  : rowsPerStrip > 0 ? std::min(rowsPerStrip, Height)
                                     : Height;
    if (int64_t(BlockWidth) * BlockHeight > Limits::MaxPixels || int64_t(Width) * Height > Limits::MaxPixels)
        throw EFormatError("The image is too large.");
    const auto subsampling = [&](int index) {
        const int64_t factor = directory.ReadInteger(YCbCrSubSampling, index, 0);
        return Photometric != TPhotometric::YCbCr ? 1 : factor == 1 || factor == 4 ? int(factor) : 2;
    };
    SubsamplingX = subsampling(0);
    SubsamplingY = subsampling(1);
    FBlocksPerPlane = int64_t(BlocksAcross()) * BlocksDown();
}

void TTiffPage::SelectTile(int index) {
    if (!IsTiled || index >= FBlocksPerPlane)
        throw EFormatError("The TIFF page has no such tile.");
    FFirstBlock = index;
    Width = BlockWidth;
    Height = BlockHeight;
}

TBytes TTiffPage::BlockData(int plane, int64_t index) const {
    // Some writers list their tiles under the tags of strips.
    const bool hasTileTags = IsTiled && Directory.FindTAG(TileOffsets);
    index += FFirstBlock + plane * FBlocksPerPlane;
    const int64_t offset = Directory.ReadInteger(hasTileTags ? TileOffsets : StripOffsets, index, 0);
    const int64_t size = Directory.ReadInteger(hasTileTags ? TileByteCounts : StripByteCounts, index, 0);
    if (offset <= 0)
        ThrowCutOff();
    // Counts are often missing, or wrong where they say nothing new.
    const TBytes rest = Directory.File().At(offset).Rest();
    return size <= 0 || Compression == TCompression::None ? rest : rest.first(std::min<size_t>(size, rest.size()));
}

std::vector<TRGB> TTiffPage::ColorMap() const {
    if (Photometric != TPhotometric::Palette || Bits < 1 || Bits > MaxPaletteBits || !Directory.FindTAG(Tiff::ColorMap))
        return {};
    const size_t count = size_t(1) << Bits;
    std::vector<uint16_t> values(3 * count);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = uint16_t(Directory.ReadInteger(Tiff::ColorMap, i, 0));
    // Some writers store 8-bit values.
    const int shift = std::ranges::max(values) > 255 ? 8 : 0;
    std::vector<TRGB> colors(count);
    for (size_t i = 0; i < count; ++i)
        colors[i] = PackRGB(values[i] >> shift, values[count + i] >> shift, values[2 * count + i] >> shift);
    return colors;
}
