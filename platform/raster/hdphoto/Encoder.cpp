#include "platform/raster/hdphoto/Jxr.h"

namespace {

const PKPixelFormatGUID& FormatOf(const TRaster& raster) {
    if (!raster.Alpha.isEmpty())
        return raster.Pixels == TRasterPixels::RGB48 ? GUID_PKPixelFormat64bppRGBA : GUID_PKPixelFormat32bppBGRA;
    const std::array formats = {&GUID_PKPixelFormat8bppGray, &GUID_PKPixelFormat16bppGray, &GUID_PKPixelFormat24bppBGR,
                                &GUID_PKPixelFormat48bppRGB, &GUID_PKPixelFormat32bppCMYK};
    return raster.IsBilevel ? GUID_PKPixelFormatBlackWhite : *formats.at(size_t(raster.Pixels));
}

/// Cuts a side into tiles of whole macroblocks, and returns the number of cuts.
U32 Slice(int pixels, int cuts, U32* sizes) {
    constexpr int MacroblockSize = 16;
    const int blocks = (pixels + MacroblockSize - 1) / MacroblockSize;
    const int tiles = std::clamp(cuts + 1, 1, std::min(blocks, MAX_TILES));
    std::fill_n(sizes, tiles - 1, blocks / tiles);
    return tiles - 1;
}

void Configure(const TRaster& raster, const THdPhotoSettings& settings, CWMIStrCodecParam& codec) {
    const bool isGray = raster.Pixels == TRasterPixels::Gray8 || raster.Pixels == TRasterPixels::Gray16;
    const auto chroma = COLORFORMAT(std::clamp(settings.Subsampling, 0, int(YUV_444)));
    codec.cfColorFormat = raster.Pixels == TRasterPixels::CMYK ? CMYK : isGray ? Y_ONLY : chroma;
    codec.bdBitDepth = BD_LONG;
    codec.bfBitstreamFormat = settings.FrequencyOrder ? FREQUENCY : SPATIAL;
    codec.bProgressiveMode = settings.FrequencyOrder;
    codec.olOverlap = OVERLAP(std::clamp(settings.Overlap, 0, int(OL_TWO)));
    codec.sbSubband = SB_ALL;
    codec.uiDefaultQPIndex = U8(raster.IsBilevel ? 1 : std::clamp(settings.Quantization, 1, 255));
    codec.cNumOfSliceMinus1V = Slice(raster.Width, settings.VerticalSlices, codec.uiTileX);
    codec.cNumOfSliceMinus1H = Slice(raster.Height, settings.HorizontalSlices, codec.uiTileY);
}

/// Each pixel followed by its alpha: of 8 bits after blue, green and red, of 16 bits after red, green and blue.
QByteArray WithAlphaInterleaved(const TRaster& raster) {
    const bool isDeep = raster.Pixels == TRasterPixels::RGB48;
    const qsizetype sampleSize = isDeep ? 2 : 1;
    QByteArray rows;
    rows.reserve(raster.Alpha.size() * 4 * sampleSize);
    for (qsizetype pixel = 0; pixel < raster.Alpha.size(); ++pixel) {
        rows.append(raster.Rows.constData() + pixel * 3 * sampleSize, 3 * sampleSize);
        const auto alpha = uint8_t(raster.Alpha[pixel]);
        if (isDeep) {
            const uint16_t wide = uint16_t(alpha * 257);
            rows.append(reinterpret_cast<const char*>(&wide), 2);
        } else {
            rows.append(char(alpha));
        }
    }
    return rows;
}

} // namespace

LX_EXPORT void HdPhotoEncode(const TRaster& raster, const THdPhotoSettings& settings, QByteArray& file) {
    // Noise grows when it is coded. Memory that is not written to costs nothing.
    constexpr qsizetype MostBytesPerPixel = 16;
    file = QByteArray((raster.Width + 16) * MostBytesPerPixel * (raster.Height + 16) + (1 << 20), Qt::Uninitialized);
    const auto codec = std::make_unique<CWMIStrCodecParam>();
    Configure(raster, settings, *codec);
    const bool hasAlpha = !raster.Alpha.isEmpty();
    if (hasAlpha) {
        if (raster.Pixels != TRasterPixels::BGR && raster.Pixels != TRasterPixels::RGB48)
            throw EFormatError("Only colour images keep their alpha in HD Photo.");
        codec->uAlphaMode = WithAlpha;
    }
    QByteArray rows = hasAlpha ? WithAlphaInterleaved(raster) : raster.Rows;
    if (raster.Pixels == TRasterPixels::CMYK)
        std::ranges::transform(rows, rows.begin(), std::bit_not<char>());
    PKImageEncode* encoder = nullptr;
    Check(PKImageEncode_Create_WMP(&encoder));
    Check(encoder->Initialize(encoder, MemoryStream(file.data(), file.size()), codec.get(), sizeof *codec));
    // The alpha plane is coded without loss, whatever the colours lose.
    encoder->WMP.wmiSCP_Alpha.uiDefaultQPIndex = 1;
    Check(encoder->SetPixelFormat(encoder, FormatOf(raster)));
    Check(encoder->SetSize(encoder, raster.Width, raster.Height));
    Check(encoder->SetResolution(encoder, Float(raster.DpiX), Float(raster.DpiY)));
    Check(encoder->WritePixels(encoder, raster.Height, reinterpret_cast<U8*>(rows.data()),
                               U32(rows.size() / raster.Height)));
    // The alpha plane follows the colours.
    const Long end = std::max(encoder->WMP.nOffImage + encoder->WMP.nCbImage,
                              hasAlpha ? encoder->WMP.nOffAlpha + encoder->WMP.nCbAlpha : 0);
    file.truncate(end);
}

static_assert(std::is_same_v<decltype(HdPhotoEncode), THdPhotoEncodeFunction>);
