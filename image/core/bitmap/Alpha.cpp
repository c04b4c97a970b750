#include "image/core/bitmap/Alpha.h"

namespace {

void Ramp(uint8_t* first, int64_t stride, int count, int step) {
    int running = 0;
    for (int i = 0; i < count; ++i) {
        uint8_t& value = first[i * stride];
        if (running < value)
            value = LimitByte(running + step);
        running = value;
    }
}

void RampBothWays(uint8_t* first, int64_t stride, int count, int step) {
    Ramp(first, stride, count, step);
    Ramp(first + (count - 1) * stride, -stride, count, step);
}

void Smooth(TIEBitmap& alpha) {
    const int last = alpha.Width() - 1;
    for (int y = 0; y < alpha.Height(); ++y) {
        uint8_t* row = alpha.ScanLine(y);
        const uint8_t* above = alpha.ScanLine(std::max(y - 1, 0));
        const uint8_t* below = alpha.ScanLine(std::min(y + 1, alpha.Height() - 1));
        for (int x = 0; x <= last; ++x)
            if (row[x] != 0)
                row[x] = uint8_t(((x > 0 ? row[x - 1] : 0) + (x < last ? row[x + 1] : 0) + above[x] + below[x]) / 4);
    }
}

} // namespace

void FeatherAlphaEdges(TIEBitmap& bitmap, int depth) {
    TIEBitmap* alpha = bitmap.AlphaChannelOpt();
    if (!alpha)
        return;
    if (depth > 0) {
        const int step = std::max(256 / depth, 1);
        for (int y = 0; y < alpha->Height(); ++y)
            RampBothWays(alpha->ScanLine(y), 1, alpha->Width(), step);
        for (int x = 0; x < alpha->Width(); ++x)
            RampBothWays(alpha->ScanLine(0) + x, alpha->RowLen(), alpha->Height(), step);
    }
    Smooth(*alpha);
}

void MergeAlphaRectTo(const TIEBitmap& source, TIEBitmap& dest, TRectCopy rect) {
    if (!dest.HasAlphaChannel() || !rect.Clip(source, dest))
        return;
    for (int y = 0; y < rect.Height; ++y) {
        uint8_t* row = dest.AlphaChannel().ScanLine(rect.DstY + y) + rect.DstX;
        for (int x = 0; x < rect.Width; ++x)
            row[x] = std::max(row[x], source.GetAlpha(rect.SrcX + x, rect.SrcY + y));
    }
}

void SynchronizeRGBA(TIEBitmap& bitmap, bool rgbaToAlpha) {
    if (bitmap.PixelFormat() != ie32RGB)
        return;
    for (int y = 0; y < bitmap.Height(); ++y) {
        TRGBA* row = bitmap.ScanLine<TRGBA>(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (rgbaToAlpha)
                bitmap.SetAlpha(x, y, row[x].a);
            else
                row[x].a = bitmap.GetAlpha(x, y);
        }
    }
}
