#include "image/core/bitmap/Resample.h"

#include "base/Parallel.h"
#include "image/core/bitmap/PixelAccess.h"
#include "image/core/bitmap/PixelConversion.h"

#include <cstring>
#include <numbers>

namespace {

constexpr int PixelsPerTask = 1 << 18;

/// The cubic filters of Mitchell and Netravali's family.
double Cubic(double x, double b, double c) {
    if (x < 1)
        return ((12 - 9 * b - 6 * c) * x * x * x + (12 * b + 6 * c - 18) * x * x + 6 - 2 * b) / 6;
    return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x - (12 * b + 48 * c) * x + 8 * b + 24 * c) / 6;
}

double Sinc(double x) {
    return x == 0 ? 1 : std::sin(x * std::numbers::pi) / (x * std::numbers::pi);
}

struct TKernel {
    double Radius;
    double (*Weight)(double distance);
};

TKernel KernelOf(TResampleFilter filter) {
    switch (filter) {
    case rfHermite:
        return {1, [](double x) { return Cubic(x, 0, 0); }};
    case rfBell:
        return {1.5, [](double x) { return x < 0.5 ? 0.75 - x * x : (x - 1.5) * (x - 1.5) / 2; }};
    case rfBSpline:
        return {2, [](double x) { return Cubic(x, 1, 0); }};
    case rfMitchell:
        return {2, [](double x) { return Cubic(x, 1.0 / 3, 1.0 / 3); }};
    case rfBicubic:
    case rfWICCubic:
        return {2, [](double x) { return Cubic(x, 0, 0.5); }};
    case rfLanczos3:
        return {3, [](double x) { return Sinc(x) * Sinc(x / 3); }};
    default:
        return {1, [](double x) { return 1 - x; }};
    }
}

/// The columns or the rows of a scaling.
struct TAxis {
    int SourceStart, SourceLength, ImageLength, Length, WindowStart, WindowLength;

    int Inside(int64_t position) const { return int(std::clamp<int64_t>(position, 0, ImageLength - 1)); }

    /// The source pixel in which pixel `i` of the window starts.
    int Start(int i) const { return Inside(SourceStart + int64_t(WindowStart + i) * SourceLength / Length); }

    /// The source pixel under its centre.
    int Centre(int i) const {
        return Inside(SourceStart + (int64_t(WindowStart + i) * 2 + 1) * SourceLength / (int64_t(Length) * 2));
    }

    /// The last source pixel that it covers.
    int Last(int i) const {
        return std::max(Start(i), Inside(SourceStart + int64_t(WindowStart + i + 1) * SourceLength / Length - 1));
    }
};

/// The source pixels that make up one scaled pixel.
struct TTaps {
    int First = 0;
    std::vector<float> Weights;

    int End() const { return First + int(Weights.size()); }
};

TTaps TapsOf(const TAxis& axis, int i, TResampleFilter filter) {
    const double ratio = double(axis.SourceLength) / axis.Length;
    const double stretch = std::max(ratio, 1.0);
    const double centre = axis.SourceStart + (axis.WindowStart + i + 0.5) * ratio - 0.5;
    const double reach = KernelOf(filter).Radius * stretch;
    TTaps taps{axis.Inside(int64_t(std::floor(centre - reach)) + 1)};
    float sum = 0;
    for (int x = taps.First; x <= axis.Inside(int64_t(std::ceil(centre + reach)) - 1); ++x)
        sum += taps.Weights.emplace_back(float(FilterWeight(filter, (x - centre) / stretch)));
    if (sum <= 0)
        return {taps.First, {1}};
    for (float& weight : taps.Weights)
        weight /= sum;
    return taps;
}

/// In blocks of a fixed size, which the compiler turns into vector instructions.
template <class TSample>
void AddWeighted(const TSample* __restrict row, float weight, float* __restrict sums, size_t count) {
    constexpr size_t Block = 16;
    size_t i = 0;
    for (; i + Block <= count; i += Block)
        for (size_t j = 0; j < Block; ++j)
            sums[i + j] += weight * float(row[i + j]);
    for (; i < count; ++i)
        sums[i] += weight * float(row[i]);
}

template <class TSample> TSample ToSample(float value) {
    if constexpr (std::is_integral_v<TSample>)
        return TSample(std::clamp(value + 0.5f, 0.0f, float(std::numeric_limits<TSample>::max())));
    else
        return value;
}

