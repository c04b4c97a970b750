#include "services/GradientPattern.h"

#include <cmath>

namespace {

constexpr int Last = 255;

int Percent(int value, int percent) {
    return int(std::lround(value * percent / 100.0));
}

int RampValue(int from, int to, int shift, int rotation, int i) {
    (shift > 0 ? from : to) += Percent(to - from, shift);
    const int span = to - from;
    const int turn = Percent(Last, rotation);
    if (turn == 0)
        return from + i * span / Last;
    if (turn > 0)
        return i < Last - turn ? from + i * span / (Last - turn) : from + (Last - i) * span / turn;
    return i <= -turn ? to - i * span / -turn : to - (Last - i) * span / (Last + turn);
}

// The distance from the middle of a pattern that is twice `half` wide.
int Fold(int position, int half) {
    return position < half ? half - 1 - position : position - half;
}

int Distance(int dx, int dy) {
    return int(std::lround(std::sqrt(dx * dx + dy * dy)));
}

struct TPattern {
    int Width;
    int Height;
    int (*RampIndex)(int x, int y);
};

// In the order of TGradientStyle, from gsRadialC on.
constexpr TPattern Patterns[] = {
    {362, 362, [](int x, int y) { return Distance(Fold(x, 181), Fold(y, 181)); }},
    {362, 181, [](int x, int y) { return Distance(Fold(x, 181), y); }},
    {362, 181, [](int x, int y) { return Distance(Fold(x, 181), 180 - y); }},
    {181, 362, [](int x, int y) { return Distance(x, Fold(y, 181)); }},
    {181, 362, [](int x, int y) { return Distance(180 - x, Fold(y, 181)); }},
    {181, 181, [](int x, int y) { return Distance(x, y); }},
    {181, 181, [](int x, int y) { return Distance(180 - x, y); }},
    {181, 181, [](int x, int y) { return Distance(x, 180 - y); }},
    {181, 181, [](int x, int y) { return Distance(180 - x, 180 - y); }},
    {256, 1, [](int x, int) { return x; }},
    {1, 256, [](int, int y) { return y; }},
    {1, 512, [](int, int y) { return Fold(y, 256); }},
    {512, 1, [](int x, int) { return Fold(x, 256); }},
    {128, 129, [](int x, int y) { return x + y; }},
    {128, 129, [](int x, int y) { return 127 + y - x; }},
    {256, 256, [](int x, int y) { return std::abs(x + y - 255); }},
    {256, 256, [](int x, int y) { return std::abs(x - y); }},
    {129, 256, [](int x, int y) { return Fold(y, 128) + 128 - x; }},
    {129, 256, [](int x, int y) { return Fold(y, 128) + x; }},
    {256, 129, [](int x, int y) { return Fold(x, 128) + 128 - y; }},
    {256, 129, [](int x, int y) { return Fold(x, 128) + y; }},
    {256, 256, [](int x, int y) { return Fold(x, 128) + Fold(y, 128) + 1; }},
    {256, 256, [](int x, int y) { return Fold(y, 128) - Fold(x, 128) + (x < 128 && y >= 128 ? 127 : 128); }},
    {512, 512,
     [](int x, int y) {
         return std::min({x, y, 511 - x, 511 - y});
     }},
};

} // namespace

TGradientColors BuildGradientRamp(QRgb begin, QRgb end, int shift, int rotation) {
    TGradientColors ramp;
    for (int i = 0; i <= Last; ++i) {
        const auto value = [&](int (*channel)(QRgb)) {
            return RampValue(channel(begin), channel(end), shift, rotation, i);
        };
        ramp[i] = qRgb(value(qRed), value(qGreen), value(qBlue));
    }
    return ramp;
}

QImage BuildGradientPattern(TGradientStyle style, const TGradientColors& ramp) {
    const TPattern& pattern = Patterns[int(style) - int(TGradientStyle::gsRadialC)];
    QImage image(pattern.Width, pattern.Height, QImage::Format_RGB32);
    for (int y = 0; y < pattern.Height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pattern.Width; ++x)
            row[x] = ramp[pattern.RampIndex(x, y)];
    }
    return image;
}
