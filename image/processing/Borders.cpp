#include "image/processing/Borders.h"

#include "image/processing/Rows.h"
#include "image/processing/Shadows.h"

#include <numbers>

namespace {

/// No border reaches further in than this share of the image's shorter side.
constexpr double DeepestReach = 0.16;

/// A point of the image. All lengths are shares of its shorter side.
struct TSpot {
    double X;
    double Y;
    double FromSide;        ///< The distance from the nearer of the left and the right edge.
    double FromTopOrBottom; ///< The same for the other two.
    double Pixel;           ///< The size of one.

    double Depth() const { return std::min(FromSide, FromTopOrBottom); }

    /// The depth in a frame whose corners are rounded with that radius.
    double RoundedDepth(double radius) const {
        if (std::max(FromSide, FromTopOrBottom) >= radius)
            return Depth();
        return radius - std::hypot(radius - FromSide, radius - FromTopOrBottom);
    }

    /// 1 where `value` is below `limit`, fading to 0 across `softness` and at least a pixel.
    double Below(double value, double limit, double softness = 0) const {
        return std::clamp((limit - value) / std::max(softness, Pixel) + 0.5, 0.0, 1.0);
    }
};

/// From 0 to 1, and always the same for a cell.
double Random(int column, int row, int seed = 0) {
    uint32_t bits = uint32_t(column) * 0x9E3779B1u ^ uint32_t(row) * 0x85EBCA77u ^ uint32_t(seed) * 0xC2B2AE3Du;
    bits = (bits ^ bits >> 15) * 0x2C1B3C6Du;
    bits = (bits ^ bits >> 12) * 0x297A2D39u;
    return (bits ^ bits >> 15) / double(UINT32_MAX);
}

/// Smooth hills and hollows of size 1, from -1 to 1.
double Noise(double x, double y) {
    const auto ease = [](double t) { return t * t * (3 - 2 * t); };
    const int column = int(x);
    const int row = int(y);
    const double across = ease(x - column);
    const auto along = [&](int r) { return std::lerp(Random(column, r), Random(column + 1, r), across); };
    return 2 * std::lerp(along(row), along(row + 1), ease(y - row)) - 1;
}

/// Noise with ever finer detail, like a coast.
double Ragged(const TSpot& spot, double frequency, int octaves) {
    double sum = 0;
    for (double weight = 0.6; octaves-- > 0; weight *= 0.55, frequency *= 2.1)
        sum += weight * Noise(spot.X * frequency, spot.Y * frequency);
    return sum;
}

/// Round drops, one to a cell, that shrink and thin out until they end at the depth `reach`.
double Drops(const TSpot& spot, double cellsPerUnit, double reach) {
    const double x = spot.X * cellsPerUnit;
    const double y = spot.Y * cellsPerUnit;
    const double radius = 0.5 * (Random(int(x), int(y), 1) - spot.Depth() / reach + 0.25) / 1.25;
    const auto offset = [&](double position, int seed) {
        return position - int(position) - 0.5 - (Random(int(x), int(y), seed) - 0.5) * (1 - 2 * radius);
    };
    return radius <= 0 ? 0 : spot.Below(std::hypot(offset(x, 2), offset(y, 3)) / cellsPerUnit, radius / cellsPerUnit);
}

double Spray(const TSpot& spot) {
    const double mist = spot.Depth() + 0.04 * Noise(spot.X * 260, spot.Y * 260) + 0.008 * Ragged(spot, 12, 2);
    return spot.Below(mist, 0.05, 0.02);
}

double Glass(const TSpot& spot) {
    const double pane = spot.Below(spot.Depth(), 0.075) * (0.5 + 0.14 * Ragged(spot, 55, 2));
    const double bevel = spot.Below(std::abs(spot.Depth() - 0.075), 0.002);
    return std::max({pane, 0.85 * bevel, spot.Below(spot.Depth(), 0.008)});
}

double Spatter(const TSpot& spot) {
    const double rim = spot.Below(spot.Depth() + 0.025 * Ragged(spot, 38, 2), 0.03);
    return std::max({rim, Drops(spot, 24, 0.085), Drops(spot, 53, 0.11), Drops(spot, 110, 0.12)});
}

double Screen(const TSpot& spot) {
    constexpr double Pitch = 0.026;
    const auto fromDot = [](double position) { return std::remainder(position / std::numbers::sqrt2, Pitch); };
    const double radius = Pitch * 0.75 * (0.11 - spot.RoundedDepth(0.13)) / 0.085;
    return radius <= 0 ? 0 : spot.Below(std::hypot(fromDot(spot.X + spot.Y), fromDot(spot.X - spot.Y)), radius);
}

// Strokes of a dry brush, each along its edge.
double Sloppy(const TSpot& spot) {
    const auto strokes = [&](double along, double across, double depth) {
        const double bristles = Noise(along * 5, across * 210) + 0.5 * Noise(along * 17, across * 90);
        return spot.Below(depth + 0.022 * bristles + 0.012 * Noise(along * 4, across), 0.048, 0.006);
    };
    return std::max(strokes(spot.X, spot.Y, spot.FromTopOrBottom), strokes(spot.Y, spot.X, spot.FromSide));
}

double TornPaper(const TSpot& spot) {
    const double tear = spot.RoundedDepth(0.09) + 0.035 * Ragged(spot, 6, 6);
    return std::max(spot.Below(tear, 0.05), 0.55 * spot.Below(tear + 0.012 * Ragged(spot, 23, 4), 0.06));
}

double Abstract(const TSpot& spot) {
    const double flow = spot.RoundedDepth(0.15) + 0.04 * Ragged(spot, 7, 1);
    return std::max({spot.Below(flow, 0.035), spot.Below(std::abs(flow - 0.056), 0.008),
                     0.7 * spot.Below(std::abs(flow - 0.083), 0.0035)});
}

// In the order of TBorder. Each gives the border's opacity at a point, from 0 to 1.
constexpr double (*Opacities[])(const TSpot&) = {
    [](const TSpot& spot) { return spot.Below(spot.Depth(), 0.06); },
    [](const TSpot& spot) { return spot.Below(spot.RoundedDepth(0.13), 0.05); },
    [](const TSpot& spot) { return spot.Below(spot.Depth(), 0.025); },
    Spray,
    Glass,
    [](const TSpot& spot) { return spot.Below(spot.Depth() + 0.018 * Ragged(spot, 34, 4), 0.045); },
    Spatter,
    Screen,
    Sloppy,
    TornPaper,
    Abstract,
};

} // namespace

void AddBorder(TIEBitmap& bitmap, TBorder border, TRGB color) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    const double pixel = 1.0 / std::min(width, height);
    TIEBitmap opacity(width, height, ie8g);
    ForEachRow(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            const TSpot spot{(x + 0.5) * pixel, (y + 0.5) * pixel, (std::min(x, width - 1 - x) + 0.5) * pixel,
                             (std::min(y, height - 1 - y) + 0.5) * pixel, pixel};
            if (spot.Depth() < DeepestReach)
                opacity.ScanLine(y)[x] = uint8_t(255 * Opacities[size_t(border)](spot) + 0.5);
        }
    });
    MergeColorLayer(bitmap, opacity, color);
}
