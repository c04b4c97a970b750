#include "image/codecs/bmp/Icon.h"

#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/codecs/bmp/Bmp.h"
#include "image/codecs/bmp/Dib.h"
#include "image/codecs/png/Png.h"
#include "image/core/bitmap/Resample.h"

namespace {

enum class TIconKind : uint16_t { Icon = 1, Cursor = 2 };

constexpr int DirectoryHeaderSize = 6;
constexpr int DirectoryEntrySize = 16;
constexpr int MaxSide = 256;

struct TIconEntry {
    QSize Size;
    uint8_t ColorCount = 0;
    uint8_t Reserved = 0;
    uint16_t Planes = 0; ///< A cursor has its hot spot here.
    uint16_t BitCount = 0;
    uint32_t DataSize = 0;
    uint32_t Offset = 0;

    /// 0 when the entry does not say.
    int Depth() const { return BitCount ? BitCount : ColorCount ? std::bit_width(ColorCount - 1u) : 0; }
};

std::vector<TIconEntry> ReadDirectory(TBytes data) {
    TByteReader in(data);
    const uint16_t reserved = in.U16();
    const auto kind = in.Enum16<TIconKind>();
    if (reserved != 0 || (kind != TIconKind::Icon && kind != TIconKind::Cursor))
        throw EFormatError("The file is not an icon or a cursor.");
    const auto side = [&] { return (in.U8() + MaxSide - 1) % MaxSide + 1; };
    std::vector<TIconEntry> entries;
    for (int count = in.U16(); count > 0; --count)
        entries.push_back({{side(), side()}, in.U8(), in.U8(), in.U16(), in.U16(), in.U32(), in.U32()});
    return entries;
}

/// The entries whose image begins within the data; the others were lost when the file was cut.
std::vector<TIconEntry> HeldEntries(TBytes data, bool* hasLostImages = nullptr) {
    std::vector<TIconEntry> entries = ReadDirectory(data);
    const auto lost =
        std::ranges::remove_if(entries, [&](const TIconEntry& entry) { return entry.Offset >= data.size(); });
    if (hasLostImages)
        *hasLostImages = !lost.empty();
    entries.erase(lost.begin(), lost.end());
    return entries;
}

bool Probe(TBytes data, TIconKind kind) {
    const std::vector<TIconEntry> entries = ReadDirectory(data);
    const auto isPlausible = [&](const TIconEntry& entry) {
        return entry.Reserved == 0 && entry.DataSize > 0 &&
               entry.Offset >= DirectoryHeaderSize + entries.size() * DirectoryEntrySize;
    };
    return TIconKind(data[2]) == kind && !entries.empty() && std::ranges::all_of(entries, isPlausible);
}

/// The mask counts only where the pixels have no alpha of their own.
void ApplyMask(TByteReader in, TRGB background, TIEBitmap& bitmap) {
    const uint64_t rowSize = RowSizeAligned(bitmap.Width(), 1, 32);
    if (bitmap.HasAlphaChannel() || in.Remaining() < rowSize * bitmap.Height())
        return;
    TIEBitmap& alpha = bitmap.AlphaChannel();
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        const TBytes row = in.Bytes(rowSize);
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (GetBit(row.data(), x)) {
                alpha.ScanLine(y)[x] = 0;
                bitmap.SetPixels(x, y, background);
            }
        }
    }
    if (alpha.Full())
        bitmap.RemoveAlphaChannel();
}

/// The header's height counts the mask too. Where a writer has forgotten that, or the size, the entry knows better.
TDibHeader ReadImageHeader(TByteReader& in, const TIconEntry& entry) {
    TDibHeader header = ReadDibHeader(in, entry.Depth());
    const bool isDoubled = header.Width != entry.Size.width() || header.Height != entry.Size.height();
    // Some writers double the height in the entry as well, some of them leaving out the mask: the data holds the
    // colours of half the height, and not of the whole.
    const uint64_t pixelBytes = entry.DataSize > in.Position() ? entry.DataSize - in.Position() : in.Remaining();
    const bool isDoubledInEntry = !isDoubled && header.Height % 2 == 0 && header.Compression == TDibCompression::None &&
                                  pixelBytes >= header.RowSize() * (header.Height / 2) &&
                                  pixelBytes < header.RowSize() * header.Height;
    header.Height /= isDoubled || isDoubledInEntry ? 2 : 1;
    if (header.Width == 0) {
        header.Width = entry.Size.width();
        header.Height = entry.Size.height();
    }
    return header;
}

