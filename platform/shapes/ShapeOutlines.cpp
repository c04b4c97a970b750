#include "platform/shapes/ShapeOutlines.h"

#include <QTransform>

namespace {

/// A polygon in a square of 100, turned clockwise.
struct TPolygonShape {
    QStringList Names;
    QList<QPointF> Corners;
    int Degrees = 0;
};

const QList<QPointF> Arrow = {{0, 25}, {60, 25}, {60, 0}, {100, 50}, {60, 100}, {60, 75}, {0, 75}};
const QList<QPointF> DoubleArrow = {{0, 50},   {25, 0},   {25, 25}, {75, 25}, {75, 0},
                                    {100, 50}, {75, 100}, {75, 75}, {25, 75}, {25, 100}};

const TPolygonShape Polygons[] = {
    {{"triangle", "flowChartExtract"}, {{50, 0}, {100, 100}, {0, 100}}},
    {{"rtTriangle"}, {{0, 0}, {100, 100}, {0, 100}}},
    {{"diamond", "flowChartDecision"}, {{50, 0}, {100, 50}, {50, 100}, {0, 50}}},
    {{"parallelogram", "flowChartInputOutput"}, {{20, 0}, {100, 0}, {80, 100}, {0, 100}}},
    {{"trapezoid"}, {{20, 0}, {80, 0}, {100, 100}, {0, 100}}},
    {{"pentagon"}, {{50, 0}, {100, 38}, {81, 100}, {19, 100}, {0, 38}}},
    {{"hexagon", "flowChartPreparation"}, {{20, 0}, {80, 0}, {100, 50}, {80, 100}, {20, 100}, {0, 50}}},
    {{"octagon"}, {{29, 0}, {71, 0}, {100, 29}, {100, 71}, {71, 100}, {29, 100}, {0, 71}, {0, 29}}},
    {{"homePlate"}, {{0, 0}, {75, 0}, {100, 50}, {75, 100}, {0, 100}}},
    {{"chevron"}, {{0, 0}, {70, 0}, {100, 50}, {70, 100}, {0, 100}, {30, 50}}},
    {{"star5"}, {{50, 0}, {62, 38}, {100, 38}, {69, 62}, {81, 100}, {50, 76}, {19, 100}, {31, 62}, {0, 38}, {38, 38}}},
    {{"rightArrow"}, Arrow},
    {{"downArrow"}, Arrow, 90},
    {{"leftArrow"}, Arrow, 180},
    {{"upArrow"}, Arrow, 270},
    {{"leftRightArrow"}, DoubleArrow},
    {{"upDownArrow"}, DoubleArrow, 90},
};

const QStringList Ellipses = {"ellipse", "flowChartConnector", "wedgeEllipseCallout", "smileyFace", "cloudCallout"};
const QStringList RoundedBoxes = {"roundRect", "flowChartAlternateProcess", "wedgeRoundRectCallout"};

QPolygonF Stretch(const TPolygonShape& shape, const QRectF& box) {
    QTransform transform;
    transform.translate(box.center().x(), box.center().y()).scale(box.width() / 100, box.height() / 100);
    return transform.rotate(shape.Degrees).translate(-50, -50).map(QPolygonF(shape.Corners));
}

} // namespace

QPainterPath ShapeOutline(const QString& shapeType, const QRectF& box) {
    const auto polygon =
        std::ranges::find_if(Polygons, [&](const TPolygonShape& shape) { return shape.Names.contains(shapeType); });
    const double radius = std::min(box.width(), box.height()) / 6;
    QPainterPath path;
    if (IsLineShape(shapeType)) {
        path.addPolygon(QPolygonF({box.topLeft(), box.bottomRight()}));
    } else if (polygon != std::end(Polygons)) {
        path.addPolygon(Stretch(*polygon, box));
        path.closeSubpath();
    } else if (Ellipses.contains(shapeType)) {
        path.addEllipse(box);
    } else if (RoundedBoxes.contains(shapeType)) {
        path.addRoundedRect(box, radius, radius);
    } else {
        path.addRect(box);
    }
    return path;
}

bool IsLineShape(const QString& shapeType) {
    return shapeType == u"line" || shapeType.startsWith(u"straightConnector");
}

QString PresetOfShapeType(int shapeType) {
    constexpr std::pair<int, const char*> Types[] = {{1, "rect"},
                                                     {2, "roundRect"},
                                                     {3, "ellipse"},
                                                     {4, "diamond"},
                                                     {5, "triangle"},
                                                     {6, "rtTriangle"},
                                                     {7, "parallelogram"},
                                                     {8, "trapezoid"},
                                                     {9, "hexagon"},
                                                     {10, "octagon"},
                                                     {12, "star5"},
                                                     {13, "rightArrow"},
                                                     {15, "homePlate"},
                                                     {20, "line"},
                                                     {32, "straightConnector1"},
                                                     {55, "chevron"},
                                                     {56, "pentagon"},
                                                     {66, "leftArrow"},
                                                     {67, "downArrow"},
                                                     {68, "upArrow"},
                                                     {69, "leftRightArrow"},
                                                     {70, "upDownArrow"},
                                                     {109, "flowChartProcess"},
                                                     {110, "flowChartDecision"},
                                                     {176, "flowChartAlternateProcess"},
                                                     {202, "rect"}};
    for (const auto& [type, preset] : Types)
        if (type == shapeType)
            return QString::fromLatin1(preset);
    return {};
}
