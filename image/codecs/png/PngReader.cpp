#include "image/codecs/Reading.h"
#include "image/codecs/coding/BitStreams.h"
#include "image/codecs/png/Png.h"
#include "platform/png/PngLibrary.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

void Describe(const TPngHeader& header, TIOParamsVals& params) {
    constexpr int SamplesOfColorType[] = {1, 0, 3, 1, 2, 0, 4};
    DescribeImage(params, header.Width, header.Height, header.Depth, SamplesOfColorType[int(header.ColorType)]);
    DescribeResolution(params, header.PixelsPerMeterX * MetersPerInch, header.PixelsPerMeterY * MetersPerInch);
    for (const TPngColor& color : header.Palette)
        params.ColorMap.push_back(std::apply(PackRGB, color));
    params.PNG_Interlaced = header.Interlaced;
    if (header.Background)
        params.PNG_Background = std::apply(PackRGB, *header.Background);
    params.PNG_TextKeys.clear();
    params.PNG_TextValues.clear();
    for (const auto& [key, value] : header.Texts) {
        params.PNG_TextKeys.append(key);
        params.PNG_TextValues.append(value);
    }
}

/// Inflating keeps to one core, and would spend a third of its time waiting for the system to clear new pages. Another
/// thread asks for them first. It goes no further than the file is likely to fill, as the size may only be claimed.
std::jthread FetchPagesAhead(TIEBitmap& bitmap, uint64_t fileSize) {
    constexpr uint64_t Step = 4 << 20;
    constexpr uint64_t UsualExpansion = 16;
    const uint64_t size = std::min<uint64_t>(bitmap.RowLen() * bitmap.Height(), fileSize * UsualExpansion);
    if (size < 2 * Step)
        return {};
    uint8_t* const start = bitmap.ScanLine(0);
    return std::jthread([=](const std::stop_token& stop) {
        const uint64_t firstPage = -reinterpret_cast<uintptr_t>(start) % sysconf(_SC_PAGESIZE);
        for (uint64_t done = firstPage; done + Step <= size && !stop.stop_requested(); done += Step)
            madvise(start + done, Step, MADV_POPULATE_WRITE);
    });
}

void ReadRows(TPngDecoder& decoder, int passes, TIEBitmap& bitmap, TProgressRec& progress) {
    progress.Start(int64_t(bitmap.Height()) * passes);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < bitmap.Height(); ++y) {
            decoder.ReadRow(bitmap.ScanLine(y));
            progress.Advance();
        }
    }
}

void ReadPaletted(TPngDecoder& decoder, TIEBitmap& bitmap, const TIOParamsVals& params, TProgressRec& progress) {
    const TPngHeader& header = decoder.Header();
    AllocatePaletted(bitmap, params);
    ReadRows(decoder, decoder.Start(TPngPixels::AsStored), bitmap, progress);
    for (int y = 0; y < header.Height && header.Depth < 8; ++y) {
        const std::vector<uint8_t> packed(bitmap.ScanLine(y),
                                          bitmap.ScanLine(y) + PackedSize(header.Width, header.Depth));
        UnpackSamples(packed, header.Depth, {bitmap.ScanLine(y), size_t(header.Width)});
    }
    if (header.HasTransparency)
        ApplyPaletteAlpha(bitmap, header.PaletteAlpha);
}

void ReadWithAlpha(TPngDecoder& decoder, int passes, TIEBitmap& bitmap, TProgressRec& progress) {
    const int width = bitmap.Width();
    TIEBitmap mixed(width, passes > 1 ? bitmap.Height() : 1, ie32RGB);
    if (passes > 1)
        ReadRows(decoder, passes, mixed, progress);
    else
        progress.Start(bitmap.Height());
    TIEBitmap& alpha = bitmap.AllocateAlphaChannel();
    for (int y = 0; y < bitmap.Height(); ++y) {
        if (passes == 1)
            decoder.ReadRow(mixed.ScanLine(0));
        const TRGBA* in = mixed.ScanLine<TRGBA>(y % mixed.Height());
        TRGB* colors = bitmap.ScanLine<TRGB>(y);
        uint8_t* alphas = alpha.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            colors[x] = {in[x].b, in[x].g, in[x].r};
            alphas[x] = in[x].a;
        }
        progress.Advance();
    }
}

void ReadPixels(TPngDecoder& decoder, uint64_t fileSize, TIEBitmap& bitmap, const TIOParamsVals& params,
                TProgressRec& progress) {
    const TPngHeader& header = decoder.Header();
    if (header.ColorType == TPngColorType::Palette)
        return ReadPaletted(decoder, bitmap, params, progress);
    if (header.ColorType == TPngColorType::Gray && !header.HasTransparency &&
        (header.Depth == 1 || header.Depth >= 8)) {
        bitmap.Allocate(header.Width, header.Height, header.Depth == 1 ? ie1g : header.Depth == 8 ? ie8g : ie16g);
        return ReadRows(decoder, decoder.Start(TPngPixels::AsStored), bitmap, progress);
    }
    bitmap.Allocate(header.Width, header.Height, ie24RGB);
    const std::jthread fetching = FetchPagesAhead(bitmap, fileSize);
    const int passes = decoder.Start(TPngPixels::BGR);
    if (decoder.Channels() == 4)
        ReadWithAlpha(decoder, passes, bitmap, progress);
    else
        ReadRows(decoder, passes, bitmap, progress);
}

} // namespace

void PNGLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    TPngDecoder decoder(data);
    Describe(decoder.Header(), params);
    if (preview)
        return;
    ReadPixels(decoder, data.size(), bitmap, params, progress);
    decoder.Finish();
    Describe(decoder.Header(), params);
    DeliverBitmap(bitmap, params);
}

bool PNGProbe(TBytes data) {
    return StartsWith(data, "\x89PNG");
}
