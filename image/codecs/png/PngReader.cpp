#include "image/codecs/Reading.h"
#include "image/codecs/coding/BitStreams.h"
#include "image/codecs/png/Png.h"
#include "image/codecs/tiff/ExifBlock.h"
#include "platform/lcms/ColorEngine.h"
#include "platform/png/PngLibrary.h"

#include <array>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

/// The bytes of a text that holds a profile in hexadecimal, after a line with its name and one with its length.
QByteArray RawProfileData(const QByteArray& text) {
    const QList<QByteArray> lines = text.trimmed().split('\n');
    if (lines.size() < 3)
        return {};
    const qsizetype length = lines[1].trimmed().toLongLong();
    QByteArray hex;
    for (qsizetype i = 2; i < lines.size(); ++i)
        hex += lines[i].trimmed();
    const QByteArray data = QByteArray::fromHex(hex);
    return length >= 0 && length <= data.size() ? data.first(length) : data;
}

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
        if (key == QLatin1String(PngXmpKey)) {
            params.SetXMP_Info(value.toUtf8());
        } else if (key == QLatin1String(PngIptcKey)) {
            params.IPTC_Info.Clear();
            params.IPTC_Info.LoadFromStandardBuffer(AsBytes(RawProfileData(value.toLatin1())));
        } else {
            params.PNG_TextKeys.append(key);
            params.PNG_TextValues.append(value);
        }
    }
    if (!header.Exif.isEmpty())
        ParseEXIFBlock(AsBytes(QByteArrayLiteral("Exif\0\0") + header.Exif), params);
}

/// As colour-managed viewers take it: a profile first, then a statement of sRGB, then the gamma and primaries, each
/// of which defaults to that of sRGB when the other is there alone.
void DescribeColorSpace(const TPngHeader& header, TIOParamsVals& params) {
    constexpr TChromaticities Srgb = {{0.3127, 0.3290}, {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
    if (!header.IccProfile.isEmpty()) {
        params.InputICCProfile.LoadFromBuffer(AsBytes(header.IccProfile));
        return;
    }
    const double gamma = header.Gamma > 0 ? 1 / header.Gamma : 0;
    const bool hasGamma = gamma >= 0.1 && gamma <= 10;
    if (header.IsSrgb || (!hasGamma && !header.Chromaticities))
        return;
    // A grey has no primaries: only its curve can differ from the screen's.
    if (header.ColorType == TPngColorType::Gray || header.ColorType == TPngColorType::GrayAlpha) {
        if (hasGamma && std::abs(gamma - 2.2) >= 0.02)
            params.InputICCProfile.LoadFromBuffer(AsBytes(GrayProfileBytes(gamma, "PNG greys")));
        return;
    }
    TChromaticities colors = Srgb;
    if (const auto& xy = header.Chromaticities)
        colors = {{(*xy)[0], (*xy)[1]}, {(*xy)[2], (*xy)[3]}, {(*xy)[4], (*xy)[5]}, {(*xy)[6], (*xy)[7]}};
    // Writers that mean sRGB, ImageMagick's among them, state a gamma of 2.2 with sRGB's primaries and leave out the
    // sRGB chunk. The curves differ by up to a tenth of the range in the shadows.
    const auto near = [](std::array<double, 2> a, std::array<double, 2> b) {
        return std::abs(a[0] - b[0]) < 0.01 && std::abs(a[1] - b[1]) < 0.01;
    };
    const bool isSrgbGamut = near(colors.White, Srgb.White) && near(colors.Red, Srgb.Red) &&
                             near(colors.Green, Srgb.Green) && near(colors.Blue, Srgb.Blue);
    if (isSrgbGamut && (!hasGamma || std::abs(gamma - 2.2) < 0.02))
        return;
    params.InputICCProfile.LoadFromBuffer(AsBytes(DisplayProfileBytes(colors, hasGamma ? gamma : 0, "PNG colours")));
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

/// Where reading stopped: in pass `Pass`, before the image row `Row`. `Pass` is the count of passes once all are read.
struct TRowsRead {
    int Passes = 1;
    int Pass = 0;
    int Row = 0;

    bool IsWhole() const { return Pass == Passes; }

    /// Once its first pass is read, an interlaced picture has something to show in every row.
    int RowsShown(int height) const { return Pass == 0 ? Row : height; }
};

/// False where the data ends early or is damaged after the rows before, which are kept.
bool ReadNextRow(TPngDecoder& decoder, uint8_t* row, bool keepsRowsBefore) {
    try {
        decoder.ReadRow(row);
        return true;
    } catch (const EFormatError&) {
        if (!keepsRowsBefore)
            throw;
        return false;
    }
}

TRowsRead ReadRows(TPngDecoder& decoder, int passes, TIEBitmap& bitmap, TProgressRec& progress) {
    progress.Start(int64_t(bitmap.Height()) * passes);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < bitmap.Height(); ++y) {
            if (!ReadNextRow(decoder, bitmap.ScanLine(y), pass > 0 || y > 0))
                return {passes, pass, y};
            progress.Advance();
        }
    }
    return {passes, passes, 0};
}

/// The pixels of the first passes of Adam7 lie on a grid, this many columns and rows apart.
constexpr std::pair<int, int> Adam7Grid[] = {{8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}, {1, 1}};

template <int Bytes> void FillRowFrom(const uint8_t* from, uint8_t* to, int width, int gridX) {
    for (int x = 0; x < width; ++x)
        std::memcpy(to + x * Bytes, from + (x & -gridX) * Bytes, Bytes);
}

void FillBitsFrom(const uint8_t* from, uint8_t* to, int width, int gridX) {
    for (int x = 0; x < width; ++x) {
        const int source = x & -gridX;
        const bool isSet = (from[source / 8] >> (7 - source % 8)) & 1;
        to[x / 8] = uint8_t((to[x / 8] & ~(0x80 >> x % 8)) | (isSet ? 0x80 >> x % 8 : 0));
    }
}

/// As viewers show an interlaced picture while it loads: each pixel that the passes read did not reach takes the
/// pixel read nearest to it up and to the left, the corner of the block that it belongs to. The rows of the pass
/// that was cut short count where they were read whole.
void FillFromPassesRead(TIEBitmap& bitmap, TRowsRead read) {
    if (read.IsWhole() || read.Passes == 1)
        return;
    const auto fillRow =
        std::array{FillBitsFrom, FillRowFrom<1>, FillRowFrom<2>, FillRowFrom<3>, FillRowFrom<4>}[bitmap.BitCount() / 8];
    for (int y = 0; y < read.RowsShown(bitmap.Height()); ++y) {
        int pass = read.Pass;
        if ((y & -Adam7Grid[pass].second) >= read.Row)
            --pass;
        const auto [gridX, gridY] = Adam7Grid[pass];
        if (gridX > 1 || (y & -gridY) != y)
            fillRow(bitmap.ScanLine(y & -gridY), bitmap.ScanLine(y), bitmap.Width(), gridX);
    }
}

TRowsRead ReadPaletted(TPngDecoder& decoder, TIEBitmap& bitmap, const TIOParamsVals& params, TProgressRec& progress) {
    const TPngHeader& header = decoder.Header();
    AllocatePaletted(bitmap, params);
    const TRowsRead read = ReadRows(decoder, decoder.Start(TPngPixels::AsStored), bitmap, progress);
    for (int y = 0; y < header.Height && header.Depth < 8; ++y) {
        const std::vector<uint8_t> packed(bitmap.ScanLine(y),
                                          bitmap.ScanLine(y) + PackedSize(header.Width, header.Depth));
        UnpackSamples(packed, header.Depth, {bitmap.ScanLine(y), size_t(header.Width)});
    }
    FillFromPassesRead(bitmap, read);
    if (header.HasTransparency)
        ApplyPaletteAlpha(bitmap, header.PaletteAlpha);
    return read;
}

TRowsRead ReadWithAlpha(TPngDecoder& decoder, int passes, TIEBitmap& bitmap, TProgressRec& progress) {
    const int width = bitmap.Width();
    TIEBitmap mixed(width, passes > 1 ? bitmap.Height() : 1, ie32RGB);
    TRowsRead read{passes, passes, 0};
    if (passes > 1) {
        read = ReadRows(decoder, passes, mixed, progress);
        FillFromPassesRead(mixed, read);
    } else {
        progress.Start(bitmap.Height());
    }
    TIEBitmap& alpha = bitmap.AllocateAlphaChannel();
    for (int y = 0; y < read.RowsShown(bitmap.Height()); ++y) {
        if (passes == 1 && !ReadNextRow(decoder, mixed.ScanLine(0), y > 0)) {
            read = {passes, 0, y};
            break;
        }
        const TRGBA* in = mixed.ScanLine<TRGBA>(y % mixed.Height());
        TRGB* colors = bitmap.ScanLine<TRGB>(y);
        uint8_t* alphas = alpha.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            colors[x] = {in[x].b, in[x].g, in[x].r};
            alphas[x] = in[x].a;
        }
        progress.Advance();
    }
    return read;
}