void ReadImage(TBytes data, const TIconEntry& entry, TRGB background, TIEBitmap& bitmap, TIOParamsVals& params,
               TProgressRec& progress, bool preview) {
    if (PNGProbe(data))
        return PNGLoadStream(data, bitmap, params, progress, preview);
    TByteReader in(data);
    const TDibHeader header = ReadImageHeader(in, entry);
    DescribeDib(header, params);
    if (preview)
        return;
    if (const int rows = ReadDibRows(in, header, true, bitmap, params, progress); rows < header.Height) {
        if (!KeepStoredRows(bitmap, params, header, rows))
            ThrowCutOff();
        return DeliverBitmap(bitmap, params);
    }
    DeliverBitmap(bitmap, params);
    ApplyMask(in, background, bitmap);
}

const TIconEntry& ChooseEntry(const std::vector<TIconEntry>& entries, int index) {
    if (size_t(index) >= entries.size())
        ThrowNoSuchPage();
    return entries[index];
}

/// Whether some pixel is neither wholly transparent nor wholly opaque, which only the alpha of 32 bits can say.
bool HasPartialAlpha(const TIEBitmap& bitmap) {
    const TIEBitmap* alpha = VisibleAlpha(bitmap);
    for (int y = 0; alpha && y < alpha->Height(); ++y) {
        const std::span row(alpha->ScanLine(y), size_t(alpha->Width()));
        if (std::ranges::any_of(row, [](uint8_t level) { return level != 0 && level != 255; }))
            return true;
    }
    return false;
}

int ChooseBitCount(const TIconImage& image) {
    const TIOParamsVals& params = *image.Params;
    int bits = image.BitCount;
    if (bits == 0 && params.SamplesPerPixel == 1)
        bits = params.BitsPerSample == 1 || params.BitsPerSample == 4 ? params.BitsPerSample : 8;
    else if (bits == 0 && (params.SamplesPerPixel == 4 || VisibleAlpha(image.Bitmap)))
        bits = 32;
    // The mask of fewer bits would lose the picture's soft edges and shadows.
    if (HasPartialAlpha(image.Bitmap))
        bits = 32;
    return bits == 1 || bits == 4 || bits == 8 || bits == 32 ? bits : 24;
}

/// The screen shows through where the mask is set and the colour is black.
TIEBitmap ColorsUnderMask(const TIEBitmap& bitmap, int bits) {
    const TIEBitmap* alpha = bits == 32 ? nullptr : VisibleAlpha(bitmap);
    TIEBitmap colors = bitmap.Converted(ie24RGB);
    for (int y = 0; y < colors.Height() && alpha; ++y) {
        for (int x = 0; x < colors.Width(); ++x) {
            if (alpha->ScanLine(y)[x] != 255)
                colors.ScanLine<TRGB>(y)[x] = BlackRGB;
        }
    }
    if (bits > 8)
        return colors;
    TIEBitmap indexed = ReducedToPalette(colors, 1 << bits);
    const auto black = std::ranges::find(indexed.Palette, BlackRGB) - indexed.Palette.begin();
    if (alpha && black >= 1 << bits)
        indexed = ReducedToPalette(colors, (1 << bits) - 1);
    if (alpha)
        MarkTransparentPixels(indexed, *alpha, uint8_t(std::min<int64_t>(black, (1 << bits) - 1)));
    return indexed;
}

QByteArray EncodeImage(const TIconImage& image, int bits) {
    const TIEBitmap& bitmap = image.Bitmap;
    const TIEBitmap colors = ColorsUnderMask(bitmap, bits);
    TDibHeader header{.Width = bitmap.Width(), .Height = 2 * bitmap.Height(), .BitCount = bits};
    header.SetResolution(*image.Params);
    header.Palette.assign(colors.Palette.begin(), colors.Palette.end());
    TProgressRec silent;
    QByteArray rows = EncodeDibRows(header, colors, bitmap.AlphaChannelOpt(), silent);
    std::vector<uint8_t> mask(RowSizeAligned(bitmap.Width(), 1, 32));
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < bitmap.Width(); ++x)
            SetBit(mask.data(), x, bits == 32 ? bitmap.GetAlpha(x, y) == 0 : bitmap.GetAlpha(x, y) != 255);
        rows.append(AsText(mask));
    }
    header.ImageSize = uint32_t(rows.size());
    TByteWriter out;
    WriteDibHeader(out, header);
    return out.Bytes(rows).Take();
}

} // namespace

void ICOLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    if (params.IsResource)
        return ReadImage(data, {}, params.ICO_Background, bitmap, params, progress, preview);
    if (StartsWith(data, "BM"))
        return BMPLoadStream(data, bitmap, params, progress, preview);
    bool hasLostImages = false;
    const std::vector<TIconEntry> entries = HeldEntries(data, &hasLostImages);
    const TIconEntry& entry = ChooseEntry(entries, params.ImageIndex);
    ReadImage(TByteReader(data).At(entry.Offset).Rest(), entry, params.ICO_Background, bitmap, params, progress,
              preview);
    params.ImageCount = int(entries.size());
    params.IsMissingPages = hasLostImages;
    params.ICO_Sizes = {};
    for (size_t i = 0; i < std::min(entries.size(), params.ICO_Sizes.size()); ++i) {
        params.ICO_Sizes[i] = entries[i].Size;
        params.ICO_BitCount[i] = entries[i].Depth() ? entries[i].Depth() : 24;
    }
}

void CURLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    TByteReader in(data);
    bool hasLostImages = false;
    const std::vector<TIconEntry> entries =
        params.IsResource ? std::vector<TIconEntry>{{.Planes = in.U16(), .BitCount = in.U16(), .Offset = 4}}
                          : HeldEntries(data, &hasLostImages);
    const TIconEntry& entry = ChooseEntry(entries, params.ImageIndex);
    ReadImage(in.At(entry.Offset).Rest(), {entry.Size, entry.ColorCount}, params.CUR_Background, bitmap, params,
              progress, preview);
    params.ImageCount = int(entries.size());
    params.IsMissingPages = hasLostImages;
    params.CUR_XHotSpot = entry.Planes;
    params.CUR_YHotSpot = entry.BitCount;
}

int ICOImageCount(TBytes data) {
    return int(HeldEntries(data).size());
}

bool ICOProbe(TBytes data) {
    return Probe(data, TIconKind::Icon);
}

bool CURProbe(TBytes data) {
    return Probe(data, TIconKind::Cursor);
}

void ICOSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    const TResampleFilter filter =
        bitmap.PixelFormat() == ie1g ? rfNone : GetGlobalImageSettings().DefaultResampleFilter;
    std::vector<TIconImage> images;
    for (size_t i = 0; i < params.ICO_Sizes.size() && !params.ICO_Sizes[i].isEmpty(); ++i) {
        const QSize size = params.ICO_Sizes[i];
        images.push_back({Resampled(bitmap, size.width(), size.height(), filter), params.ICO_BitCount[i], &params});
    }
    ICOSaveStreamMulti(out, images, progress);
}

void ICOSaveStreamMulti(TByteWriter& out, std::span<const TIconImage> images, TProgressRec& progress) {
    if (images.empty() || images.size() > UINT16_MAX)
        throw EError("An icon cannot have this number of images.");
    out.SetOrder(TByteOrder::Little);
    out.U16(0).U16(uint16_t(TIconKind::Icon)).U16(uint16_t(images.size()));
    QByteArray bodies;
    progress.Start(std::ssize(images));
    for (const TIconImage& image : images) {
        RequireSides(image.Bitmap, MaxSide, "icon");
        const int bits = ChooseBitCount(image);
        const QByteArray body = EncodeImage(image, bits);
        const bool isPaletted = bits <= 8;
        out.U8(uint8_t(image.Bitmap.Width())).U8(uint8_t(image.Bitmap.Height()));
        out.U8(isPaletted ? uint8_t(std::min(1 << bits, UINT8_MAX)) : 0).U8(0);
        out.U16(!isPaletted).U16(isPaletted ? 0 : uint16_t(bits)).U32(uint32_t(body.size()));
        out.U32(uint32_t(DirectoryHeaderSize + images.size() * DirectoryEntrySize + bodies.size()));
        bodies.append(body);
        progress.Advance();
    }
    out.Bytes(bodies);
}
