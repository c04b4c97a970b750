#include "base/Rounding.h"
#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/codecs/bmp/Dib.h"
#include "image/codecs/coding/BitStreams.h"

namespace {

constexpr size_t MaxRun = 255;
constexpr size_t MinLiteral = 3;

size_t RunAt(TBytes indices) {
    const TBytes candidates = indices.first(std::min(indices.size(), MaxRun));
    return std::ranges::find_if(candidates, [&](uint8_t index) { return index != indices[0]; }) - candidates.begin();
}

void AppendRunLengthRow(TBytes indices, int bits, QByteArray& out) {
    while (!indices.empty()) {
        size_t count = 0;
        while (count < std::min(indices.size(), MaxRun) && RunAt(indices.subspan(count)) == 1)
            ++count;
        if (count >= MinLiteral) {
            PackSamples(indices.first(count), bits, out.append('\0').append(char(count)));
            out.append(out.size() % 2, '\0');
        } else {
            count = RunAt(indices);
            out.append(char(count)).append(char(bits == 4 ? indices[0] * 0x11 : indices[0]));
        }
        indices = indices.subspan(count);
    }
    out.append(2, '\0');
}

void AppendColors(const TRGB* colors, const uint8_t* alphas, const TDibHeader& header, QByteArray& out) {
    if (header.BitCount == 24) {
        out.append(reinterpret_cast<const char*>(colors), header.Width * 3);
        return;
    }
    for (int x = 0; x < header.Width; ++x)
        out.append(reinterpret_cast<const char*>(colors + x), 3).append(char(alphas ? alphas[x] : 255));
}

} // namespace

void TDibHeader::SetResolution(const TIOParamsVals& params) {
    PixelsPerMeterX = Round(ResolutionOf(params).width() / MetersPerInch);
    PixelsPerMeterY = Round(ResolutionOf(params).height() / MetersPerInch);
}

void WriteDibHeader(TByteWriter& out, const TDibHeader& header) {
    const size_t colors = header.BitCount <= 8 ? size_t(1) << header.BitCount : 0;
    const bool isCore = header.Size == DibCoreHeaderSize;
    out.U32(header.Size);
    if (isCore) {
        out.U16(uint16_t(header.Width)).U16(uint16_t(header.Height)).U16(1).U16(uint16_t(header.BitCount));
    } else {
        out.I32(int32_t(header.Width)).I32(int32_t(header.Height)).U16(1).U16(uint16_t(header.BitCount));
        out.U32(uint32_t(header.Compression))
            .U32(header.ImageSize)
            .I32(header.PixelsPerMeterX)
            .I32(header.PixelsPerMeterY);
        out.U32(uint32_t(colors)).U32(0).Fill(header.Size - DibInfoHeaderSize);
    }
    for (size_t i = 0; i < colors; ++i) {
        const TRGB color = i < header.Palette.size() ? header.Palette[i] : BlackRGB;
        out.U8(color.b).U8(color.g).U8(color.r).Fill(isCore ? 0 : 1);
    }
}

QByteArray EncodeDibRows(const TDibHeader& header, const TIEBitmap& bitmap, const TIEBitmap* alpha,
                         TProgressRec& progress) {
    const bool isCoded = header.Compression != TDibCompression::None;
    QByteArray rows;
    rows.reserve(qsizetype(header.RowSize() * bitmap.Height()));
    TRgbRows colors(bitmap);
    progress.Start(bitmap.Height());
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        if (isCoded)
            AppendRunLengthRow(RowBytes(bitmap, y), header.BitCount, rows);
        else if (header.BitCount <= 8)
            PackSamples(RowBytes(bitmap, y), header.BitCount, rows);
        else
            AppendColors(colors[y], alpha ? alpha->ScanLine(y) : nullptr, header, rows);
        rows.append(isCoded ? 0 : -rows.size() & 3, '\0');
        progress.Advance();
    }
    return isCoded ? rows.append('\0').append('\1') : rows;
}
