#include "controls/sheet/painting/Fills.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr QRgb White = 0xFFFFFF;
constexpr int TileWidth = 8;
constexpr int TileHeight = 4;

/// A byte for each row of the tile.
constexpr std::pair<TXc12FillPattern, uint32_t> Tiles[] = {
    {efpMediumGray, 0xAA55AA55},      {efpDarkGray, 0xEEBBEEBB},      {efpLightGray, 0x88228822},
    {efpDarkHorizontal, 0xFFFF0000},  {efpDarkVertical, 0xCCCCCCCC},  {efpDarkDown, 0xCC663399},
    {efpDarkUp, 0x3366CC99},          {efpDarkGrid, 0xCCCC3333},      {efpDarkTrellis, 0xFF66FF99},
    {efpLightHorizontal, 0xFF000000}, {efpLightVertical, 0x88888888}, {efpLightDown, 0x88442211},
    {efpLightUp, 0x11224488},         {efpLightGrid, 0xFF888888},     {efpLightTrellis, 0x88552255},
    {efpGray125, 0x88002200},         {efpGray0625, 0x80000800},
};

/// Its dots are whole pixels of the device, or a zoomed pattern would shimmer.
QBrush PatternBrush(uint32_t bits, const QColor& ink, const QColor& ground, double deviceScale) {
    QImage tile(TileWidth, TileHeight, QImage::Format_RGB32);
    for (int y = 0; y < TileHeight; ++y)
        for (int x = 0; x < TileWidth; ++x, bits <<= 1)
            tile.setPixelColor(x, y, bits >> 31 ? ink : ground);
    const double dot = std::max(std::round(deviceScale), 1.0) / deviceScale;
    QBrush brush(tile);
    brush.setTransform(QTransform::fromScale(dot, dot));
    return brush;
}

/// A number from a file as a share; NaN gives 0.
double Share(double value) {
    return value > 0 ? std::min(value, 1.0) : 0;
}

QBrush Stretched(QGradient gradient, const QGradientStops& stops) {
    gradient.setCoordinateMode(QGradient::ObjectMode);
    for (const auto& [position, color] : stops)
        gradient.setColorAt(Share(position), color);
    return gradient;
}

QBrush GradientBrush(const TXc12GradientFill& fill, const TCellLooks& looks) {
    QGradientStops stops;
    for (const TXc12GradientStop& stop : fill.Stops)
        stops.append({stop.Position, looks.Color(stop.Color, White)});
    if (fill.GradientType == gftLinear)
        return LinearBlend(fill.Degree, stops);
    return RadialBlend({Share((fill.Left + fill.Right) / 2), Share((fill.Top + fill.Bottom) / 2)}, stops);
}

} // namespace

void PaintCellFill(QPainter& painter, const QRectF& cell, const TXc12Fill& fill, const TCellLooks& looks) {
    if (fill.GradientFill && !fill.GradientFill->Stops.empty())
        return painter.fillRect(cell, GradientBrush(*fill.GradientFill, looks));
    const auto tile = std::ranges::find(Tiles, fill.PatternType, [](const auto& entry) { return entry.first; });
    if (tile == std::end(Tiles))
        painter.fillRect(cell, looks.Color(fill.FgColor, White));
    else
        painter.fillRect(cell, PatternBrush(tile->second, looks.Color(fill.FgColor), looks.Color(fill.BgColor, White),
                                            painter.deviceTransform().m11()));
}

QBrush LinearBlend(double degrees, const QGradientStops& stops) {
    const double angle = std::isfinite(degrees) ? qDegreesToRadians(degrees) : 0;
    const QPointF direction(std::cos(angle), std::sin(angle));
    const QPointF reach = direction * direction.manhattanLength() / 2;
    const QPointF centre(0.5, 0.5);
    return Stretched(QLinearGradient(centre - reach, centre + reach), stops);
}

QBrush RadialBlend(QPointF centre, const QGradientStops& stops) {
    const double radius = std::hypot(std::max(centre.x(), 1 - centre.x()), std::max(centre.y(), 1 - centre.y()));
    return Stretched(QRadialGradient(centre, radius), stops);
}
