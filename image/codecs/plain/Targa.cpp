#include "image/codecs/plain/Targa.h"

#include "base/ByteReader.h"
#include "base/Dates.h"
#include "base/Rounding.h"
#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/codecs/coding/BitStreams.h"
#include "image/core/bitmap/Orientation.h"

using namespace std::string_view_literals;

namespace {

enum class TTargaKind : uint8_t { ColorMapped = 1, TrueColor = 2, Gray = 3 };

constexpr uint8_t CodedFlag = 8;
constexpr uint8_t RightToLeft = 0x10;
constexpr uint8_t TopDown = 0x20;
constexpr uint8_t RunFlag = 0x80;
constexpr size_t MaxPacket = 128;
constexpr std::string_view FooterSignature = "TRUEVISION-XFILE.\0"sv;
constexpr size_t FooterSize = 8 + FooterSignature.size();

/// Positions in the extension area.
enum TExtension { Author = 2, Date = 367, JobName = 379, KeyColor = 470, AttributesType = 494, ExtensionSize = 495 };
constexpr int NameSize = 41;

struct TTargaHeader {
    uint8_t IdLength = 0;
    uint8_t MapType = 0;
    uint8_t ImageType = 0;
    uint16_t MapFirst = 0;
    uint16_t MapLength = 0;
    uint8_t MapDepth = 0;
    uint16_t X = 0;
    uint16_t Y = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint8_t Depth = 0;
    uint8_t Descriptor = 0;

    TTargaKind Kind() const { return TTargaKind(ImageType & ~CodedFlag); }
    bool IsCoded() const { return ImageType & CodedFlag; }
    size_t PixelSize() const { return PackedSize(1, Depth); }
};

TTargaHeader ReadHeader(TByteReader& in) {
    constexpr uint8_t Depths[] = {1, 4, 8, 15, 16, 24, 32};
    const TTargaHeader header{in.U8(),  in.U8(),  in.U8(),  in.U16(), in.U16(), in.U8(),
                              in.U16(), in.U16(), in.U16(), in.U16(), in.U8(),  in.U8()};
    if (header.MapType > 1 || header.Kind() < TTargaKind::ColorMapped || header.Kind() > TTargaKind::Gray ||
        std::ranges::count(Depths, header.Depth) == 0 || header.Width == 0 || header.Height == 0)
        throw EFormatError("The file is not a Targa image.");
    return header;
}

TRGBA ColorOf(const uint8_t* bytes, size_t size) {
    if (size > 2)
        return {bytes[0], bytes[1], bytes[2], size == 4 ? bytes[3] : uint8_t(255)};
    const auto level = [word = qFromLittleEndian<uint16_t>(bytes)](int shift) {
        return uint8_t((word >> shift & 31) * 255 / 31);
    };
    return {level(0), level(5), level(10), 255};
}

std::vector<TRGBA> ReadColorMap(TByteReader& in, const TTargaHeader& header) {
    const size_t entrySize = PackedSize(1, header.MapDepth);
    if (header.MapType == 0 || header.MapLength == 0)
        return {};
    if (entrySize < 2 || entrySize > 4)
        ThrowUnsupported("Targa");
    std::vector<TRGBA> colors(header.MapFirst, {0, 0, 0, 255});
    for (int i = 0; i < header.MapLength; ++i)
        colors.push_back(ColorOf(in.Bytes(entrySize).data(), entrySize));
    return header.Kind() == TTargaKind::ColorMapped ? colors : std::vector<TRGBA>();
}

void ReadExtension(TByteReader file, TIOParamsVals& params) {
    static_cast<TTargaOptions&>(params) = {};
    if (file.Size() < FooterSize + ExtensionSize || !AsText(file.Data()).ends_with(FooterSignature))
        return;
    const uint32_t position = file.At(file.Size() - FooterSize).U32();
    if (position == 0 || position > file.Size() - ExtensionSize)
        return;
    TByteReader in = file.Slice(position, ExtensionSize);
    params.TGA_Author = ToByteArray(in.At(Author).Bytes(NameSize)).constData();
    params.TGA_ImageName = ToByteArray(in.At(JobName).Bytes(NameSize)).constData();
    in.Seek(Date);
    const int month = in.U16(), day = in.U16(), year = in.U16(), hour = in.U16(), minute = in.U16(), second = in.U16();
    if (QDate::isValid(year, month, day) && QTime::isValid(hour, minute, second))
        params.TGA_Date = DateTimeToSerial({{year, month, day}, {hour, minute, second}, Qt::UTC});
    in.Seek(KeyColor + 1);
    params.TGA_Background = std::apply(PackRGB, std::array{in.U8(), in.U8(), in.U8()});
    for (double* ratio : {&params.TGA_AspectRatio, &params.TGA_Gamma}) {
        const double numerator = in.U16(), denominator = in.U16();
        if (numerator != 0 && denominator != 0)
            *ratio = numerator / denominator;
    }
}

/// Reads rows, across which a packet may continue.
struct TRowReader {
    TByteReader In;
    const TTargaHeader& Header;
    size_t Pending = 0;
    TBytes Repeated;