TRowsRead ReadPixels(TPngDecoder& decoder, uint64_t fileSize, TIEBitmap& bitmap, const TIOParamsVals& params,
                     TProgressRec& progress) {
    const TPngHeader& header = decoder.Header();
    if (header.ColorType == TPngColorType::Palette)
        return ReadPaletted(decoder, bitmap, params, progress);
    if (header.ColorType == TPngColorType::Gray && !header.HasTransparency &&
        (header.Depth == 1 || header.Depth >= 8)) {
        bitmap.Allocate(header.Width, header.Height, header.Depth == 1 ? ie1g : header.Depth == 8 ? ie8g : ie16g);
        const TRowsRead read = ReadRows(decoder, decoder.Start(TPngPixels::AsStored), bitmap, progress);
        FillFromPassesRead(bitmap, read);
        return read;
    }
    bitmap.Allocate(header.Width, header.Height, ie24RGB);
    const std::jthread fetching = FetchPagesAhead(bitmap, fileSize);
    const int passes = decoder.Start(TPngPixels::BGR);
    if (decoder.Channels() == 4)
        return ReadWithAlpha(decoder, passes, bitmap, progress);
    const TRowsRead read = ReadRows(decoder, passes, bitmap, progress);
    FillFromPassesRead(bitmap, read);
    return read;
}

} // namespace

void PNGLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    TPngDecoder decoder(data);
    Describe(decoder.Header(), params);
    DescribeColorSpace(decoder.Header(), params);
    if (preview)
        return;
    TRowsRead read;
    try {
        read = ReadPixels(decoder, data.size(), bitmap, params, progress);
    } catch (const EFormatError&) {
        // The library may have lost rows that the data holds; they are read again below.
    }
    if (read.IsWhole()) {
        decoder.Finish();
        Describe(decoder.Header(), params);
    } else {
        TPngDecoder again(data);
        again.ReadInSmallPieces();
        if (read = ReadPixels(again, data.size(), bitmap, params, progress);
            !read.IsWhole() && !KeepDecodedRows(bitmap, params, 0, read.RowsShown(bitmap.Height())))
            ThrowCutOff();
    }
    DeliverBitmap(bitmap, params);
}

bool PNGProbe(TBytes data) {
    return StartsWith(data, "\x89PNG");
}
