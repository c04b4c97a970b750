#include "image/processing/Distortions.h"

#include "base/Rounding.h"
#include "image/core/Settings.h"
#include "image/processing/Rows.h"

#include <numbers>

namespace {

/// Where a pixel is taken from, and how much brighter it becomes.
struct TOrigin {
    QPointF Point;
    double Gain = 1;
};

/// The mean of the four pixels around a point, each counted by its nearness and its alpha.
TRGBA Sample(const TIEBitmap& source, const TOrigin& origin) {
    const double x = std::clamp(origin.Point.x(), 0.0, source.Width() - 1.0);
    const double y = std::clamp(origin.Point.y(), 0.0, source.Height() - 1.0);
    std::array<double, 4> sum = {};
    for (const int column : {int(x), int(x) + 1}) {
        for (const int row : {int(y), int(y) + 1}) {
            const double nearness = (1 - std::abs(column - x)) * (1 - std::abs(row - y));
            if (nearness <= 0)
                continue;
            const double weight = nearness * source.GetAlpha(column, row);
            const TRGB color = source.ScanLine<TRGB>(row)[column];
            sum = {sum[0] + color.b * weight, sum[1] + color.g * weight, sum[2] + color.r * weight, sum[3] + weight};
        }
    }
    const auto level = [&](int channel) { return LimitByte(Round(sum[channel] / sum[3] * origin.Gain)); };
    return {level(0), level(1), level(2), LimitByte(Round(sum[3]))};
}

template <class TOriginOf> void Warp(TIEBitmap& bitmap, TOriginOf originOf) {
    TIEBitmap* alpha = bitmap.AlphaChannelOpt();
    ComputePixels(bitmap, [&](const TIEBitmap& source, int x, int y) {
        const TRGBA color = Sample(source, originOf(QPointF(x, y)));
        if (alpha)
            alpha->ScanLine(y)[x] = color.a;
        return TRGB{color.b, color.g, color.r};
    });
}

double Length(QPointF vector) {
    return std::sqrt(QPointF::dotProduct(vector, vector));
}

} // namespace

void BumpMapping(TIEBitmap& bitmap, QPoint light, QSize lampSize, int sourceShare, TRGB lightColor) {
    constexpr double LevelsPerSlope = 40;
    lampSize = lampSize.expandedTo({1, 1});
    ComputePixels(bitmap, [&, gray = TGrayWeights()](const TIEBitmap& source, int x, int y) {
        const auto height = [&](int dx, int dy) { return gray(ClampedPixel(source, x + dx, y + dy)); };
        const QPointF slope = QPointF(height(1, 0) - height(-1, 0), height(0, 1) - height(0, -1)) / LevelsPerSlope;
        const QPointF offset(double(x - light.x()) / lampSize.width(), double(y - light.y()) / lampSize.height());
        const double miss = Length(offset - slope);
        const double brightness = 1 / (1 + miss * miss);
        const TRGB color = source.ScanLine<TRGB>(y)[x];
        const auto lit = [&](int own, int lamp) {
            return LimitByte(Round((own * sourceShare + lamp * brightness * (100 - sourceShare)) / 100));
        };
        return PackRGB(lit(color.r, lightColor.r), lit(color.g, lightColor.g), lit(color.b, lightColor.b));
    });
}

void Lens(TIEBitmap& bitmap, QPointF center, QSizeF radii, double refraction) {
    radii = radii.expandedTo({1, 1});
    bitmap.SetPixelFormat(ie24RGB);
    Warp(bitmap, [&](QPointF point) {
        const QPointF offset = point - center;
        const double distance = Length({offset.x() / radii.width(), offset.y() / radii.height()});
        if (distance >= 1)
            return TOrigin{point};
        const double thickness = std::sqrt(1 - distance * distance);
        return TOrigin{center + offset / (1 + (refraction - 1) * thickness)};
    });
}

void Wave(TIEBitmap& bitmap, double amplitude, double wavelength, double phase, bool reflective) {
    constexpr double Gloss = 0.25;
    const QPointF center((bitmap.Width() - 1) / 2.0, (bitmap.Height() - 1) / 2.0);
    bitmap.SetPixelFormat(ie24RGB);
    Warp(bitmap, [&](QPointF point) {
        const double distance = std::max(Length(point - center), 1.0);
        const double angle = 2 * std::numbers::pi * (distance / std::max(wavelength, 1.0) + phase / 360);
        const QPointF shift = (point - center) * (amplitude * std::sin(angle) / distance);
        return TOrigin{point + shift, reflective ? 1 + Gloss * std::cos(angle) : 1};
    });
}