    void Read(std::span<uint8_t> row) {
        if (!Header.IsCoded()) {
            std::ranges::copy(In.Bytes(row.size()), row.begin());
            return;
        }
        for (size_t done = 0; done < row.size(); done += Header.PixelSize(), --Pending) {
            if (Pending == 0) {
                const uint8_t control = In.U8();
                Pending = control % RunFlag + 1;
                Repeated = control & RunFlag ? In.Bytes(Header.PixelSize()) : TBytes();
            }
            std::ranges::copy(Repeated.empty() ? In.Bytes(Header.PixelSize()) : Repeated, &row[done]);
        }
    }
};

void StoreColors(TBytes row, const TTargaHeader& header, const std::vector<TRGBA>& map, int y, TIEBitmap& bitmap) {
    const size_t size = header.PixelSize();
    TRGB* colors = bitmap.ScanLine<TRGB>(y);
    uint8_t* alphas = bitmap.AlphaChannel().ScanLine(y);
    for (size_t x = 0; x < header.Width; ++x) {
        const uint8_t* bytes = &row[x * size];
        TRGBA color = ColorOf(bytes, size);
        if (size == 2 && header.Kind() == TTargaKind::Gray)
            color = {bytes[0], bytes[0], bytes[0], bytes[1]};
        else if (size == 2 && !map.empty())
            color = map[std::min<size_t>(qFromLittleEndian<uint16_t>(bytes), map.size() - 1)];
        colors[x] = {color.b, color.g, color.r};
        alphas[x] = color.a;
    }
}

/// Returns how many rows the data holds, in the order stored: fewer where it ends early.
int ReadRows(TByteReader in, const TTargaHeader& header, const std::vector<TRGBA>& map, TIEBitmap& bitmap,
             TProgressRec& progress) {
    TRowReader rows{in, header};
    std::vector<uint8_t> row(header.Depth < 8 ? PackedSize(header.Width, header.Depth)
                                              : header.Width * header.PixelSize());
    progress.Start(header.Height);
    for (int stored = 0; stored < header.Height; ++stored) {
        const int y = header.Descriptor & TopDown ? stored : header.Height - 1 - stored;
        try {
            rows.Read(row);
        } catch (const EFormatError&) {
            return stored;
        }
        if (header.Depth <= 8)
            UnpackSamples(row, header.Depth, {bitmap.ScanLine(y), header.Width});
        else
            StoreColors(row, header, map, y, bitmap);
        progress.Advance();
    }
    return header.Height;
}

void WritePackets(TByteWriter& out, TBytes row, size_t size) {
    const auto repeats = [&](size_t pixel) {
        return (pixel + 2) * size <= row.size() &&
               std::ranges::equal(row.subspan(pixel * size, size), row.subspan((pixel + 1) * size, size));
    };
    while (!row.empty()) {
        const bool isRun = repeats(0);
        size_t count = 1;
        while (count < std::min(row.size() / size, MaxPacket) && (isRun ? repeats(count - 1) : !repeats(count)))
            ++count;
        out.U8(uint8_t((isRun ? RunFlag : 0) + count - 1)).Bytes(row.first(isRun ? size : count * size));
        row = row.subspan(count * size);
    }
}

void WriteExtension(TByteWriter& out, const TIOParamsVals& params, bool hasAlpha) {
    constexpr uint8_t UsefulAlpha = 3;
    TByteWriter area;
    const auto at = [&](int position) -> TByteWriter& { return area.Fill(position - area.Size()); };
    const QDateTime moment = SerialToDateTime(params.TGA_Date);
    area.U16(ExtensionSize).Bytes(params.TGA_Author.left(NameSize - 1));
    at(Date);
    for (const int field : {moment.date().month(), moment.date().day(), moment.date().year(), moment.time().hour(),
                            moment.time().minute(), moment.time().second()})
        area.U16(LimitWord(field));
    at(JobName).Bytes(params.TGA_ImageName.left(NameSize - 1));
    at(KeyColor + 1).U8(params.TGA_Background.r).U8(params.TGA_Background.g).U8(params.TGA_Background.b);
    for (const double ratio : {params.TGA_AspectRatio, params.TGA_Gamma}) {
        const uint16_t denominator = ratio < 6 ? 10000 : 100;
        area.U16(LimitWord(Round(ratio * denominator))).U16(denominator);
    }
    at(AttributesType).U8(hasAlpha ? UsefulAlpha : 0);
    const auto position = uint32_t(out.Size());
    out.Bytes(area.Data()).U32(position).U32(0).Text(FooterSignature);
}

TIEBitmap ChoosePixels(const TIEBitmap& bitmap, const TIOParamsVals& params) {
    if (const TIEBitmap* alpha = VisibleAlpha(bitmap)) {
        TIEBitmap pixels = ConvertPixels(bitmap, ie32RGB);
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x)
                pixels.ScanLine<TRGBA>(y)[x].a = alpha->ScanLine(y)[x];
        }
        return pixels;
    }
    if (params.SamplesPerPixel != 1)
        return ConvertPixels(bitmap, ie24RGB);
    if (params.BitsPerSample == 1)
        return ReducedToBilevel(bitmap);
    // No other program reads 4-bit pixels, so their 16 colours get a byte each.
    return params.TGA_GrayLevel ? ConvertPixels(bitmap, ie8g)
                                : ReducedToPalette(bitmap, params.BitsPerSample == 4 ? 16 : PaletteSize);
}

} // namespace

void TGALoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    TByteReader in(data);
    const TTargaHeader header = ReadHeader(in);
    const int depth = header.Depth;
    DescribeImage(params, header.Width, header.Height,
                  depth <= 8    ? depth
                  : depth <= 16 ? 5
                                : 8,
                  depth <= 8    ? 1
                  : depth == 32 ? 4
                                : 3);
    ReadExtension(in, params);
    params.TGA_XPos = header.X;
    params.TGA_YPos = header.Y;
    params.TGA_Compressed = header.IsCoded();
    params.TGA_Descriptor = ToByteArray(in.Bytes(header.IdLength)).constData();
    const std::vector<TRGBA> map = ReadColorMap(in, header);
    params.TGA_GrayLevel = depth == 8 && map.empty();
    std::vector<uint8_t> mapAlphas;
    for (const TRGBA color : map) {
        params.ColorMap.push_back({color.b, color.g, color.r});
        mapAlphas.push_back(color.a);
    }
    if (depth <= 8 && map.empty())
        params.ColorMap = GrayRamp(1 << depth);
    if (preview)
        return;
    RequireDataFor(params, data.size());
    if (depth <= 8)
        AllocatePaletted(bitmap, params);
    else
        bitmap.Allocate(header.Width, header.Height, ie24RGB);
    const int rows = ReadRows(in, header, map, bitmap, progress);
    if (depth <= 8)
        ApplyPaletteAlpha(bitmap, mapAlphas);
    DropUnusedAlpha(bitmap);
    if (rows < header.Height &&
        !KeepDecodedRows(bitmap, params, header.Descriptor & TopDown ? 0 : header.Height - rows, rows))
        ThrowCutOff();
    if (header.Descriptor & RightToLeft)
        Flip(bitmap, fdHorizontal);
    DeliverBitmap(bitmap, params);
}

void TGASaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    RequireSides(bitmap, UINT16_MAX, "Targa");
    const TIEBitmap pixels = ChoosePixels(bitmap, params);
    const bool isMapped = pixels.PixelFormat() == ie8p;
    const bool hasAlpha = pixels.PixelFormat() == ie32RGB;
    const TTargaKind kind = isMapped                     ? TTargaKind::ColorMapped
                            : pixels.ChannelCount() == 1 ? TTargaKind::Gray
                                                         : TTargaKind::TrueColor;
    params.TGA_Compressed &= pixels.BitCount() >= 8 && !hasAlpha;
    const QByteArray id = params.TGA_Descriptor.left(UINT8_MAX - 1) + '\0';
    out.SetOrder(TByteOrder::Little);
    out.U8(uint8_t(id.size())).U8(isMapped).U8(uint8_t(kind) | (params.TGA_Compressed ? CodedFlag : 0));
    out.U16(0)
        .U16(isMapped ? PaletteSize : 0)
        .U8(isMapped ? 24 : 0)
        .U16(uint16_t(params.TGA_XPos))
        .U16(uint16_t(params.TGA_YPos));
    out.U16(uint16_t(pixels.Width())).U16(uint16_t(pixels.Height())).U8(uint8_t(pixels.BitCount()));
    out.U8(TopDown | (hasAlpha ? 8 : 0)).Bytes(id);
    for (const TRGB color : std::span(pixels.Palette).first(isMapped ? PaletteSize : 0))
        out.U8(color.b).U8(color.g).U8(color.r);
    progress.Start(pixels.Height());
    for (int y = 0; y < pixels.Height(); ++y) {
        if (params.TGA_Compressed)
            WritePackets(out, RowBytes(pixels, y), pixels.BitCount() / 8);
        else
            out.Bytes(RowBytes(pixels, y));
        progress.Advance();
    }
    WriteExtension(out, params, hasAlpha);
}

bool TGAProbe(TBytes data) {
    TByteReader in(data);
    ReadHeader(in);
    return true;
}
