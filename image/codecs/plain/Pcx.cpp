#include "image/codecs/plain/Pcx.h"

#include "base/ByteReader.h"
#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/codecs/coding/BitStreams.h"

namespace {

constexpr uint8_t Manufacturer = 10;
constexpr size_t HeaderSize = 128;
constexpr int HeaderColors = 16;
constexpr uint8_t PaletteMarker = 12;
constexpr uint8_t RunFlag = 0xC0;
constexpr size_t MaxRun = 63;
constexpr int VersionWithoutPalette = 3;
constexpr int LatestVersion = 5;

struct TPcxHeader {
    int Version = 0;
    bool IsCoded = true;
    int Bits = 8;
    int Width = 0;
    int Height = 0;
    QSize Dpi;
    TBytes Colors;
    int Planes = 1;
    size_t LineSize = 0;

    int Depth() const { return Bits * Planes; }
};

TPcxHeader ReadHeader(TByteReader in) {
    if (!PCXProbe(in.Data()))
        throw EFormatError("The file is not a PCX image.");
    in.Skip(1);
    TPcxHeader header{in.U8(), in.U8() != 0, in.U8()};
    const int left = in.U16();
    const int top = in.U16();
    header.Width = in.U16() - left + 1;
    header.Height = in.U16() - top + 1;
    header.Dpi = {in.U16(), in.U16()};
    header.Colors = in.Bytes(3 * HeaderColors);
    in.Skip(1);
    header.Planes = in.U8();
    header.LineSize = in.U16();
    const bool isKnown = header.Planes == 1 || (header.Planes <= 4 && (header.Bits == 1 || header.Depth() >= 24));
    if (header.Planes == 0 || !isKnown)
        ThrowUnsupported("PCX");
    return header;
}

/// The colours of the EGA, for files that name none.
std::vector<TRGB> StandardColors(size_t count) {
    constexpr size_t Brown = 6;
    std::vector<TRGB> colors;
    for (size_t i = 0; i < count; ++i) {
        const auto level = [=](size_t bit) { return uint8_t((i & bit ? 0xAA : 0) + (i & 8 ? 0x55 : 0)); };
        colors.push_back(PackRGB(level(4), i == Brown ? 0x55 : level(2), level(1)));
    }
    return colors;
}

/// Reads lines, across which a run may continue.
struct TLineReader {
    TByteReader In;
    bool IsCoded;
    size_t Pending = 0;
    uint8_t Value = 0;

    void Read(std::span<uint8_t> line) {
        for (uint8_t& byte : line) {
            while (Pending == 0) {
                Value = In.U8();
                Pending = 1;
                if (IsCoded && Value >= RunFlag)
                    Pending = std::exchange(Value, In.U8()) - RunFlag;
            }
            byte = Value;
            --Pending;
        }
    }
};

/// Grey images may have none, and some writers mark theirs wrongly; then it shows by the room that the rows leave.
bool HasPaletteAtEnd(TBytes data, const TPcxHeader& header) {
    constexpr size_t Size = 3 * PaletteSize;
    if (data.size() <= HeaderSize + Size)
        return false;
    TByteReader rows(data.first(data.size() - Size).subspan(HeaderSize));
    if (rows.Data().back() == PaletteMarker)
        return true;
    uint64_t count = 0;
    while (!rows.AtEnd()) {
        const uint8_t value = rows.U8();
        const bool isRun = header.IsCoded && value >= RunFlag && !rows.AtEnd();
        count += isRun ? value - RunFlag : 1;
        rows.Skip(isRun);
    }
    return count >= header.LineSize * header.Planes * header.Height;
}

std::vector<TRGB> ReadPalette(TBytes data, const TPcxHeader& header) {
    const size_t count = size_t(1) << header.Depth();
    const size_t size = 3 * count;
    const bool isAtEnd = header.Depth() == 8;
    if (isAtEnd && !HasPaletteAtEnd(data, header))
        return GrayRamp(PaletteSize);
    const TBytes table = isAtEnd ? data.last(size) : header.Colors;
    std::vector<TRGB> colors;
    for (size_t i = 0; i < size; i += 3)
        colors.push_back(PackRGB(table[i], table[i + 1], table[i + 2]));
    const bool isUnset =
        size_t(std::ranges::count(colors, colors[0])) == count || header.Version == VersionWithoutPalette;
    return isAtEnd || !isUnset ? colors : count == 2 ? GrayRamp(2) : StandardColors(count);
}

void StorePlane(TBytes samples, int plane, int y, TIEBitmap& bitmap) {
    uint8_t* row = bitmap.ScanLine(y);
    if (bitmap.PixelFormat() == ie8p) {
        for (size_t x = 0; x < samples.size(); ++x)
            row[x] |= uint8_t(samples[x] << plane);
    } else if (plane < 3) {
        for (size_t x = 0; x < samples.size(); ++x)
            row[3 * x + 2 - plane] = samples[x];
    } else {
        std::ranges::copy(samples, bitmap.AlphaChannel().ScanLine(y));
    }
}

void WriteLine(TByteWriter& out, TBytes samples, const TPcxHeader& header) {
    QByteArray line;
    PackSamples(samples, header.Bits, line);
    line.append(line.size() % 2, '\0');
    if (!header.IsCoded) {
        out.Bytes(line);
        return;
    }
    for (TBytes rest = AsBytes(line); !rest.empty();) {
        size_t count = 1;
        while (count < std::min(rest.size(), MaxRun) && rest[count] == rest[0])
            ++count;
        if (count > 1 || rest[0] >= RunFlag)
            out.U8(uint8_t(RunFlag + count));
        out.U8(rest[0]);
        rest = rest.subspan(count);
    }
}

void WriteColors(TByteWriter& out, const TIEBitmap& indexed, int count) {
    for (const TRGB color : std::span(indexed.Palette).first(count))
        out.U8(color.r).U8(color.g).U8(color.b);
}

} // namespace

void PCXLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    const TPcxHeader header = ReadHeader(TByteReader(data));
    const bool isPaletted = header.Depth() <= 8;
    DescribeImage(params, header.Width, header.Height, isPaletted ? header.Depth() : 8, isPaletted ? 1 : header.Planes);
    DescribeResolution(params, header.Dpi.width(), header.Dpi.height());
    params.PCX_Version = header.Version;
    params.PCX_Compression = header.IsCoded ? ioPCX_RLE : ioPCX_UNCOMPRESSED;
    if (isPaletted)
        params.ColorMap = ReadPalette(data, header);
    if (preview)
        return;
    if (header.LineSize < PackedSize(header.Width, header.Bits))
        ThrowCutOff();
    RequireDataFor(params, data.size());
    if (isPaletted)
        AllocatePaletted(bitmap, params);
    else
        bitmap.Allocate(header.Width, header.Height, ie24RGB);
    TLineReader lines{TByteReader(data).At(HeaderSize), header.IsCoded};
    std::vector<uint8_t> line(header.LineSize);
    std::vector<uint8_t> samples(header.Width);
    progress.Start(header.Height);
    int y = 0;
    try {
        for (; y < header.Height; ++y) {
            for (int plane = 0; plane < header.Planes; ++plane) {
                lines.Read(line);
                UnpackSamples(line, header.Bits, samples);
                StorePlane(samples, plane, y, bitmap);
            }
            progress.Advance();
        }
    } catch (const EFormatError&) {
        // The rows before the end of the data are kept.
    }
    DropUnusedAlpha(bitmap);
    if (y < header.Height && !KeepDecodedRows(bitmap, params, 0, y))
        ThrowCutOff();
    DeliverBitmap(bitmap, params);
}

void PCXSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    RequireSides(bitmap, UINT16_MAX - 1, "PCX");
    const bool isPaletted = params.SamplesPerPixel == 1;
    TPcxHeader header{.IsCoded = params.PCX_Compression != ioPCX_UNCOMPRESSED, .Planes = isPaletted ? 1 : 3};
    if (isPaletted && (params.BitsPerSample == 1 || params.BitsPerSample == 4))
        header.Bits = params.BitsPerSample;
    // Only the latest version has 8 bits, and one of the others has no palette.
    const bool needsLatest = header.Bits == 8 || params.PCX_Version == VersionWithoutPalette;
    const TIEBitmap pixels = isPaletted ? ReducedToPalette(bitmap, 1 << header.Bits) : bitmap.Converted(ie24RGB);

    const uint64_t start = out.Size();
    out.SetOrder(TByteOrder::Little);
    out.U8(Manufacturer)
        .U8(uint8_t(needsLatest ? LatestVersion : params.PCX_Version))
        .U8(header.IsCoded)
        .U8(uint8_t(header.Bits));
    out.U16(0).U16(0).U16(uint16_t(bitmap.Width() - 1)).U16(uint16_t(bitmap.Height() - 1));
    out.U16(uint16_t(ResolutionOf(params).width())).U16(uint16_t(ResolutionOf(params).height()));
    WriteColors(out, pixels, HeaderColors);
    out.U8(0).U8(uint8_t(header.Planes)).U16(uint16_t(RowSizeAligned(bitmap.Width(), header.Bits, 16)));
    out.U16(isPaletted);
    out.Fill(start + HeaderSize - out.Size());
    progress.Start(bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int byte = header.Planes - 1; byte >= 0; --byte)
            WriteLine(out, BytePlane(pixels, y, byte), header);
        progress.Advance();
    }
    if (header.Depth() == 8)
        WriteColors(out.U8(PaletteMarker), pixels, PaletteSize);
}

bool PCXProbe(TBytes data) {
    return data.size() >= HeaderSize && data[0] == Manufacturer && data[1] <= LatestVersion && data[2] <= 1 &&
           data[3] <= 8 && std::has_single_bit(data[3]);
}
