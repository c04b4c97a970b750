#include "image/codecs/wmf/EmfPlus.h"

#include "image/codecs/wmf/EmfPlayer.h"

namespace EmfPlay {

namespace {

/// A path in pixels as SVG data; a figure that ends where it began is closed.
QString SvgData(const QPainterPath& path, const QTransform& mapping) {
    TFigures figures;
    figures.Add(path, mapping, false, true);
    return figures.Data;
}

double ScaleOf(const QTransform& m) {
    return std::sqrt(std::abs(m.determinant()));
}

/// The colours of a gradient, each at its place from 0 to 1.
QString StopsOf(const TPlusBrush& brush) {
    QString stops;
    for (const auto& [place, color] : brush.Stops)
        stops += QStringLiteral(R"(<stop offset="%1" stop-color="%2" stop-opacity="%3"/>)")
                     .arg(std::clamp(place, 0.0, 1.0))
                     .arg(SvgColor(color.Rgb))
                     .arg(color.Alpha);
    return stops;
}

} // namespace

void TEmfPlusPlayer::Add(const QString& element) {
    // The canvas's clip is that of the other records; these records have their own.
    const std::optional<QRegion> theirs = std::exchange(FCanvas.State.Clip, FClip);
    FCanvas.Add(element);
    FCanvas.State.Clip = theirs;
}

QString TEmfPlusPlayer::Paint(const TPlusBrush& brush, const char* what) {
    if (brush.Texture) {
        const int id = FCanvas.NewId();
        Add(QStringLiteral(
                R"svg(<pattern id="p%1" patternUnits="userSpaceOnUse" width="%2" height="%3" )svg"
                R"svg(patternTransform="%4"><image width="%2" height="%3" href="data:image/png;base64,%5"/>)svg"
                R"svg(</pattern>)svg")
                .arg(id)
                .arg(brush.Texture->Width())
                .arg(brush.Texture->Height())
                .arg(SvgMatrix(brush.Transform * Mapping()), QString::fromLatin1(Base64Png(*brush.Texture))));
        return QStringLiteral(R"svg( %1="url(#p%2)")svg").arg(what).arg(id);
    }
    if (brush.Ellipse) {
        // A circle of radius 1 about the origin, stretched over the ellipse.
        const int id = FCanvas.NewId();
        const QRectF& e = *brush.Ellipse;
        const QTransform circle = QTransform(e.width() / 2, 0, 0, e.height() / 2, e.center().x(), e.center().y());
        const QPointF focus = circle.inverted().map(brush.Center);
        const bool isWithin = std::hypot(focus.x(), focus.y()) < 1;
        Add(QStringLiteral(
                R"svg(<radialGradient id="g%1" gradientUnits="userSpaceOnUse" cx="0" cy="0" r="1" fx="%2" )svg"
                R"svg(fy="%3" gradientTransform="%4">%5</radialGradient>)svg")
                .arg(id)
                .arg(isWithin ? focus.x() : 0)
                .arg(isWithin ? focus.y() : 0)
                .arg(SvgMatrix(circle * brush.Transform * Mapping()), StopsOf(brush)));
        return QStringLiteral(R"svg( %1="url(#g%2)")svg").arg(what).arg(id);
    }
    if (!brush.Line)
        return QStringLiteral(R"( %1="%2" %1-opacity="%3")")
            .arg(what, SvgColor(brush.Color.Rgb))
            .arg(brush.Color.Alpha);
    const int id = FCanvas.NewId();
    Add(QStringLiteral(R"svg(<linearGradient id="g%1" gradientUnits="userSpaceOnUse" x1="%2" y1="%3" x2="%4" )svg"
                       R"svg(y2="%5" spreadMethod="%6" gradientTransform="%7">%8</linearGradient>)svg")
            .arg(id)
            .arg(brush.Line->x1())
            .arg(brush.Line->y1())
            .arg(brush.Line->x2())
            .arg(brush.Line->y2())
            .arg(brush.Spread)
            .arg(SvgMatrix(brush.Transform * Mapping()), StopsOf(brush)));
    return QStringLiteral(R"svg( %1="url(#g%2)")svg").arg(what).arg(id);
}

bool TEmfPlusPlayer::Fill(const QPainterPath& area, const TPlusBrush& brush) {
    if (!brush.IsDrawable)
        return false;
    const QString data = SvgData(area, Mapping());
    if (data.isEmpty())
        return true;
    Add("<path d=\"" + data + '"' + Paint(brush, "fill") +
        (area.fillRule() == Qt::WindingFill ? R"( fill-rule="nonzero")" : R"( fill-rule="evenodd")") + "/>");
    return true;
}

bool TEmfPlusPlayer::Stroke(const QPainterPath& figures, const TPlusPen* pen) {
    if (!pen || !pen->Brush.IsDrawable)
        return false;
    const QString data = SvgData(figures, Mapping());
    if (data.isEmpty())
        return true;
    // A pen in world units grows with the transforms; one in others is as wide on any page. A width of none is the
    // thinnest line.
    const double width =
        pen->Unit == World ? pen->Width * ScaleOf(Mapping()) : pen->Width * PixelsPer(pen->Unit) * ScaleOf(FDevice);
    const double drawn = width > 0 ? width : 1;
    QString dashes;
    static const std::vector<double> Styles[] = {{}, {3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
    // Dashes of the pen's own are drawn whatever style it names.
    const std::vector<double>& pattern =
        !pen->Dashes.empty() || pen->LineStyle >= std::size(Styles) ? pen->Dashes : Styles[pen->LineStyle];
    for (const double dash : pattern)
        dashes += QString::number(std::max(dash * drawn, 0.1)) + u' ';
    constexpr const char* Caps[] = {"butt", "square", "round"};
    constexpr const char* Joins[] = {"miter", "bevel", "round"};
    Add(QStringLiteral(R"(<path d="%1" fill="none"%2 stroke-width="%3" stroke-dasharray="%4" stroke-linecap="%5" )"
                       R"(stroke-linejoin="%6" stroke-miterlimit="%7"/>)")
            .arg(data, Paint(pen->Brush, "stroke"))
            .arg(drawn)
            .arg(dashes.isEmpty() ? QStringLiteral("none") : dashes.trimmed())
            .arg(pen->Cap < std::size(Caps) ? Caps[pen->Cap] : "butt",
                 pen->Join < std::size(Joins) ? Joins[pen->Join] : "miter")
            .arg(std::clamp(pen->MiterLimit, 1.0, 100.0)));
    if (pen->StartCap || pen->EndCap)
        DrawCaps(figures, *pen, drawn);
    return true;
}

void TEmfPlusPlayer::DrawCaps(const QPainterPath& figures, const TPlusPen& pen, double width) {
    QString filled, stroked;
    for (const QPolygonF& line : Mapping().map(figures).toSubpathPolygons()) {
        if (line.size() < 2 || line.isClosed())
            continue;
        const auto draw = [&](const std::optional<TPlusCap>& cap, QPointF end, QPointF before) {
            const QPointF along = end - before;
            const double length = std::hypot(along.x(), along.y());
            if (!cap || length == 0)
                return;
            const QPointF y = along / length * width;
            const QTransform placed(-y.y(), y.x(), y.x(), y.y(), end.x(), end.y());
            (cap->IsFilled ? filled : stroked) += SvgData(cap->Shape, placed);
        };
        draw(pen.StartCap, line.first(), line[1]);
        draw(pen.EndCap, line.last(), line[line.size() - 2]);
    }
    if (!filled.isEmpty())
        Add("<path d=\"" + filled + '"' + Paint(pen.Brush, "fill") + "/>");
    if (!stroked.isEmpty())
        Add(QStringLiteral(R"(<path d="%1" fill="none"%2 stroke-width="%3"/>)")
                .arg(stroked, Paint(pen.Brush, "stroke"))
                .arg(width));
}

} // namespace EmfPlay