/// Filters down the columns and then along the row, one scaled row at a time, so that no image lies in between.
class TConvolution {
public:
    TConvolution(const TIEBitmap& source, const TAxis& columns, const TAxis& rows, TResampleFilter filter)
        : FSource(source), FRows(rows), FFilter(filter) {
        for (int x = 0; x < columns.WindowLength; ++x) {
            const TTaps& taps = FColumns.emplace_back(TapsOf(columns, x, filter));
            FLeft = std::min(FLeft, taps.First);
            FRight = std::max(FRight, taps.End());
        }
    }

    template <class TSample, int Channels> void Run(TIEBitmap& dest) const {
        const int64_t pixelsPerRow =
            int64_t(FRight - FLeft) * std::max(FRows.SourceLength / FRows.Length, 1) + dest.Width();
        ParallelFor(dest.Height(), PixelsPerTask / pixelsPerRow, [&](int64_t begin, int64_t end) {
            std::vector<float> sums(size_t(FRight - FLeft) * Channels);
            std::vector<uint8_t> converted(sums.size());
            for (int y = int(begin); y < end; ++y) {
                std::ranges::fill(sums, 0.0f);
                const TTaps taps = TapsOf(FRows, y, FFilter);
                for (int row = taps.First; row < taps.End(); ++row)
                    AddWeighted(reinterpret_cast<const TSample*>(SourceRow(row, dest.PixelFormat(), converted.data())),
                                taps.Weights[size_t(row - taps.First)], sums.data(), sums.size());
                FilterRow<TSample, Channels>(sums.data(), dest.ScanLine<TSample>(y));
            }
        });
    }

private:
    const uint8_t* SourceRow(int y, TIEPixelFormat format, uint8_t* buffer) const {
        const uint8_t* row = FSource.ScanLine(y);
        if (format == FSource.PixelFormat())
            return row + int64_t(FLeft) * (FSource.BitCount() / 8);
        if (format == ie24RGB)
            RowToRGB(FSource, y, FLeft, FRight - FLeft, reinterpret_cast<TRGB*>(buffer));
        else
            for (int x = FLeft; x < FRight; ++x)
                buffer[x - FLeft] = GetBit(row, x) ? 255 : 0;
        return buffer;
    }

    template <class TSample, int Channels> void FilterRow(const float* sums, TSample* out) const {
        for (const TTaps& taps : FColumns) {
            const float* in = sums + int64_t(taps.First - FLeft) * Channels;
            std::array<float, Channels> pixel{};
            for (const float weight : taps.Weights) {
#pragma GCC unroll 4
                for (float& sample : pixel)
                    sample += weight * *in++;
            }
#pragma GCC unroll 4
            for (const float sample : pixel)
                *out++ = ToSample<TSample>(sample);
        }
    }

    const TIEBitmap& FSource;
    TAxis FRows;
    TResampleFilter FFilter;
    std::vector<TTaps> FColumns;
    int FLeft = INT_MAX;
    int FRight = 0;
};

void Convolve(const TConvolution& convolution, TIEBitmap& dest) {
    switch (dest.PixelFormat()) {
    case ie8g:
        return convolution.Run<uint8_t, 1>(dest);
    case ie16g:
        return convolution.Run<uint16_t, 1>(dest);
    case ie32f:
        return convolution.Run<float, 1>(dest);
    case ie24RGB:
        return convolution.Run<uint8_t, 3>(dest);
    case ie48RGB:
        return convolution.Run<uint16_t, 3>(dest);
    default:
        return convolution.Run<uint8_t, 4>(dest);
    }
}

/// `pick` chooses the source pixel of each scaled one.
void Sample(const TIEBitmap& source, const TAxis& columns, const TAxis& rows, int (TAxis::*pick)(int) const,
            TIEBitmap& dest) {
    std::vector<int> sourceColumns;
    for (int x = 0; x < dest.Width(); ++x)
        sourceColumns.push_back((columns.*pick)(x));
    WithPixelAccess(source, [&](auto access) {
        for (int y = 0; y < dest.Height(); ++y) {
            uint8_t* out = dest.ScanLine(y);
            if (y > 0 && (rows.*pick)(y) == (rows.*pick)(y - 1)) {
                std::memcpy(out, dest.ScanLine(y - 1), size_t(dest.RowLen()));
                continue;
            }
            const uint8_t* in = source.ScanLine((rows.*pick)(y));
            int x = 0;
            for (const int column : sourceColumns)
                access.Set(out, x++, access.Get(in, column));
        }
    });
}

