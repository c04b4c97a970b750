#include "image/codecs/outside/XcfWriter.h"

#include "image/codecs/Writing.h"

using namespace std::string_view_literals;

namespace {

constexpr int TileSide = 64;
constexpr int Channels = 4;
constexpr int MaxSide = 262144;
constexpr uint32_t RgbImage = 0;
constexpr uint32_t RgbaLayer = 1;
constexpr uint8_t RunLengthCoding = 1;

enum TProperty : uint32_t { End = 0, Opacity = 6, Visible = 8, Compression = 17, Resolution = 19 };

/// A count of one byte says "this many plus one of the next byte", or "256 less this many bytes as they are".
void WriteRuns(TByteWriter& out, TBytes samples) {
    constexpr size_t LongestRun = 127;
    const auto runAt = [&](size_t start) {
        size_t end = start + 1;
        while (end < samples.size() && end - start < LongestRun && samples[end] == samples[start])
            ++end;
        return end - start;
    };
    for (size_t start = 0, count = 0; start < samples.size(); start += count) {
        count = runAt(start);
        if (count >= 3) {
            out.U8(uint8_t(count - 1)).U8(samples[start]);
            continue;
        }
        while (start + count < samples.size() && count < LongestRun && runAt(start + count) < 3)
            ++count;
        out.U8(uint8_t(256 - count)).Bytes(samples.subspan(start, count));
    }
}

void WriteTile(TByteWriter& out, const TIEBitmap& bitmap, int left, int top) {
    std::array<std::vector<uint8_t>, Channels> planes;
    std::array<TRGB, TileSide> colors;
    const int width = std::min(TileSide, bitmap.Width() - left);
    for (int y = top; y < std::min(top + TileSide, bitmap.Height()); ++y) {
        RowToRGB(bitmap, y, left, width, colors.data());
        for (int x = 0; x < width; ++x) {
            planes[0].push_back(colors[x].r);
            planes[1].push_back(colors[x].g);
            planes[2].push_back(colors[x].b);
            planes[3].push_back(bitmap.GetAlpha(left + x, y));
        }
    }
    for (const std::vector<uint8_t>& plane : planes)
        WriteRuns(out, plane);
}

/// Writes a pointer to what follows it and `zeros` null pointers.
void PointPast(TByteWriter& out, int zeros) {
    out.U32(uint32_t(out.Size()) + 4 * (1 + zeros)).Fill(4 * zeros);
}

} // namespace

void XCFSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    RequireSides(bitmap, MaxSide, "XCF");
    TByteWriter file(TByteOrder::Big);
    const auto writeSize = [&]() -> TByteWriter& { return file.U32(bitmap.Width()).U32(bitmap.Height()); };
    file.Text("gimp xcf file\0"sv);
    writeSize().U32(RgbImage).U32(Compression).U32(1).U8(RunLengthCoding);
    file.U32(Resolution).U32(8).F32(ResolutionOf(params).width()).F32(ResolutionOf(params).height()).U32(End).U32(0);
    PointPast(file, 2); // The layer. The lists of layers and of channels end.

    constexpr std::string_view name = "Background\0"sv;
    writeSize().U32(RgbaLayer).U32(name.size()).Text(name);
    file.U32(Opacity).U32(4).U32(255).U32(Visible).U32(4).U32(1).U32(End).U32(0);
    PointPast(file, 1); // Its pixels. It has no mask.
    writeSize().U32(Channels);
    PointPast(file, 1); // Their only level.

    const int columns = (bitmap.Width() + TileSide - 1) / TileSide;
    const int tiles = columns * ((bitmap.Height() + TileSide - 1) / TileSide);
    const uint64_t table = writeSize().Size();
    file.Fill(4 * (tiles + 1));
    progress.Start(tiles);
    for (int tile = 0; tile < tiles; ++tile) {
        if (file.Size() > UINT32_MAX)
            throw EError("The image is too large for the XCF format.");
        file.PatchU32(table + 4 * tile, uint32_t(file.Size()));
        WriteTile(file, bitmap, tile % columns * TileSide, tile / columns * TileSide);
        progress.Advance();
    }
    out.Bytes(file.Data());
}
