#include "image/core/bitmap/Rotate.h"

#include "base/Parallel.h"
#include "base/Rounding.h"
#include "image/core/bitmap/Orientation.h"
#include "image/core/bitmap/PixelAccess.h"
#include "image/core/bitmap/Resample.h"

#include <QPointF>
#include <numbers>

namespace {

constexpr int RowsPerTask = 32;

/// Where each pixel of the turned image comes from.
class TRotation {
public:
    TRotation(const TIEBitmap& source, double degrees, TProgressRec& progress)
        : FProgress(progress), FSine(std::sin(degrees * std::numbers::pi / 180)),
          FCosine(std::cos(degrees * std::numbers::pi / 180)),
          FSourceCentre((source.Width() - 1) / 2.0, (source.Height() - 1) / 2.0),
          FSize(Extent(source.Width(), source.Height()), Extent(source.Height(), source.Width())) {}

    QSize Size() const { return FSize; }

    /// Calls `work(x, y, position in the source)` for every pixel. Each row is done by one thread.
    template <class TWork> void ForEachPixel(TWork work) const {
        ParallelFor(FSize.height(), RowsPerTask, [&](int64_t begin, int64_t end) {
            for (int y = int(begin); y < end; ++y) {
                for (int x = 0; x < FSize.width(); ++x) {
                    const double dx = x - (FSize.width() - 1) / 2.0;
                    const double dy = y - (FSize.height() - 1) / 2.0;
                    work(x, y, FSourceCentre + QPointF(dx * FCosine - dy * FSine, dx * FSine + dy * FCosine));
                }
                FProgress.Advance();
            }
        });
    }

private:
    int Extent(int along, int across) const {
        return Round(std::ceil(std::abs(along * FCosine) + std::abs(across * FSine)));
    }

    TProgressRec& FProgress;
    double FSine;
    double FCosine;
    QPointF FSourceCentre;
    QSize FSize;
};

bool IsInside(const TIEBitmap& bitmap, int x, int y) {
    return x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height();
}

void TurnNearest(const TIEBitmap& source, const TRotation& rotation, TIEBitmap& dest) {
    WithPixelAccess(source, [&](auto access) {
        rotation.ForEachPixel([&](int x, int y, QPointF from) {
            const QPoint nearest = from.toPoint();
            if (IsInside(source, nearest.x(), nearest.y()))
                access.Set(dest.ScanLine(y), x, access.Get(source.ScanLine(nearest.y()), nearest.x()));
        });
    });
}

/// A filter's weights for `Taps` neighbours, at evenly spaced positions between two pixels.
template <int Taps> class TPhases {
public:
    explicit TPhases(TResampleFilter filter) {
        for (size_t phase = 0; phase <= Count; ++phase)
            for (size_t tap = 0; tap < Taps; ++tap)
                FWeights[phase][tap] = float(FilterWeight(filter, double(phase) / Count + Before - double(tap)));
    }

    static int First(double position) { return int(std::floor(position)) - Before; }

    const std::array<float, Taps>& At(double position) const {
        return FWeights[size_t((position - std::floor(position)) * Count + 0.5)];
    }

private:
    static constexpr size_t Count = 256;
    static constexpr int Before = Taps / 2 - 1;

    std::array<std::array<float, Taps>, Count + 1> FWeights;
};

/// What lies outside the source is the background that `dest` is filled with, which smooths the edges too.
template <size_t Channels, int Taps>
void TurnFiltered(const TIEBitmap& source, const TRotation& rotation, TResampleFilter filter, TIEBitmap& dest) {
    using TPixel = std::array<uint8_t, Channels>;
    const TPhases<Taps> phases(filter);
    rotation.ForEachPixel([&](int x, int y, QPointF from) {
        const int left = phases.First(from.x());
        int row = phases.First(from.y());
        if (left <= -Taps || row <= -Taps || left >= source.Width() || row >= source.Height())
            return;
        TPixel& out = dest.ScanLine<TPixel>(y)[x];
        std::array<float, Channels> sums{};
        for (const float rowWeight : phases.At(from.y())) {
            int column = left;
            for (const float weight : phases.At(from.x())) {
                const TPixel& in = IsInside(source, column, row) ? source.ScanLine<TPixel>(row)[column] : out;
#pragma GCC unroll 3
                for (size_t c = 0; c < Channels; ++c)
                    sums[c] += rowWeight * weight * float(in[c]);
                ++column;
            }
            ++row;
        }
        std::ranges::transform(sums, out.begin(), [](float sum) { return LimitByte(int(sum + 0.5f)); });
    });
}

template <size_t Channels>
void TurnSmoothly(const TIEBitmap& source, const TRotation& rotation, TIEAntialiasMode mode, TIEBitmap& dest) {
    if (mode == ierBicubic)
        TurnFiltered<Channels, 4>(source, rotation, rfBicubic, dest);
    else
        TurnFiltered<Channels, 2>(source, rotation, rfBilinear, dest);
}

TIEBitmap Turned(const TIEBitmap& source, const TRotation& rotation, TIEAntialiasMode mode, TRGB background) {
    TIEBitmap dest(rotation.Size().width(), rotation.Size().height(), source.PixelFormat());
    static_cast<TBitmapAttributes&>(dest) = source;
    dest.Fill(dest.FillValueOf(background));
    if (mode != ierNone && source.PixelFormat() == ie24RGB)
        TurnSmoothly<3>(source, rotation, mode, dest);
    else if (mode != ierNone && source.PixelFormat() == ie8g)
        TurnSmoothly<1>(source, rotation, mode, dest);
    else
        TurnNearest(source, rotation, dest);
    return dest;
}

} // namespace

void Rotate(TIEBitmap& bitmap, double degrees, TIEAntialiasMode mode, TRGB background) {
    TProgressRec silent;
    RotateEx(bitmap, degrees, mode, background, silent);
}

void RotateEx(TIEBitmap& bitmap, double degrees, TIEAntialiasMode mode, TRGB background, TProgressRec& progress) {
    degrees = std::fmod(degrees, 360);
    if (bitmap.IsEmpty() || std::fmod(degrees, 90) == 0)
        return RotateQuarterTurns(bitmap, int(degrees) / 90);
    const TRotation rotation(bitmap, degrees, progress);
    progress.Start(int64_t(rotation.Size().height()) * (bitmap.HasAlphaChannel() ? 2 : 1));
    TIEBitmap turned = Turned(bitmap, rotation, mode, background);
    if (const TIEBitmap* alpha = bitmap.AlphaChannelOpt())
        turned.SetAlphaChannel(Turned(*alpha, rotation, mode, BlackRGB));
    bitmap = std::move(turned);
}