/// A scaled pixel is `ink` as soon as any pixel under it is, so that thin lines survive.
void Project(const TIEBitmap& source, const TAxis& columns, const TAxis& rows, bool ink, TIEBitmap& dest) {
    std::vector<uint8_t> merged(size_t(source.RowLen()));
    for (int y = 0; y < dest.Height(); ++y) {
        std::ranges::fill(merged, 0);
        for (int row = rows.Start(y); row <= rows.Last(y); ++row)
            std::transform(merged.begin(), merged.end(), source.ScanLine(row), merged.begin(),
                           [=](uint8_t found, uint8_t bits) { return uint8_t(found | (ink ? bits : ~bits)); });
        for (int x = 0; x < dest.Width(); ++x) {
            bool hasInk = false;
            for (int column = columns.Start(x), last = columns.Last(x); column <= last; ++column)
                hasInk |= GetBit(merged.data(), column);
            SetBit(dest.ScanLine(y), x, hasInk == ink);
        }
    }
}

TIEPixelFormat FilteredFormat(TIEPixelFormat format) {
    return format == ie1g ? ie8g : format == ie8p || format == ieCIELab ? ie24RGB : format;
}

} // namespace

double FilterWeight(TResampleFilter filter, double distance) {
    const TKernel kernel = KernelOf(filter);
    return std::abs(distance) < kernel.Radius ? kernel.Weight(std::abs(distance)) : 0;
}

TIEBitmap ResamplePixels(const TIEBitmap& source, const TScaling& scaling, TResampleFilter filter) {
    const auto& [from, size, window] = scaling;
    const TAxis columns{from.x, from.width, source.Width(), size.width(), window.x, window.width};
    const TAxis rows{from.y, from.height, source.Height(), size.height(), window.y, window.height};
    const bool samples = filter == rfNone || filter == rfNearest || filter == rfWICNearestNeighbor;
    const bool projects = source.PixelFormat() == ie1g && (filter == rfProjectBW || filter == rfProjectWB);
    TIEBitmap dest(window.width, window.height,
                   samples || projects ? source.PixelFormat() : FilteredFormat(source.PixelFormat()));
    static_cast<TBitmapAttributes&>(dest) = source;
    if (source.PixelFormat() == ie8p && dest.PixelFormat() != ie8p)
        dest.PaletteUsed = PaletteSize;
    if (samples) {
        Sample(source, columns, rows, filter == rfNone ? &TAxis::Start : &TAxis::Centre, dest);
    } else if (projects) {
        Project(source, columns, rows, filter == rfProjectWB, dest);
    } else {
        Convolve(TConvolution(source, columns, rows, filter), dest);
        if (source.PixelFormat() == ie1g)
            dest.SetPixelFormat(ie24RGB);
    }
    return dest;
}

TIEBitmap Resampled(const TIEBitmap& source, int width, int height, TResampleFilter filter) {
    if (source.IsEmpty() || (width == source.Width() && height == source.Height()))
        return source;
    const TScaling whole{{0, 0, source.Width(), source.Height()}, {width, height}, {0, 0, width, height}};
    TIEBitmap scaled = ResamplePixels(source, whole, filter);
    if (const TIEBitmap* alpha = source.AlphaChannelOpt())
        scaled.SetAlphaChannel(ResamplePixels(*alpha, whole, filter));
    return scaled;
}

void Resample(TIEBitmap& bitmap, int width, int height, TResampleFilter filter, bool maintainAspectRatio) {
    const QSize current(bitmap.Width(), bitmap.Height());
    const QSize size = maintainAspectRatio ? FitSizeKeepAspect(current, {width, height}) : QSize(width, height);
    if (size != current)
        bitmap = Resampled(bitmap, size.width(), size.height(), filter);
}

QSize FitSizeKeepAspect(QSize size, QSize box) {
    return size.scaled(box, Qt::KeepAspectRatio).expandedTo({1, 1});
}
