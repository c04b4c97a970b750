#include "frames/image/ImageFacts.h"
#include "image/core/bitmap/PixelConversion.h"
#include "image/io/ViewerImages.h"
#include "tools/lxprobe/Verbs.h"

#include <cstdio>
#include <cstring>

namespace {

using TPamPixel = std::array<uint8_t, 4>;
using TEightPixels = std::array<TPamPixel, 8>;

/// Enough pixels to make a write worth its call, and few enough to stay in the cache.
constexpr size_t PixelsPerWrite = 1 << 15;

void ExpandBits(const uint8_t* bits, int width, TPamPixel* out) {
    static const auto table = [] {
        std::array<TEightPixels, 256> pixels{};
        for (size_t byte = 0; byte < pixels.size(); ++byte)
            for (size_t x = 0; x < 8; ++x)
                pixels[byte][x] = byte << x & 0x80 ? TPamPixel{255, 255, 255, 255} : TPamPixel{0, 0, 0, 255};
        return pixels;
    }();
    for (int x = 0; x < width; x += 8)
        std::memcpy(out + x, &table[*bits++], sizeof(TEightPixels));
}

void ExpandColors(const TRGB* colors, int width, TPamPixel* out) {
    // A pixel is loaded as one word, with a byte of the next that is shifted out again.
    int x = 0;
    for (; x + 1 < width; ++x)
        qToBigEndian(qFromLittleEndian<uint32_t>(colors + x) << 8 | 0xFF, out + x);
    out[x] = {colors[x].r, colors[x].g, colors[x].b, 255};
}

void PrintPam(const TIEBitmap& bitmap) {
    const int width = bitmap.Width();
    Print(QStringLiteral("P7\nWIDTH %1\nHEIGHT %2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n")
              .arg(width)
              .arg(bitmap.Height())
              .toLatin1());
    std::vector<TPamPixel> pixels(PixelsPerWrite + size_t(width) + TEightPixels().size());
    size_t pending = 0;
    TRgbRows rows(bitmap);
    for (int y = 0; y < bitmap.Height(); ++y) {
        TPamPixel* row = pixels.data() + pending;
        if (bitmap.PixelFormat() == ie1g)
            ExpandBits(bitmap.ScanLine(y), width, row);
        else
            ExpandColors(rows[y], width, row);
        if (const TIEBitmap* alpha = bitmap.AlphaChannelOpt())
            for (const uint8_t value : std::span(alpha->ScanLine(y), size_t(width)))
                (row++)->back() = value;
        pending += size_t(width);
        if (pending >= PixelsPerWrite || y + 1 == bitmap.Height())
            Print(TBytes(pixels.front().data(), std::exchange(pending, 0) * sizeof(TPamPixel)));
    }
}

void Open(TDavadOvIO& io, const QString& filePath) {
    ApplyViewerImageSettings();
    OpenViewerImage(io, filePath);
}

} // namespace

void RunImage(const QStringList& arguments) {
    TDavadOvIO io;
    const int page = arguments.value(1).toInt();
    io.Params.ImageIndex = page;
    Open(io, arguments[0]);
    // Some formats read their last page for any later one, as their files ask; a page that is not there is not.
    if (page < 0 || page >= io.Params.ImageCount)
        throw EFormatError("The file has no such page.");
    PrintPam(io.IEBitmap());
    if (const QString notice = DamageNotice(io.Params); !notice.isEmpty())
        std::fprintf(stderr, "%s\n", qUtf8Printable(notice));
}

void SaveImage(const QString& filePath, const QString& outPath) {
    TDavadOvIO io;
    // As the frame saves it: upright, where `image` gives the pixels as stored.
    io.Params.EnableAdjustOrientation = true;
    Open(io, filePath);
    // Nobody is asked, so every page is kept where the format can hold them.
    if (io.Params.ImageCount > 1 && HoldsPages(outPath))
        return SaveViewerPages(filePath, io, 0, false, outPath);
    if (io.Params.ImageCount > 1)
        std::fprintf(stderr, "This format holds one page: only the page on show is saved.\n");
    if (const auto deep = OpenDeepPicture(io, 0, filePath, outPath))
        SaveViewerImage(*deep, outPath);
    else
        SaveViewerImage(io, outPath);
}
