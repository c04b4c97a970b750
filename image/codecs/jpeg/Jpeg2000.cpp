#include "image/codecs/jpeg/Jpeg2000.h"

#include "base/ByteReader.h"
#include "base/Isolated.h"
#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/core/bitmap/RawDump.h"
#include "platform/openjpeg/Jpeg2000Library.h"

#include <mutex>
#include <optional>

using namespace std::string_view_literals;

namespace {

/// The pixels along one side whose samples lie in a part that starts at sample `start` and holds `count`, of the
/// `whole` that the component holds on that side; past the last sample, pixels repeat it.
std::pair<int, int> PixelsOfPart(int start, int count, int whole, int step, int pixels) {
    const int64_t end = start + count >= whole ? pixels : int64_t(start + count) * step;
    return {int(std::min<int64_t>(int64_t(start) * step, pixels)), int(std::min<int64_t>(end, pixels))};
}

/// Writes the part that a component holds into every `stride`th sample of the bitmap's rows that it covers.
template <class TSample> void StoreComponent(const TJpeg2000Component& component, TIEBitmap& bitmap, int first) {
    constexpr int Bits = 8 * sizeof(TSample);
    const size_t stride = bitmap.ChannelCount();
    const int64_t largest = (int64_t(1) << component.Precision) - 1;
    const int64_t bias = component.IsSigned ? largest / 2 + 1 : 0;
    const int shift = component.Precision - Bits;
    const auto [top, bottom] =
        PixelsOfPart(component.PartY, component.PartHeight, component.Height, component.StepY, bitmap.Height());
    const auto [left, right] =
        PixelsOfPart(component.PartX, component.PartWidth, component.Width, component.StepX, bitmap.Width());
    for (int y = top; y < bottom; ++y) {
        const int sampleRow = std::min(y / component.StepY, component.Height - 1) - component.PartY;
        const int32_t* row = &component.Samples[size_t(sampleRow) * component.PartWidth];
        TSample* out = bitmap.ScanLine<TSample>(y) + first;
        for (int x = left; x < right; ++x) {
            const int column = std::min(component.StepX == 1 ? x : x / component.StepX, component.Width - 1);
            const int64_t value = std::clamp<int64_t>(row[column - component.PartX] + bias, 0, largest);
            out[x * stride] = TSample(shift >= 0  ? value >> shift
                                      : Bits == 8 ? value * 255 / largest
                                                  : value << -shift);
        }
    }
}

template <class TPixel> void ConvertEach(TIEBitmap& bitmap, auto convert) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (TPixel& pixel : std::span(bitmap.ScanLine<TPixel>(y), bitmap.Width()))
            pixel = convert(pixel);
    }
}

TIEPixelFormat PixelFormatOf(const TJpeg2000Image& image) {
    if (image.ColorModel == TJpeg2000ColorModel::Gray)
        return image.Components[0].Precision > 8 ? ie16g : ie8g;
    return image.ColorModel == TJpeg2000ColorModel::CMYK ? ieCMYK : ie24RGB;
}

/// What the samples of a picture must agree on to be stored in one bitmap.
auto ShapeOf(const TJpeg2000Image& image) {
    std::vector<std::array<int, 6>> components;
    for (const TJpeg2000Component& c : image.Components)
        components.push_back({c.Width, c.Height, c.StepX, c.StepY, c.Precision, int(c.IsSigned)});
    return std::tuple(image.Width, image.Height, image.ColorModel, components);
}

/// Writes the parts of a picture into a bitmap as they are decoded, from several threads at once. The first part
/// gives the bitmap its shape, after the container's palette and channel order; the whole picture, decoded again
/// where its parts failed, may give it another.
class TPartStore {
public:
    TPartStore(TIEBitmap& bitmap, TProgressRec* progress) : FBitmap(bitmap), FProgress(progress) {}

    void Store(const TJpeg2000Image& part) {
        const bool isWhole = std::ranges::all_of(part.Components, [](const TJpeg2000Component& c) {
            return c.PartX == 0 && c.PartY == 0 && c.PartWidth == c.Width && c.PartHeight == c.Height;
        });
        {
            const std::scoped_lock lock(FMutex);
            if (!FShape || (isWhole && ShapeOf(part) != *FShape)) {
                FShape = ShapeOf(part);
                FBitmap.Allocate(part.Width, part.Height, PixelFormatOf(part));
                FHasAlpha = std::ssize(part.Components) == FBitmap.ChannelCount() + 1;
                if (FHasAlpha)
                    FBitmap.AllocateAlphaChannel();
                else
                    FBitmap.RemoveAlphaChannel();
                FColorModel = part.ColorModel;
                FIsBilevel = FBitmap.PixelFormat() == ie8g && part.Components[0].Precision == 1;
            } else if (ShapeOf(part) != *FShape) {
                throw EFormatError("The JPEG 2000 data is damaged or not supported.");
            }
        }
        const int channels = FBitmap.ChannelCount();
        if (FProgress && isWhole)
            FProgress->Start(channels);
        for (int channel = 0; channel < channels; ++channel) {
            if (FBitmap.PixelFormat() == ie16g)
                StoreComponent<uint16_t>(part.Components[channel], FBitmap, 0);
            else
                StoreComponent<uint8_t>(part.Components[channel], FBitmap, channels == 3 ? 2 - channel : channel);
            if (FProgress && isWhole)
                FProgress->Advance();
        }
        if (FHasAlpha)
            StoreComponent<uint8_t>(part.Components.back(), FBitmap.AlphaChannel(), 0);
    }

