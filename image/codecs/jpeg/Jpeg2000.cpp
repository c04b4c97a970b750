#include "image/codecs/jpeg/Jpeg2000.h"

#include "base/ByteReader.h"
#include "base/Isolated.h"
#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/core/bitmap/RawDump.h"
#include "platform/openjpeg/Jpeg2000Library.h"

using namespace std::string_view_literals;

namespace {

/// Writes a component into every `stride`th sample of each row of the bitmap.
template <class TSample> void StoreComponent(const TJpeg2000Component& component, TIEBitmap& bitmap, int first) {
    constexpr int Bits = 8 * sizeof(TSample);
    const size_t stride = bitmap.ChannelCount();
    const int64_t largest = (int64_t(1) << component.Precision) - 1;
    const int64_t bias = component.IsSigned ? largest / 2 + 1 : 0;
    const int shift = component.Precision - Bits;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const int32_t* row =
            &component.Samples[size_t(std::min(y / component.StepY, component.Height - 1)) * component.Width];
        TSample* out = bitmap.ScanLine<TSample>(y) + first;
        for (int x = 0; x < bitmap.Width(); ++x) {
            const int column = std::min(component.StepX == 1 ? x : x / component.StepX, component.Width - 1);
            const int64_t value = std::clamp<int64_t>(row[column] + bias, 0, largest);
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

void StorePixels(const TJpeg2000Image& image, TIEBitmap& bitmap, TProgressRec& progress) {
    bitmap.Allocate(image.Width, image.Height, PixelFormatOf(image));
    const int channels = bitmap.ChannelCount();
    progress.Start(channels);
    for (int channel = 0; channel < channels; ++channel) {
        if (bitmap.PixelFormat() == ie16g)
            StoreComponent<uint16_t>(image.Components[channel], bitmap, 0);
        else
            StoreComponent<uint8_t>(image.Components[channel], bitmap, channels == 3 ? 2 - channel : channel);
        progress.Advance();
    }
    if (image.ColorModel == TJpeg2000ColorModel::YCbCr)
        ConvertEach<TRGB>(bitmap, [](TRGB coded) { return YCbCrToRGB(coded.r, coded.g, coded.b); });
    if (image.ColorModel == TJpeg2000ColorModel::CMYK)
        ConvertEach<uint32_t>(bitmap, std::bit_not());
    if (std::ssize(image.Components) == channels + 1) {
        StoreComponent<uint8_t>(image.Components.back(), bitmap.AllocateAlphaChannel(), 0);
        DropUnusedAlpha(bitmap);
    }
    if (bitmap.PixelFormat() == ie8g && image.Components[0].Precision == 1)
        bitmap.SetPixelFormat(ie1g);
}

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
    const auto decode = [&](TIEBitmap& decoded, TProgressRec& stored, const TJpeg2000Progress& parts) {
        const TJpeg2000Image image = DecodeJpeg2000(data, container, false, parts);
        StorePixels(image, decoded, stored);
        return image.IsIncomplete;
    };
    bool isIncomplete = false;
    if (double(header.Width) * header.Height * double(header.Components.size()) < IsolatedSamples) {
        isIncomplete = decode(bitmap, progress, {});
    } else {
        progress.Start(100);
        int shown = 0;
        const QByteArray answer = RunIsolated(
            MaxSeconds,
            [&](const TPercentHandler& report) {
                TIEBitmap decoded;
                TProgressRec stored([&](int percent) { report(90 + percent / 10); });
                const bool wasIncomplete =
                    decode(decoded, stored, [&](int done, int total) { report(90 * done / total); });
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
