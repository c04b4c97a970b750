#include "richtext/model/Drawing.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QTransform>
#include <QtMath>
#include <cmath>

namespace {

double Length(QPointF vector) {
    return std::hypot(vector.x(), vector.y());
}

/// The way a path leaves its first point, or reaches its last, as the first or last other point of its elements
/// (a curve's control points among them) gives it; empty where all of them lie at the end.
QPointF EndDirection(const QPainterPath& path, bool atStart) {
    const int count = path.elementCount();
    const QPointF end = atStart ? QPointF(path.elementAt(0)) : QPointF(path.elementAt(count - 1));
    constexpr double Apart = 1e-6;
    for (int step = 1; step < count; ++step) {
        const QPointF other = atStart ? QPointF(path.elementAt(step)) : QPointF(path.elementAt(count - 1 - step));
        if (Length(end - other) > Apart)
            return (end - other) / Length(end - other);
    }
    return {};
}

/// The colour that a gradient's stops give at `at`, between the two stops around it.
QColor GradientColorAt(const std::vector<std::pair<double, QColor>>& stops, double at) {
    if (at <= stops.front().first)
        return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i) {
        const auto& [end, color] = stops[i];
        if (at > end)
            continue;
        const auto& [start, before] = stops[i - 1];
        const double share = end > start ? (at - start) / (end - start) : 1;
        const auto mix = [share](float a, float b) { return a + float(share) * (b - a); };
        return QColor::fromRgbF(mix(before.redF(), color.redF()), mix(before.greenF(), color.greenF()),
                                mix(before.blueF(), color.blueF()), mix(before.alphaF(), color.alphaF()));
    }
    return stops.back().second;
}

/// Fills `path` as the shape is filled: with its colour, or with its gradient over the path's bounds.
void FillShape(QPainter& painter, const QPainterPath& path, const TDrawnShape& shape) {
    const TGradientFill& gradient = shape.Gradient;
    const QRectF bounds = path.boundingRect();
    if (gradient.Stops.size() < 2 || bounds.isEmpty()) {
        painter.fillPath(path, shape.Fill);
        return;
    }
    QGradientStops stops;
    for (const auto& [at, color] : gradient.Stops)
        stops.append({std::clamp(at, 0.0, 1.0), color});
    const QPointF focus(bounds.left() + gradient.Focus.center().x() * bounds.width(),
                        bounds.top() + gradient.Focus.center().y() * bounds.height());
    switch (gradient.Kind) {
    case TGradientFill::TKind::Linear:
        painter.fillPath(path, LinearGradientBrush(gradient, bounds));
        break;
    case TGradientFill::TKind::Circle: {
        double radius = 0;
        for (const QPointF corner : {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()})
            radius = std::max(radius, Length(corner - focus));
        QRadialGradient rings(focus, radius);
        rings.setStops(stops);
        painter.fillPath(path, rings);
        break;
    }
    case TGradientFill::TKind::Rectangle: {
        // Rectangles from the bounds in to the focus, each a little smaller and of the next colour.
        constexpr int Steps = 64;
        const QRectF inner(bounds.left() + gradient.Focus.left() * bounds.width(),
                           bounds.top() + gradient.Focus.top() * bounds.height(),
                           gradient.Focus.width() * bounds.width(), gradient.Focus.height() * bounds.height());
        painter.save();
        painter.setClipPath(path, Qt::IntersectClip);
        for (int step = Steps; step > 0; --step) {
            const double share = double(step) / Steps;
            const QRectF ring(inner.topLeft() + (bounds.topLeft() - inner.topLeft()) * share,
                              inner.bottomRight() + (bounds.bottomRight() - inner.bottomRight()) * share);
            painter.fillRect(ring, GradientColorAt(gradient.Stops, share));
        }
        painter.restore();
        break;
    }
    }
}

/// Whether a path comes back to where it starts: a closed outline takes no heads.
bool IsClosed(const QPainterPath& path) {
    constexpr double Apart = 1e-6;
    return path.elementCount() < 2 ||
           Length(QPointF(path.elementAt(0)) - QPointF(path.elementAt(path.elementCount() - 1))) <= Apart;
}

