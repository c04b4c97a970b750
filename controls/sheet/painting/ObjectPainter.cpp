#include "controls/sheet/painting/ObjectPainter.h"

#include "base/Rounding.h"
#include "controls/sheet/painting/Fills.h"
#include "platform/shapes/ShapeOutlines.h"
#include "spreadsheet/engine/Fonts.h"
#include "spreadsheet/engine/Workbook.h"

#include <QPainter>

namespace {

constexpr QMarginsF TextInsets(9, 4, 9, 4);
constexpr double WidestLine = 200;

QRectF PlaceOf(const TPlacedObject& placed, const TLineStrip& cols, const TLineStrip& rows) {
    const auto& [cells, from, to] = placed.Place;
    const QPointF topLeft = QPoint(cols.EdgeOf(cells.Col1), rows.EdgeOf(cells.Row1)) + from;
    const TXLSDrwAnchor& anchor = placed.Object->Anchor;
    if (anchor.To)
        return {topLeft, QPointF(QPoint(cols.EdgeOf(cells.Col2), rows.EdgeOf(cells.Row2)) + to)};
    const QSizeF size = QSizeF(double(anchor.Width), double(anchor.Height)) * SheetPixelsPerInch / EmuPerInch;
    return {topLeft, size.boundedTo(QSizeF(TSheetAxis::FarAway, TSheetAxis::FarAway))};
}

/// The anchor of an object that stands nearer to upright than to level is that of its turned box.
QRectF UnturnedBox(QSizeF size, double rotation) {
    const double angle = std::abs(std::fmod(rotation, 180));
    return AlignedRect(angle >= 45 && angle < 135 ? size.transposed() : size, {}, Qt::AlignCenter);
}

/// Stands in for a chart, or for a picture that cannot be shown.
void PaintPlaceholder(QPainter& painter, const QRectF& box, bool isChart) {
    const QColor ink(0xC4C9D0);
    painter.setPen(ink);
    painter.setBrush(QColor(0xF8F9FB));
    painter.drawRect(box.translated(-0.5, -0.5));
    const double unit = std::min({box.width(), box.height(), 96.0}) / 16;
    const QPolygonF bars(
        {{-4, 4}, {-4, 0}, {-2, 0}, {-2, 4}, {-1, 4}, {-1, -4}, {1, -4}, {1, 4}, {2, 4}, {2, -2}, {4, -2}, {4, 4}});
    const QPolygonF hills({{-5, 3}, {-1.5, -3}, {1, 1}, {2.5, -0.5}, {5, 3}});
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPolygon(QTransform::fromScale(unit, unit).map(isChart ? bars : hills).translated(box.center()));
}

void PaintArrowHead(QPainter& painter, QPointF tip, QPointF tail, const QPen& pen) {
    QLineF side(tip, tail);
    side.setLength(std::max(4 * pen.widthF(), 8.0));
    side.setAngle(side.angle() + 25);
    QLineF other = side;
    other.setAngle(side.angle() - 50);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.color());
    painter.drawPolygon(QPolygonF({tip, side.p2(), other.p2()}));
}

Qt::PenStyle PenStyle(const QString& dashType) {
    const bool dashes = dashType.contains(u"dash", Qt::CaseInsensitive);
    const bool dots = dashType.contains(u"dot", Qt::CaseInsensitive);
    return dashes && dots ? Qt::DashDotLine : dashes ? Qt::DashLine : dots ? Qt::DotLine : Qt::SolidLine;
}

Qt::Alignment Alignment(TXLSDrwTextAlign align) {
    if (align == xdtaLeft || align == xdtaRight)
        return align == xdtaLeft ? Qt::AlignLeft : Qt::AlignRight;
    return align == xdtaCentre ? Qt::AlignHCenter : Qt::AlignJustify;
}

QPointF BlendCentre(TXLSDrwGradientFillDirection direction) {
    if (direction <= xdgfdCentre)
        return {0.5, 0.5};
    return QPoint(direction == xdgfdTopRight || direction == xdgfdBottomRight, direction >= xdgfdBottomLeft);
}

} // namespace

TObjectPainter::TObjectPainter(const TSheetLayout& layout)
    : FLayout(layout), FPictures(layout.Sheet().Workbook().Manager().Images) {}

void TObjectPainter::Paint(QPainter& painter, const TLineStrip& cols, const TLineStrip& rows) {
    for (const TPlacedObject& placed : FLayout.Objects()) {
        if (!placed.Place.Cells.Overlaps(PaneArea(cols, rows)))
            continue;
        // An object goes out of sight with the rows or columns that it lies on.
        const QRectF place = PlaceOf(placed, cols, rows);
        if (place.isEmpty() && !IsLineShape(placed.Object->ShapeType))
            continue;
        painter.save();
        painter.setClipRect(PaneRect(cols, rows));
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        PaintObject(painter, *placed.Object, place);
        painter.restore();
    }
}

