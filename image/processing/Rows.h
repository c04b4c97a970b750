#pragma once

#include "base/Parallel.h"
#include "image/core/Bitmap.h"

/// Calls `work(y)` for the rows 0 to height - 1, on all cores.
template <class TWork> void ForEachRow(int height, TWork work) {
    constexpr int RowsPerTask = 32;
    ParallelFor(height, RowsPerTask, [&](int64_t begin, int64_t end) {
        for (int y = int(begin); y < end; ++y)
            work(y);
    });
}

/// Makes the image ie24RGB, and replaces each pixel by `change(pixel)`. The alpha channel stays.
template <class TChange> void ChangePixels(TIEBitmap& bitmap, TChange change) {
    bitmap.SetPixelFormat(ie24RGB);
    ForEachRow(bitmap.Height(), [&](int y) {
        for (TRGB& pixel : std::span(bitmap.ScanLine<TRGB>(y), bitmap.Width()))
            pixel = change(pixel);
    });
}

/// Makes the image ie24RGB, and replaces each pixel by `compute(source, x, y)`, where `source` is the image as it was.
template <class TCompute> void ComputePixels(TIEBitmap& bitmap, TCompute compute) {
    bitmap.SetPixelFormat(ie24RGB);
    const TIEBitmap source = bitmap;
    ForEachRow(bitmap.Height(), [&](int y) {
        TRGB* row = bitmap.ScanLine<TRGB>(y);
        for (int x = 0; x < source.Width(); ++x)
            row[x] = compute(source, x, y);
    });
}

/// A pixel of an ie24RGB image; beyond an edge, the nearest one.
inline TRGB ClampedPixel(const TIEBitmap& bitmap, int x, int y) {
    return bitmap.ScanLine<TRGB>(std::clamp(y, 0, bitmap.Height() - 1))[std::clamp(x, 0, bitmap.Width() - 1)];
}
