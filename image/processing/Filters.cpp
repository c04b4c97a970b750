#include "image/processing/Filters.h"

#include "image/processing/Rows.h"

#include <numeric>

namespace {

constexpr int BytesPerStripe = 64;

using TLine = std::span<uint8_t>;

/// Runs `filter(line, scratch)` over each channel of each row, and then of each column.
template <class TFilter> void FilterRowsAndColumns(TIEBitmap& bitmap, TFilter filter) {
    const int channels = bitmap.ChannelCount();
    ForEachRow(bitmap.Height(), [&](int y) {
        std::vector<uint8_t> line(bitmap.Width());
        std::vector<uint8_t> scratch;
        for (uint8_t* samples = bitmap.ScanLine(y); samples < bitmap.ScanLine(y) + channels; ++samples) {
            for (size_t x = 0; x < line.size(); ++x)
                line[x] = samples[x * channels];
            filter(TLine(line), scratch);
            for (size_t x = 0; x < line.size(); ++x)
                samples[x * channels] = line[x];
        }
    });
    // The columns go in stripes, so that each line of the cache is fetched once.
    const size_t height = bitmap.Height();
    ParallelFor(bitmap.PackedRowLen(), BytesPerStripe, [&](int64_t begin, int64_t end) {
        std::vector<uint8_t> columns((end - begin) * height);
        std::vector<uint8_t> scratch;
        for (size_t y = 0; y < height; ++y)
            for (int64_t i = begin; i < end; ++i)
                columns[(i - begin) * height + y] = bitmap.ScanLine(int(y))[i];
        for (int64_t i = 0; i < end - begin; ++i)
            filter(TLine(columns).subspan(i * height, height), scratch);
        for (size_t y = 0; y < height; ++y)
            for (int64_t i = begin; i < end; ++i)
                bitmap.ScanLine(int(y))[i] = columns[(i - begin) * height + y];
    });
}

/// The line with its ends repeated `margin` times.
void Pad(TLine line, int margin, std::vector<uint8_t>& padded) {
    padded.assign(margin, line.front());
    padded.insert(padded.end(), line.begin(), line.end());
    padded.insert(padded.end(), margin, line.back());
}

/// The mean within `radius`, whose fraction is the weight of the two outermost samples.
void BoxBlur(TLine line, double radius, std::vector<uint8_t>& padded) {
    const int reach = int(radius) + 1;
    const auto outer = float(radius - int(radius));
    const auto scale = float(1 / (2 * radius + 1));
    Pad(line, reach, padded);
    int inner = std::accumulate(padded.begin() + 1, padded.begin() + 2 * reach, 0);
    for (size_t i = 0; i < line.size(); ++i) {
        const int ahead = padded[i + 2 * reach];
        line[i] = uint8_t((float(inner) + outer * float(padded[i] + ahead)) * scale + 0.5f);
        inner += ahead - padded[i + 1];
    }
}

// Each round doubles the run of samples that one stands for.
template <class TPick> void Extreme(TIEBitmap& bitmap, int radius, TPick pick) {
    FilterRowsAndColumns(bitmap, [&](TLine line, std::vector<uint8_t>& padded) {
        Pad(line, radius, padded);
        for (size_t run = 1, window = 2 * radius + 1; run < window;) {
            const size_t step = std::min(run, window - run);
            for (size_t i = 0; i + step < padded.size(); ++i)
                padded[i] = pick(padded[i], padded[i + step]);
            run += step;
        }
        std::copy_n(padded.begin(), line.size(), line.begin());
    });
}

void PaintOverHidden(TIEBitmap& bitmap, TRGB color) {
    if (!bitmap.HasAlphaChannel())
        return;
    ForEachRow(bitmap.Height(), [&](int y) {
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.GetAlpha(x, y) == 0)
                bitmap.ScanLine<TRGB>(y)[x] = color;
    });
}

void Maximum(TIEBitmap& bitmap, int radius) {
    PaintOverHidden(bitmap, BlackRGB);
    Extreme(bitmap, radius, [](uint8_t a, uint8_t b) { return std::max(a, b); });
}

void Minimum(TIEBitmap& bitmap, int radius) {
    PaintOverHidden(bitmap, WhiteRGB);
    Extreme(bitmap, radius, [](uint8_t a, uint8_t b) { return std::min(a, b); });
}

} // namespace

void ApplyFilter(TIEBitmap& bitmap, const TGraphFilter& filter) {
    const int divisor = filter.Divisor == 0 ? 1 : filter.Divisor;
    ComputePixels(bitmap, [&](const TIEBitmap& source, int x, int y) {
        int red = 0;
        int green = 0;
        int blue = 0;
        for (int i = 0; i < 9; ++i) {
            const int nearX = std::clamp(x + i % 3 - 1, 0, source.Width() - 1);
            const int nearY = std::clamp(y + i / 3 - 1, 0, source.Height() - 1);
            const bool shows = source.GetAlpha(nearX, nearY) != 0;
            const TRGB color = shows ? source.ScanLine<TRGB>(nearY)[nearX] : source.ScanLine<TRGB>(y)[x];
            red += color.r * filter.Values[i];
            green += color.g * filter.Values[i];
            blue += color.b * filter.Values[i];
        }
        return PackRGB(LimitByte(red / divisor), LimitByte(green / divisor), LimitByte(blue / divisor));
    });
}

void Sharpen(TIEBitmap& bitmap, int intensity, double radius) {
    bitmap.SetPixelFormat(ie24RGB);
    TIEBitmap soft = bitmap;
    Blur(soft, radius);
    if (soft.HasAlphaChannel())
        Blur(soft.AlphaChannel(), radius);
    ForEachRow(bitmap.Height(), [&](int y) {
        uint8_t* row = bitmap.ScanLine(y);
        const uint8_t* around = soft.ScanLine(y);
        for (int64_t i = 0; i < bitmap.PackedRowLen(); ++i)
            if (soft.GetAlpha(int(i / 3), y) >= bitmap.GetAlpha(int(i / 3), y))
                row[i] = LimitByte(row[i] + (row[i] - around[i]) * intensity / 100);
    });
}

void MorphFilter(TIEBitmap& bitmap, int radius, TMorphFilter filter) {
    bitmap.SetPixelFormat(ie24RGB);
    if (filter == TMorphFilter::Minimum || filter == TMorphFilter::Open)
        Minimum(bitmap, radius);
    if (filter != TMorphFilter::Minimum)
        Maximum(bitmap, radius);
    if (filter == TMorphFilter::Close)
        Minimum(bitmap, radius);
}

void Blur(TIEBitmap& bitmap, double radius) {
    constexpr int Passes = 3;
    FilterRowsAndColumns(bitmap, [radius](TLine line, std::vector<uint8_t>& scratch) {
        for (int pass = 0; pass < Passes; ++pass)
            BoxBlur(line, radius / Passes, scratch);
    });
}