void TObjectPainter::PaintObject(QPainter& painter, const TXLSDrawingObject& object, const QRectF& place) {
    if (object.Kind == TXLSDrawingKind::Chart)
        return PaintPlaceholder(painter, place, true);
    const double scale = painter.deviceTransform().m11();
    const QRectF box = UnturnedBox(place.size(), object.Rotation);
    painter.translate(place.center());
    painter.rotate(object.Rotation);
    painter.save();
    painter.scale(object.FlipH ? -1 : 1, object.FlipV ? -1 : 1);
    if (object.Fill.FillType == xdftPicture) {
        painter.save();
        painter.setClipPath(ShapeOutline(object.ShapeType, box), Qt::IntersectClip);
        PaintPicture(painter, object.Fill.Picture, box, scale);
        painter.restore();
    } else {
        painter.fillPath(ShapeOutline(object.ShapeType, box), Brush(object.Fill));
    }
    if (object.Line)
        PaintLine(painter, object, box.translated(-0.5, -0.5));
    painter.restore();
    PaintText(painter, object.Body, box.marginsRemoved(TextInsets));
}

void TObjectPainter::PaintPicture(QPainter& painter, const TXLSDrwFillPicture& picture, const QRectF& box,
                                  double scale) {
    constexpr double SmallestShare = 0.01;
    const TXLSDrwInsets& crop = picture.Crop;
    const QSizeF size(box.width() / std::max(1 - crop.Left - crop.Right, SmallestShare),
                      box.height() / std::max(1 - crop.Top - crop.Bottom, SmallestShare));
    const QImage image = FPictures.Get(picture.Image, {Round(size.width() * scale), Round(size.height() * scale)});
    if (image.isNull())
        return PaintPlaceholder(painter, box.adjusted(1, 1, 0, 0), false);
    painter.setOpacity(1 - picture.Transparency);
    painter.drawImage(QRectF(box.topLeft() - QPointF(crop.Left * size.width(), crop.Top * size.height()), size), image);
}

void TObjectPainter::PaintLine(QPainter& painter, const TXLSDrawingObject& object, const QRectF& box) const {
    const TXLSDrwLineStyle& line = *object.Line;
    const double width = std::clamp(line.Width * SheetPixelsPerInch / PointsPerInch, 1.0, WidestLine);
    const QPen pen(Color(line.Color), width, PenStyle(line.DashType), Qt::FlatCap,
                   line.JoinType == xdljtRound ? Qt::RoundJoin : Qt::MiterJoin);
    painter.strokePath(ShapeOutline(object.ShapeType, box), pen);
    if (IsLineShape(object.ShapeType) && line.BeginArrow)
        PaintArrowHead(painter, box.topLeft(), box.bottomRight(), pen);
    if (IsLineShape(object.ShapeType) && line.EndArrow)
        PaintArrowHead(painter, box.bottomRight(), box.topLeft(), pen);
}

void TObjectPainter::PaintText(QPainter& painter, const TXLSDrwTextBody& body, const QRectF& box) const {
    std::vector<TTextBlock> blocks;
    double height = 0;
    for (const TXLSDrwTextPara& paragraph : body.Paras) {
        TStyledText text;
        for (const TXLSDrwTextRun& run : paragraph.Runs)
            text.Append(run.Text, CharFormat(run.Font));
        const QFont font = CharFormat(paragraph.Runs.empty() ? body.DefaultFont : paragraph.Runs.front().Font).font();
        blocks.emplace_back(text, font, body.Wrap ? std::optional(box.width()) : std::nullopt,
                            Alignment(paragraph.Align));
        height += blocks.back().Size().height();
        if (height > box.height() + TextInsets.bottom())
            break;
    }
    const double spare = box.height() - height;
    double top = box.top() + (body.Anchor == xdtanTop ? 0 : body.Anchor == xdtanCentre ? spare / 2 : spare);
    if (body.Wrap)
        painter.setClipRect(box.marginsAdded(TextInsets), Qt::IntersectClip);
    for (size_t index = 0; index < blocks.size(); ++index) {
        const QRectF place = AlignedRect(blocks[index].Size(), box, Alignment(body.Paras[index].Align));
        blocks[index].Paint(painter, {place.left(), top});
        top += place.height();
    }
}

QColor TObjectPainter::Color(const TXLSDrwColor& color) const {
    QColor result = FLayout.Looks().Color(color.Color);
    result.setAlpha(std::clamp(Round(255 * (1 - color.Transparency)), 0, 255));
    return result;
}

QBrush TObjectPainter::Brush(const TXLSDrwFill& fill) const {
    if (fill.FillType == xdftSolid)
        return Color(fill.Color);
    if (fill.FillType != xdftGradient || fill.Gradient.Stops.empty())
        return Qt::NoBrush;
    QGradientStops stops;
    for (const TXLSDrwFillGradientStop& stop : fill.Gradient.Stops)
        stops.append({stop.StopPosition, Color(stop.Color)});
    return fill.Gradient.GradientType == xdgftLinear ? LinearBlend(fill.Gradient.Angle, stops)
                                                     : RadialBlend(BlendCentre(fill.Gradient.Direction), stops);
}

QTextCharFormat TObjectPainter::CharFormat(const TXLSDrwTextFont& font) const {
    const TXc12Font& standard = FLayout.Sheet().Workbook().Font();
    TXc12Font full{.Name = font.Name.isEmpty() ? standard.Name : font.Name,
                   .Underline = font.Underline ? xulSingle : xulNone,
                   .Color = font.Color,
                   .Size = font.Size > 0 ? font.Size : standard.Size};
    full.Style.Set(xfsBold, font.Bold);
    full.Style.Set(xfsItalic, font.Italic);
    full.Style.Set(xfsStrikeOut, font.StrikeOut);
    return FLayout.Looks().CharFormat(full);
}