/// Strokes an open path with `pen` and draws its heads, the path mapped by `toBox`: the heads are sized and turned in
/// the box, so that a drawing stretched more one way than the other, or a line of no height, keeps them whole. The
/// line stops short where a head covers its end.
void StrokeWithEnds(QPainter& painter, const TDrawnShape& shape, QPen pen, const QTransform& toBox) {
    const double across = std::abs(toBox.m11()), down = std::abs(toBox.m22());
    const double scale = across > 0 && down > 0 ? std::sqrt(across * down) : std::max(across, down);
    QPainterPath path = toBox.map(shape.Path);
    const double width = std::max(shape.LineWidth, 0.0) * scale;
    if (!pen.isCosmetic())
        pen.setWidthF(width);
    struct THead {
        QPainterPath Outline;
        bool IsFilled = true;
    };
    std::vector<THead> heads;
    for (const bool atStart : {true, false}) {
        const TLineEnd& end = atStart ? shape.Start : shape.End;
        const QPointF direction = EndDirection(path, atStart);
        if (end.Kind == TLineEnd::TKind::None || direction.isNull())
            continue;
        const int index = atStart ? 0 : path.elementCount() - 1;
        const QPointF tip = path.elementAt(index);
        THead head;
        double shortening = 0;
        // Sized in the drawing's own twips, then as the box is.
        head.Outline = LineEndPath(end, QPointF(), QPointF(1, 0), shape.LineWidth, head.IsFilled, shortening);
        QTransform placed;
        placed.translate(tip.x(), tip.y());
        placed.rotateRadians(std::atan2(direction.y(), direction.x()));
        placed.scale(scale, scale);
        head.Outline = placed.map(head.Outline);
        // Never past the middle of the piece that ends there.
        const int next = atStart ? 1 : index - 1;
        shortening = std::min(shortening * scale, Length(tip - QPointF(path.elementAt(next))) / 2);
        const QPointF stop = tip - direction * shortening;
        path.setElementPositionAt(index, stop.x(), stop.y());
        heads.push_back(std::move(head));
    }
    painter.strokePath(path, pen);
    for (const THead& head : heads) {
        if (head.IsFilled)
            painter.fillPath(head.Outline, pen.color());
        else
            painter.strokePath(head.Outline,
                               QPen(pen.color(), pen.widthF(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }
}

} // namespace

TLineEnd BinaryLineEnd(int kind, int width, int length) {
    const auto size = [](int value) {
        return value == 0 ? TLineEnd::TSize::Small : value == 2 ? TLineEnd::TSize::Large : TLineEnd::TSize::Medium;
    };
    constexpr int Kinds = 6;
    return {kind > 0 && kind < Kinds ? TLineEnd::TKind(kind) : TLineEnd::TKind::None, size(width), size(length)};
}

QPainterPath LineEndPath(const TLineEnd& end, QPointF tip, QPointF direction, double lineWidth, bool& isFilled,
                         double& shortening) {
    using enum TLineEnd::TKind;
    // Heads are two, three or five times as wide and long as the line, and a line thinner than two points
    // takes those of one two points wide.
    constexpr double LeastWidth = 40;
    constexpr double Steps[] = {2, 3, 5};
    const double base = std::max(lineWidth, LeastWidth);
    const double width = base * Steps[int(end.Width)], length = base * Steps[int(end.Length)];
    const double half = width / 2;
    // Drawn pointing along the x axis with the tip at the origin, then turned and moved to the tip.
    QPainterPath outline;
    isFilled = true;
    shortening = 0;
    switch (end.Kind) {
    case None:
        return {};
    case Triangle:
        outline.addPolygon(QPolygonF({{0, 0}, {-length, -half}, {-length, half}, {0, 0}}));
        shortening = length / 2;
        break;
    case Stealth:
        outline.addPolygon(QPolygonF({{0, 0}, {-length, -half}, {-length / 2, 0}, {-length, half}, {0, 0}}));
        shortening = length / 2;
        break;
    case Diamond:
        outline.addPolygon(QPolygonF({{length / 2, 0}, {0, -half}, {-length / 2, 0}, {0, half}, {length / 2, 0}}));
        break;
    case Oval:
        outline.addEllipse(QPointF(), length / 2, half);
        break;
    case Open:
        outline.moveTo(-length, -half);
        outline.lineTo(0, 0);
        outline.lineTo(-length, half);
        isFilled = false;
        // The miter of the open head's point stands beyond the tip; the line stops short by as much.
        shortening = lineWidth / 2;
        break;
    }
    QTransform placed;
    placed.translate(tip.x(), tip.y());
    placed.rotateRadians(std::atan2(direction.y(), direction.x()));
    return placed.map(outline);
}

bool TShapeDrawing::HasLineEnds() const {
    return std::ranges::any_of(Shapes, [](const TDrawnShape& shape) {
        return shape.Line.isValid() &&
               (shape.Start.Kind != TLineEnd::TKind::None || shape.End.Kind != TLineEnd::TKind::None);
    });
}

QBrush LinearGradientBrush(const TGradientFill& gradient, const QRectF& bounds) {
    QGradientStops stops;
    for (const auto& [at, color] : gradient.Stops)
        stops.append({std::clamp(at, 0.0, 1.0), color});
    // From the corner that the way leaves to the one that it reaches: each corner takes an end colour.
    const QSizeF size = gradient.IsScaled ? QSizeF(1, 1) : bounds.size();
    const QPointF way(std::cos(qDegreesToRadians(gradient.Degrees)), std::sin(qDegreesToRadians(gradient.Degrees)));
    const double half = (size.width() * std::abs(way.x()) + size.height() * std::abs(way.y())) / 2;
    const QPointF middle(size.width() / 2, size.height() / 2);
    QLinearGradient line(middle - way * half, middle + way * half);
    line.setStops(stops);
    QBrush brush(line);
    brush.setTransform(gradient.IsScaled
                           ? QTransform(bounds.width(), 0, 0, bounds.height(), bounds.left(), bounds.top())
                           : QTransform::fromTranslate(bounds.left(), bounds.top()));
    return brush;
}

TGradientFill OfficeLinearGradient(std::vector<std::pair<double, QColor>> stops, double angle, double focus) {
    TGradientFill gradient;
    std::erase_if(stops, [](const auto& stop) { return !std::isfinite(stop.first) || !stop.second.isValid(); });
    for (auto& stop : stops)
        stop.first = std::clamp(stop.first, 0.0, 1.0);
    std::ranges::stable_sort(stops, {}, &std::pair<double, QColor>::first);
    if (stops.size() < 2 || !std::isfinite(angle) || !std::isfinite(focus))
        return gradient;
    angle = std::fmod(angle, 360.0);
    if (angle < 0)
        angle += 360;
    const bool isTurned = angle >= 180;
    if (std::abs(focus) >= 25 && std::abs(focus) <= 75) {
        // Out from the middle: the stops run to it and back.
        if ((focus > 0) == isTurned)
            for (auto& stop : stops)
                stop.first = 1 - stop.first;
        std::ranges::stable_sort(stops, {}, &std::pair<double, QColor>::first);
        for (const auto& [at, color] : stops)
            gradient.Stops.emplace_back(at / 2, color);
        for (auto stop = stops.rbegin(); stop != stops.rend(); ++stop)
            gradient.Stops.emplace_back(1 - stop->first / 2, stop->second);
    } else {
        gradient.Stops = std::move(stops);
        if ((std::abs(focus) > 75) != isTurned)
            angle += 180;
    }
    // Counted clockwise from the way to the right.
    gradient.Degrees = std::fmod(630 - angle, 360.0);
    return gradient;
}

TDrawnShape TextShape(const QString& text, const QString& font, QColor color, QSizeF size) {
    // WordArt is a few words; more, from a damaged file, would only take long to measure.
    constexpr qsizetype MostCharacters = 1000;
    TDrawnShape shape;
    shape.Path.addRect(QRectF(QPointF(), size));
    shape.Fill = color;
    shape.Text = text.left(MostCharacters);
    shape.Font = font.left(MostCharacters);
    return shape;
}

namespace {

constexpr int DrawnPixels = 200;

QFont FontOf(const TDrawnShape& shape) {
    QFont font(shape.Font);
    font.setPixelSize(DrawnPixels);
    font.setBold(shape.Bold);
    font.setItalic(shape.Italic);
    return font;
}

} // namespace

TTextArtFrame TextArtFrame(const TDrawnShape& shape) {
    if (shape.Path.elementCount() < 4)
        return {};
    const QPointF corner = shape.Path.elementAt(0), across = QPointF(shape.Path.elementAt(1)) - corner,
                  down = QPointF(shape.Path.elementAt(3)) - corner;
    const double degrees = qRadiansToDegrees(std::atan2(across.y(), across.x()));
    return {{std::hypot(across.x(), across.y()), std::hypot(down.x(), down.y())},
            corner + (across + down) / 2,
            std::fmod(degrees + 360, 360)};
}

QRectF TextArtRect(const TDrawnShape& shape, QSizeF drawn, QSizeF box) {
    const TTextArtFrame frame = TextArtFrame(shape);
    const double across = box.width() / std::max(drawn.width(), 1.0),
                 down = box.height() / std::max(drawn.height(), 1.0);
    const QSizeF size(frame.Size.width() * across, frame.Size.height() * down);
    return {QPointF(frame.Middle.x() * across - size.width() / 2, frame.Middle.y() * down - size.height() / 2), size};
}

QPoint GrowToTextArt(TShapeDrawing& drawing) {
    if (drawing.Shapes.size() != 1 || drawing.Shapes[0].Text.isEmpty())
        return {};
    const QRectF bounds = drawing.Shapes[0].Path.boundingRect() | QRectF(QPointF(), drawing.Size);
    const QPoint shift = bounds.topLeft().toPoint();
    drawing.Shapes[0].Path.translate(-shift);
    drawing.Size = QSizeF(bounds.size().toSize());
    return shift;
}

const TDrawnShape* TextArtOf(const TShapeDrawing* drawing) {
    return drawing && drawing->Shapes.size() == 1 && !drawing->Shapes[0].Text.isEmpty() ? &drawing->Shapes[0] : nullptr;
}

void FitTextFrame(TDrawnShape& shape, QSizeF bounds) {
    const QRectF own = QFontMetricsF(FontOf(shape)).tightBoundingRect(shape.Text);
    if (own.isEmpty() || bounds.isEmpty())
        return;
    const double aspect = own.width() / own.height();
    const double height = std::min(bounds.width() / aspect, bounds.height());
    const QSizeF frame(aspect * height, height);
    shape.Path = QPainterPath();
    shape.Path.addRect(QRectF(QPointF(bounds.width() - frame.width(), bounds.height() - frame.height()) / 2, frame));
}

constexpr const char* TextWarpNames[] = {"textPlain",          "textStop",
                                         "textTriangle",       "textTriangleInverted",
                                         "textChevron",        "textChevronInverted",
                                         "textRingInside",     "textRingOutside",
                                         "textArchUp",         "textArchDown",
                                         "textCircle",         "textButton",
                                         "textArchUpPour",     "textArchDownPour",
                                         "textCirclePour",     "textButtonPour",
                                         "textCurveUp",        "textCurveDown",
                                         "textCascadeUp",      "textCascadeDown",
                                         "textWave1",          "textWave2",
                                         "textDoubleWave1",    "textWave4",
                                         "textInflate",        "textDeflate",
                                         "textInflateBottom",  "textDeflateBottom",
                                         "textInflateTop",     "textDeflateTop",
                                         "textDeflateInflate", "textDeflateInflateDeflate",
                                         "textFadeRight",      "textFadeLeft",
                                         "textFadeUp",         "textFadeDown",
                                         "textSlantUp",        "textSlantDown",
                                         "textCanUp",          "textCanDown"};
static_assert(std::size(TextWarpNames) == size_t(TTextWarp::CanDown) + 1);

const char* TextWarpName(TTextWarp warp) {
    return TextWarpNames[size_t(warp)];
}

std::optional<TTextWarp> TextWarpNamed(std::string_view name) {
    for (size_t i = 0; i < std::size(TextWarpNames); ++i)
        if (name == TextWarpNames[i])
            return TTextWarp(i);
    return std::nullopt;
}

std::optional<TTextWarp> TextWarpOfShapeType(int type) {
    if (type < PlainTextShapeType || type > PlainTextShapeType + int(TTextWarp::CanDown))
        return std::nullopt;
    return TTextWarp(type - PlainTextShapeType);
}

namespace {

/// Where a point of the text, `across` and `down` its bounds as shares from 0 to 1, lies in the frame of a warp, in
/// the same shares. The text runs between a top and a bottom edge that the warp bends, or along an arch; a warp not
/// drawn here stretches it.
QPointF Warped(TTextWarp warp, double across, double down) {
    using enum TTextWarp;
    const double bulge = 4 * across * (1 - across);   // 0 at the ends, 1 in the middle.
    const double peak = 1 - std::abs(2 * across - 1); // The same, straight.
    const double wave = std::sin(2 * M_PI * across);
    const double waves = std::sin(4 * M_PI * across);
    // The text between edges at `top` and `bottom`.
    const auto between = [&](double top, double bottom) { return QPointF(across, top + down * (bottom - top)); };
    // The text along the upper or the lower half of the ellipse that fills the frame, a band of a third of its
    // radius, the tops of the letters outward above and their feet outward below.
    const auto arch = [&](bool isUpper) {
        constexpr double Band = 1.0 / 3;
        const double angle = isUpper ? M_PI * (1 - across) : M_PI * (1 + across);
        const double radius = isUpper ? 1 - Band * down : 1 - Band * (1 - down);
        return QPointF(0.5 + 0.5 * radius * std::cos(angle), 0.5 - 0.5 * radius * std::sin(angle));
    };
    switch (warp) {
    case Triangle:
        return between(0.5 * (1 - peak), 1);
    case TriangleInverted:
        return between(0, 1 - 0.5 * (1 - peak));
    case Chevron:
        return between(0.25 * (1 - peak), 1 - 0.25 * peak);
    case ChevronInverted:
        return between(0.25 * peak, 1 - 0.25 * (1 - peak));
    case ArchUp:
    case ArchUpPour:
        return arch(true);
    case ArchDown:
    case ArchDownPour:
        return arch(false);
    case CurveUp:
        return between(0.3 * (1 - std::sin(M_PI / 2 * across)), 1 - 0.3 * std::sin(M_PI / 2 * across));
    case CurveDown:
        return between(0.3 * std::sin(M_PI / 2 * across), 1 - 0.3 * (1 - std::sin(M_PI / 2 * across)));
    case Wave1:
        return between(0.125 - 0.125 * wave, 0.875 - 0.125 * wave);
    case Wave2:
        return between(0.125 + 0.125 * wave, 0.875 + 0.125 * wave);
    case DoubleWave1:
        return between(0.0625 - 0.0625 * waves, 0.9375 - 0.0625 * waves);
    case Wave4:
        return between(0.0625 + 0.0625 * waves, 0.9375 + 0.0625 * waves);
    case Inflate:
        return between(0.2 * (1 - bulge), 1 - 0.2 * (1 - bulge));
    case Deflate:
        return between(0.2 * bulge, 1 - 0.2 * bulge);
    case InflateBottom:
        return between(0, 1 - 0.3 * (1 - bulge));
    case DeflateBottom:
        return between(0, 1 - 0.3 * bulge);
    case InflateTop:
        return between(0.3 * (1 - bulge), 1);
    case DeflateTop:
        return between(0.3 * bulge, 1);
    case FadeRight:
        return between(0.25 * across, 1 - 0.25 * across);
    case FadeLeft:
        return between(0.25 * (1 - across), 1 - 0.25 * (1 - across));
    case FadeUp:
        return {0.5 + (across - 0.5) * (1 - 0.5 * (1 - down)), down};
    case FadeDown:
        return {0.5 + (across - 0.5) * (1 - 0.5 * down), down};
    case SlantUp:
        return between(0.3 * (1 - across), 1 - 0.3 * across);
    case SlantDown:
        return between(0.3 * across, 1 - 0.3 * (1 - across));
    case CanUp:
        return between(0.2 * (1 - bulge), 1 - 0.2 * bulge);
    case CanDown:
        return between(0.2 * bulge, 1 - 0.2 * (1 - bulge));
    default:
        return {across, down};
    }
}

/// The outlines of the letters of warped text, in shares of its frame.
QPainterPath WarpedText(const TDrawnShape& shape, const QFont& font) {
    QPainterPath letters;
    letters.addText(QPointF(), font, shape.Text);
    const QRectF bounds = letters.boundingRect();
    QPainterPath warped;
    warped.setFillRule(Qt::WindingFill);
    if (bounds.isEmpty())
        return warped;
    // Flattened finely enough that the bends stay smooth: the letters are a few hundred pixels high.
    for (const QPolygonF& outline : letters.toSubpathPolygons()) {
        QPolygonF bent;
        for (qsizetype i = 0; i < outline.size(); ++i) {
            const QPointF from = outline[i];
            const QPointF to = outline[(i + 1) % outline.size()];
            constexpr double Step = 4;
            const int steps = std::clamp(int(QLineF(from, to).length() / Step), 1, 64);
            for (int step = 0; step < steps; ++step) {
                const QPointF at = from + (to - from) * (double(step) / steps);
                bent << Warped(shape.Warp, (at.x() - bounds.left()) / bounds.width(),
                               (at.y() - bounds.top()) / bounds.height());
            }
        }
        warped.addPolygon(bent);
        warped.closeSubpath();
    }
    return warped;
}

/// Stretches the shape's text from its own bounds to the frame that the path's first four points give, so that it
/// stays text in print; warped text is drawn as the outlines of its letters, bent to the frame.
void PaintText(QPainter& painter, const TDrawnShape& shape) {
    if (shape.Path.elementCount() < 4 || !shape.Fill.isValid())
        return;
    const QFont font = FontOf(shape);
    const QPointF corner = shape.Path.elementAt(0);
    const QPointF across = QPointF(shape.Path.elementAt(1)) - corner, down = QPointF(shape.Path.elementAt(3)) - corner;
    const QTransform frame(across.x(), across.y(), down.x(), down.y(), corner.x(), corner.y());
    if (shape.Warp != TTextWarp::Plain) {
        painter.save();
        painter.setTransform(frame, true);
        painter.fillPath(WarpedText(shape, font), shape.Fill);
        painter.restore();
        return;
    }
    const QRectF bounds = QFontMetricsF(font).tightBoundingRect(shape.Text);
    // An affine stretch, which keeps the text text in print, where a projective one would make it outlines.
    if (bounds.isEmpty())
        return;
    const QTransform stretch = QTransform::fromTranslate(-bounds.left(), -bounds.top()) *
                               QTransform::fromScale(1 / bounds.width(), 1 / bounds.height()) * frame;
    painter.save();
    painter.setTransform(stretch, true);
    painter.setFont(font);
    painter.setPen(shape.Fill);
    painter.drawText(QPointF(), shape.Text);
    painter.restore();
}

} // namespace

void TShapeDrawing::Paint(QPainter& painter, const QRectF& box) const {
    // A box of no height still shows a line across it.
    if (Size.isEmpty() || box.width() < 0 || box.height() < 0 || box.size().isNull())
        return;
    // A line is never thinner than a device pixel, as in print.
    constexpr double LeastWidth = 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    const QTransform toBox = QTransform::fromScale(box.width() / Size.width(), box.height() / Size.height());
    for (const TDrawnShape& shape : Shapes) {
        const bool hasHeads = (shape.Start.Kind != TLineEnd::TKind::None || shape.End.Kind != TLineEnd::TKind::None) &&
                              !IsClosed(shape.Path);
        if (hasHeads && shape.Line.isValid() && shape.Dash != Qt::NoPen) {
            if (shape.Fill.isValid())
                FillShape(painter, toBox.map(shape.Path), shape);
            QPen pen(shape.Line, 1, shape.Dash, Qt::FlatCap, Qt::MiterJoin);
            pen.setCosmetic(shape.LineWidth <= 0);
            StrokeWithEnds(painter, shape, pen, toBox);
            continue;
        }
        if (box.isEmpty())
            continue;
        painter.save();
        painter.setTransform(toBox, true);
        if (!shape.Text.isEmpty()) {
            PaintText(painter, shape);
            painter.restore();
            continue;
        }
        if (shape.Fill.isValid())
            FillShape(painter, shape.Path, shape);
        if (shape.Line.isValid() && shape.Dash != Qt::NoPen) {
            QPen pen(shape.Line, std::max(shape.LineWidth, LeastWidth), shape.Dash, Qt::FlatCap, Qt::MiterJoin);
            pen.setCosmetic(shape.LineWidth <= 0);
            painter.strokePath(shape.Path, pen);
        }
        painter.restore();
    }
    painter.restore();
}

TShapeDrawing OneShapeDrawing(TDrawnShape shape, QSizeF size, double degrees, bool flipsAcross, bool flipsDown) {
    QTransform transform;
    transform.translate(size.width() / 2, size.height() / 2);
    transform.rotate(degrees);
    transform.scale(flipsAcross ? -1 : 1, flipsDown ? -1 : 1);
    transform.translate(-size.width() / 2, -size.height() / 2);
    shape.Path = transform.map(shape.Path);
    // A gradient turns and mirrors with its shape.
    TGradientFill& gradient = shape.Gradient;
    if (flipsAcross) {
        gradient.Degrees = 180 - gradient.Degrees;
        gradient.Focus.moveLeft(1 - gradient.Focus.right());
    }
    if (flipsDown) {
        gradient.Degrees = -gradient.Degrees;
        gradient.Focus.moveTop(1 - gradient.Focus.bottom());
    }
    gradient.Degrees += degrees;
    TShapeDrawing drawing;
    drawing.Size = size;
    if (shape.Fill.isValid() || shape.Line.isValid())
        drawing.Shapes.push_back(std::move(shape));
    return drawing;
}
