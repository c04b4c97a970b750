#include "controls/sheet/painting/RuleGraphics.h"

#include "controls/sheet/painting/Fills.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr QRgb Green = 0x4FA36B;
constexpr QRgb Yellow = 0xEBB43F;
constexpr QRgb Red = 0xD6503A;
constexpr QRgb Pink = 0xEFA59A;
constexpr QRgb Gray = 0x8A8A8A;
constexpr QRgb LightGray = 0xD0D0D0;
constexpr QRgb Black = 0x404040;
constexpr QRgb Blue = 0x4A7EBB;

/// Icons are drawn around the origin, this far in each direction.
constexpr double Radius = 6.5;
constexpr QRectF IconBox(-Radius, -Radius, 2 * Radius, 2 * Radius);

enum class TIconShape { Arrow, Flag, Disc, RimmedDisc, Sign, Symbol, CircledSymbol, Bars, Quarters };

struct TIconSet {
    TXc12IconSetType Type;
    TIconShape Shape;
    std::vector<QRgb> Colors; ///< One for each icon, from the highest values down.
};

using enum TIconShape;
const TIconSet IconSets[] = {
    {x12ist3Arrows, Arrow, {Green, Yellow, Red}},
    {x12ist3ArrowsGray, Arrow, {Gray, Gray, Gray}},
    {x12ist3Flags, Flag, {Green, Yellow, Red}},
    {x12ist3TrafficLights1, Disc, {Green, Yellow, Red}},
    {x12ist3TrafficLights2, RimmedDisc, {Green, Yellow, Red}},
    {x12ist3Signs, Sign, {Green, Yellow, Red}},
    {x12ist3Symbols, CircledSymbol, {Green, Yellow, Red}},
    {x12ist3Symbols2, Symbol, {Green, Yellow, Red}},
    {x12ist4Arrows, Arrow, {Green, Yellow, Yellow, Red}},
    {x12ist4ArrowsGray, Arrow, {Gray, Gray, Gray, Gray}},
    {x12ist4RedToBlack, Disc, {Red, Pink, Gray, Black}},
    {x12ist4Rating, Bars, {Blue, Blue, Blue, Blue}},
    {x12ist4TrafficLights, Disc, {Green, Yellow, Red, Black}},
    {x12ist5Arrows, Arrow, {Green, Yellow, Yellow, Yellow, Red}},
    {x12ist5ArrowsGray, Arrow, {Gray, Gray, Gray, Gray, Gray}},
    {x12ist5Rating, Bars, {Blue, Blue, Blue, Blue, Blue}},
    {x12ist5Quarters, Quarters, {Black, Black, Black, Black, Black}},
};

void PaintArrow(QPainter& painter, int index, size_t count) {
    constexpr int AnglesOfFour[] = {0, 45, 135, 180};
    painter.rotate(count == std::size(AnglesOfFour) ? AnglesOfFour[index] : 180.0 * index / double(count - 1));
    painter.drawPolygon(QPolygonF({{0, -Radius}, {6, 0}, {2, 0}, {2, Radius}, {-2, Radius}, {-2, 0}, {-6, 0}}));
}

void PaintSign(QPainter& painter, int index) {
    if (index == 0)
        painter.drawEllipse(IconBox);
    else if (index == 1)
        painter.drawPolygon(QPolygonF({{0, -Radius}, IconBox.bottomRight(), IconBox.bottomLeft()}));
    else
        painter.drawPolygon(QPolygonF({{0, -Radius}, {Radius, 0}, {0, Radius}, {-Radius, 0}}));
}

/// A tick, an exclamation mark or a cross.
void PaintSymbol(QPainter& painter, int index, const QColor& color) {
    const QList<QLineF> strokes[] = {
        {{-5, 0.5, -1.5, 4}, {-1.5, 4, 5, -4}}, {{0, -5, 0, 1}, {0, 4.9, 0, 5}}, {{-4, -4, 4, 4}, {-4, 4, 4, -4}}};
    painter.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLines(strokes[index]);
}

void PaintBars(QPainter& painter, int litCount, const QColor& color) {
    for (int bar = 0; bar < 4; ++bar)
        painter.fillRect(QRectF(-Radius + 3.5 * bar, 3 - 3 * bar, 2.5, 3.5 + 3 * bar),
                         bar < litCount ? color : QColor(LightGray));
}

void PaintQuarters(QPainter& painter, int count, const QColor& color) {
    constexpr int Quarter = 90 * 16;
    painter.drawPie(IconBox, Quarter, -Quarter * count);
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(IconBox);
}

void PaintIcon(QPainter& painter, const TIconSet& set, int index) {
    const QColor color(set.Colors[index]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    switch (set.Shape) {
    case Arrow:
        return PaintArrow(painter, index, set.Colors.size());
    case Flag:
        painter.fillRect(QRectF(-5, -Radius, 1.5, 2 * Radius), QColor(Black));
        return painter.drawPolygon(QPolygonF({{-3.5, -Radius}, {Radius, -2}, {-3.5, 2.5}}));
    case Disc:
        return painter.drawEllipse(IconBox);
    case RimmedDisc:
        painter.fillRect(IconBox, QColor(Black));
        return painter.drawEllipse(QPointF(), 5, 5);
    case Sign:
        return PaintSign(painter, index);
    case Symbol:
        return PaintSymbol(painter, index, color);
    case CircledSymbol:
        painter.drawEllipse(IconBox);
        painter.scale(0.65, 0.65);
        return PaintSymbol(painter, index, Qt::white);
    case Bars:
        return PaintBars(painter, 4 - index, color);
    case Quarters:
        return PaintQuarters(painter, 4 - index, color);
    }
}

void PaintDataBar(QPainter& painter, const QRectF& cell, const TXLSCondFmtResult::TDataBar& bar) {
    constexpr QRgb Paper = 0xFFFFFF;
    QRectF box = cell.adjusted(1, 1, -2, -2);
    box.setWidth(std::round(box.width() * bar.Percent));
    if (box.width() > 0)
        painter.fillRect(box,
                         LinearBlend(0, {{0, QColor(bar.Color)}, {1, QColor(BlendColor(bar.Color, Paper, 0.75))}}));
}

} // namespace

void PaintRuleGraphics(QPainter& painter, const QRectF& cell, const TXLSCondFmtResult& rules) {
    if (rules.DataBar)
        PaintDataBar(painter, cell, *rules.DataBar);
    const auto set = rules.Icon ? std::ranges::find(IconSets, rules.Icon->Style, &TIconSet::Type) : std::end(IconSets);
    if (set == std::end(IconSets))
        return;
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(cell.left() + RuleIconWidth / 2.0 + 0.5,
                      std::max(cell.bottom() - RuleIconWidth / 2.0 - 1, cell.center().y()) - 0.5);
    PaintIcon(painter, *set, std::clamp(rules.Icon->Index, 0, int(set->Colors.size()) - 1));
    painter.restore();
}
