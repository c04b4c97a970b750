#include "base/Limits.h"
#include "platform/raster/hdphoto/Jxr.h"

namespace {

using enum TRasterPixels;

/// The colour channels and then the alpha, from 0 to 1.
using TPixel = std::array<float, 5>;

float Clip(float value) {
    return value > 0 ? std::min(value, 1.f) : 0;
}

/// IEC 61966-2-1.
float LinearToSrgb(float value) {
    return value <= 0.0031308f ? value * 12.92f : 1.055f * std::pow(value, 1 / 2.4f) - 0.055f;
}

/// One of the pixel formats of ITU-T T.832 annex A.
class TLayout {
public:
    explicit TLayout(const PKPixelFormatGUID& format) : FInfo{&format} {
        Check(PixelFormatLookup(&FInfo, LOOKUP_FORWARD));
        const COLORFORMAT colors = FInfo.cfColorFormat;
        Colors = colors == Y_ONLY ? 1 : colors == ::CMYK ? 4 : 3;
        if ((colors >= YUV_420 && colors <= YUV_444) || FInfo.cChannel < size_t(Colors))
            Check(WMP_errUnsupportedFormat);
    }

    bool HasAlpha() const { return FInfo.grBit & PK_pixfmtHasAlpha; }
    bool IsBilevel() const { return FInfo.bdBitDepth == BD_1; }
    bool IsDeep() const { return FInfo.bdBitDepth == BD_16 && Colors != 4; }
    size_t RowSize(int width) const { return (size_t(width) * FInfo.cbitUnit + 7) / 8; }

    TRasterPixels Delivered() const {
        return Colors == 4 ? TRasterPixels::CMYK : Colors == 1 ? (IsDeep() ? Gray16 : Gray8) : IsDeep() ? RGB48 : BGR;
    }

    /// Whether the decoded rows are those to deliver, apart from the order of red and blue.
    bool IsPlain() const { return FInfo.bdBitDepth == BD_8 && Colors == 3 && FInfo.cbitUnit == 24; }
    bool IsBlueFirst() const { return FInfo.grBit & PK_pixfmtBGR; }

    /// Red first, with the gamma of sRGB, and not multiplied by the alpha.
    TPixel Read(const uint8_t* row, int x) const {
        if (IsBilevel())
            return {float(row[x / 8] >> (7 - x % 8) & 1)};
        const uint8_t* bytes = row + RowSize(x);
        const float alpha = HasAlpha() ? Clip(Sample(bytes, int(FInfo.cChannel) - 1)) : 1;
        const float divisor = FInfo.grBit & PK_pixfmtPreMul && alpha > 0 ? alpha : 1;
        TPixel pixel{};
        for (int i = 0; i < Colors; ++i) {
            const float value = Clip(Sample(bytes, IsBlueFirst() ? 2 - i : i) / divisor);
            pixel[i] = IsLinear() ? LinearToSrgb(value) : value;
        }
        pixel[Colors] = alpha;
        return pixel;
    }

    int Colors;

private:
    bool IsLinear() const {
        return FInfo.cfColorFormat == CF_RGBE || (FInfo.bdBitDepth >= BD_16S && FInfo.bdBitDepth <= BD_32F);
    }

    template <class T> static T At(const uint8_t* pixel, int index) {
        return qFromUnaligned<T>(pixel + index * sizeof(T));
    }

    static float Field(uint32_t packed, int shift, int bits) {
        const uint32_t most = (1u << bits) - 1;
        return float(packed >> shift & most) / float(most);
    }

    float Sample(const uint8_t* pixel, int channel) const {
        constexpr int ExponentBias = 128 + 8;
        switch (FInfo.bdBitDepth) {
        case BD_16:
            return Field(At<uint16_t>(pixel, channel), 0, 16);
        case BD_16S:
            return float(At<int16_t>(pixel, channel)) / (1 << 13);
        case BD_16F:
            return At<qfloat16>(pixel, channel);
        case BD_32S:
            return float(At<int32_t>(pixel, channel)) / (1 << 24);
        case BD_32F:
            return At<float>(pixel, channel);
        case BD_5:
            return Field(At<uint16_t>(pixel, 0), 5 * (2 - channel), 5);
        case BD_565:
            return Field(At<uint16_t>(pixel, 0), std::array{11, 5, 0}[channel], channel == 1 ? 6 : 5);
        case BD_10:
            return Field(At<uint32_t>(pixel, 0), 10 * (2 - channel), 10);
        default:
            return FInfo.cfColorFormat == CF_RGBE ? std::ldexp(float(pixel[channel]), pixel[3] - ExponentBias)
                                                  : Field(pixel[channel], 0, 8);
        }
    }

    PKPixelInfo FInfo;
};

char ToByte(float value) {
    return char(int(value * 255 + 0.5f));
}

void AppendPixel(const TLayout& layout, const TPixel& pixel, TRaster& raster) {
    for (int i = 0; i < layout.Colors; ++i) {
        if (layout.IsDeep()) {
            const auto sample = uint16_t(pixel[i] * 65535 + 0.5f);
            raster.Rows.append(reinterpret_cast<const char*>(&sample), sizeof sample);
        } else {
            raster.Rows.append(ToByte(layout.Colors == 4 ? 1 - pixel[i] : pixel[layout.Colors - 1 - i]));
        }
    }
    if (layout.HasAlpha())
        raster.Alpha.append(ToByte(pixel[layout.Colors]));
}

void Deliver(const TLayout& layout, QByteArray rows, TRaster& raster) {
    if (layout.IsPlain()) {
        for (char *pixel = rows.data(), *end = pixel + rows.size(); pixel < end && !layout.IsBlueFirst(); pixel += 3)
            std::swap(pixel[0], pixel[2]);
        raster.Rows = std::move(rows);
        return;
    }
    for (int y = 0; y < raster.Height; ++y) {
        const uint8_t* row = AsBytes(rows).data() + y * layout.RowSize(raster.Width);
        for (int x = 0; x < raster.Width; ++x)
            AppendPixel(layout, layout.Read(row, x), raster);
    }
}

} // namespace

LX_EXPORT void HdPhotoDecode(TBytes data, bool preview, TRaster& raster) {
    PKImageDecode* decoder = nullptr;
    Check(PKImageDecode_Create_WMP(&decoder));
    Check(decoder->Initialize(decoder, MemoryStream(data.data(), data.size())));
    const TLayout layout(decoder->guidPixFormat);
    CWMImageInfo& image = decoder->WMP.wmiI;
    if (image.cWidth == 0 || image.cHeight > Limits::MaxPixels / image.cWidth)
        throw EFormatError("The image is too large.");
    raster = {{int(image.cWidth), int(image.cHeight), layout.Delivered(), layout.IsBilevel(), decoder->fResX,
               decoder->fResY}};
    if (preview)
        return;
    image.oOrientation = O_NONE;
    decoder->WMP.wmiSCP.uAlphaMode = layout.HasAlpha() ? WithAlpha : 0;
    const size_t rowSize = layout.RowSize(raster.Width);
    QByteArray rows(qsizetype(rowSize) * raster.Height, '\0');
    const PKRect whole{0, 0, raster.Width, raster.Height};
    Check(decoder->Copy(decoder, &whole, reinterpret_cast<U8*>(rows.data()), U32(rowSize)));
    Deliver(layout, std::move(rows), raster);
}

static_assert(std::is_same_v<decltype(HdPhotoDecode), THdPhotoDecodeFunction>);