    /// Once every part is stored.
    void Finish() {
        if (!FShape)
            throw EFormatError("The JPEG 2000 data is damaged or not supported.");
        if (FColorModel == TJpeg2000ColorModel::YCbCr)
            ConvertEach<TRGB>(FBitmap, [](TRGB coded) { return YCbCrToRGB(coded.r, coded.g, coded.b); });
        if (FColorModel == TJpeg2000ColorModel::CMYK)
            ConvertEach<uint32_t>(FBitmap, std::bit_not());
        if (FHasAlpha)
            DropUnusedAlpha(FBitmap);
        if (FIsBilevel)
            FBitmap.SetPixelFormat(ie1g);
    }

private:
    TIEBitmap& FBitmap;
    TProgressRec* FProgress;
    std::mutex FMutex;
    std::optional<decltype(ShapeOf(TJpeg2000Image()))> FShape;
    TJpeg2000ColorModel FColorModel = TJpeg2000ColorModel::Gray;
    bool FHasAlpha = false;
    bool FIsBilevel = false;
};

template <class TSample>
void TakeComponent(const TIEBitmap& bitmap, int first, int factor, TJpeg2000Component& component) {
    int32_t* out = component.Samples.data();
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (size_t x = 0; x < size_t(bitmap.Width()); ++x)
            *out++ = bitmap.ScanLine<TSample>(y)[x * bitmap.ChannelCount() + first] * factor;
    }
}

void J2000SaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress,
                     TJpeg2000Container container) {
    const TIEPixelFormat own = bitmap.PixelFormat();
    if (own == ie1g || own == ie8g || own == ie16g)
        params.J2000_ColorSpace = ioJ2000_GRAYLEV;
    const TBitmapInFormat source(bitmap, {own == ie16g                                 ? ie16g
                                          : params.J2000_ColorSpace == ioJ2000_GRAYLEV ? ie8g
                                                                                       : ie24RGB});
    const TIEBitmap* alpha = VisibleAlpha(bitmap);
    const int channels = source->ChannelCount();
    params.BitsPerSample = source->BitCount() / channels;
    params.SamplesPerPixel = channels + (alpha != nullptr);
    TJpeg2000Image image =
        CreateJpeg2000Image(bitmap.Width(), bitmap.Height(), params.SamplesPerPixel, params.BitsPerSample);
    progress.Start(channels + 1);
    for (int channel = 0; channel < channels; ++channel) {
        if (own == ie16g)
            TakeComponent<uint16_t>(*source, 0, 1, image.Components[channel]);
        else
            TakeComponent<uint8_t>(*source, channels - 1 - channel, 1, image.Components[channel]);
        progress.Advance();
    }
    if (alpha)
        TakeComponent<uint8_t>(*alpha, 0, own == ie16g ? 257 : 1, image.Components.back());
    out.Bytes(
        EncodeJpeg2000(std::move(image), container, params.J2000_Rate, params.J2000_ScalableBy == ioJ2000_Resolution));
    progress.Advance();
}

} // namespace

void J2000LoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    // The library decodes a tile in one call, which cannot be stopped, so a large picture is decoded in a process of
    // its own, which stopping ends. It tells how many of its parts are done, and sends the picture as the bitmap's
    // own dump.
    constexpr double IsolatedSamples = 1 << 24;
    constexpr int MaxSeconds = 600;
    if (!JP2Probe(data) && !J2KProbe(data))
        throw EFormatError("The file is not a JPEG 2000 image.");
    const TJpeg2000Container container = JP2Probe(data) ? TJpeg2000Container::JP2 : TJpeg2000Container::CodeStream;
    const TJpeg2000Image header = DecodeJpeg2000(data, container, true);
    DescribeImage(params, header.Width, header.Height, header.Components[0].Precision,
                  ChannelCountOf(PixelFormatOf(header)));
    if (preview)
        return;
    // Each part goes straight into the bitmap, so that the library's samples of the whole picture are never held.
    const auto decode = [&](TIEBitmap& decoded, TProgressRec* stored, const TJpeg2000Progress& parts) {
        TPartStore store(decoded, stored);
        const TJpeg2000Image image = DecodeJpeg2000(
            data, container, [&](const TJpeg2000Image& part) { store.Store(part); }, parts);
        store.Finish();
        return image.IsIncomplete;
    };
    bool isIncomplete = false;
    if (double(header.Width) * header.Height * double(header.Components.size()) < IsolatedSamples) {
        isIncomplete = decode(bitmap, &progress, {});
    } else {
        progress.Start(100);
        int shown = 0;
        const QByteArray answer = RunIsolated(
            MaxSeconds,
            [&](const TPercentHandler& report) {
                TIEBitmap decoded;
                const bool wasIncomplete =
                    decode(decoded, nullptr, [&](int done, int total) { report(99 * done / total); });
                TByteWriter out;
                out.U8(wasIncomplete);
                SaveRAWToBufferOrStream(decoded, out);
                return out.Take();
            },
            [&](int percent) { progress.Advance(std::max(percent - std::exchange(shown, percent), 0)); });
        TByteReader in(AsBytes(answer));
        isIncomplete = in.U8() != 0;
        bitmap = LoadRAWFromBufferOrStream(in);
    }
    // Its parts that were lost are coarser, or flat, not cut off at a row.
    if (isIncomplete)
        params.IsIncomplete = true;
    DeliverBitmap(bitmap, params);
}

void JP2SaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    J2000SaveStream(out, bitmap, params, progress, TJpeg2000Container::JP2);
}

void J2KSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    J2000SaveStream(out, bitmap, params, progress, TJpeg2000Container::CodeStream);
}

bool JP2Probe(TBytes data) {
    return StartsWith(data, "\0\0\0\x0CjP  \r\n\x87\n"sv);
}

bool J2KProbe(TBytes data) {
    return StartsWith(data, "\xFF\x4F\xFF\x51");
}
