#include "image/codecs/wmf/EmfPlayer.h"

#include "base/SymbolFonts.h"

namespace EmfPlay {

using namespace EmfRecord;

void TEmfPlayer::Play(uint32_t type, TByteReader in) {
    try {
        if (type == Comment)
            return PlayComment(in);
        // Where EMF+ records draw the picture, these records draw only what they leave to them.
        const bool draws = FPlus.LetsOthersDraw();
        if (FIsInPath && PlayFigure(type, in))
            return;
        PlayState(type, in);
        PlayObject(type, in);
        if (draws) {
            PlayShape(type, in);
            PlayContent(type, in);
        }
        PlayPath(type, in, draws);
    } catch (const EFormatError&) {
        // As on Windows, a faulty record costs only itself.
    }
    if (FImagePixels > MaxImagePixels)
        throw EFormatError("The metafile is too complex.");
}

QString TEmfPlayer::DecodeString(TBytes bytes, bool isWide) const {
    const TWmfFont& font = FState.Font;
    if (!isWide)
        return font.Decode(bytes);
    QString text;
    for (TByteReader in(bytes); in.Remaining() >= 2;)
        text += QChar(in.U16());
    return IsSymbolFont(font.Face) ? SymbolsToUnicode(text, font.Face) : text;
}

bool TEmfPlayer::Figures(uint32_t type, TByteReader& in, TFigures& out, bool& isClosed) {
    const bool isShort = type >= PolyBezier16 && type <= PolyDraw16;
    isClosed = false;
    switch (type) {
    case Polygon:
    case Polygon16:
    case Polyline:
    case Polyline16:
    case PolylineTo:
    case PolylineTo16:
    case PolyBezier:
    case PolyBezier16:
    case PolyBezierTo:
    case PolyBezierTo16: {
        in.Skip(16);
        const uint32_t count = in.U32();
        if (count > MaxPoints)
            return false;
        const QList<QPointF> points = Points(in, count, isShort);
        if (points.isEmpty())
            return false;
        const bool continues =
            type == PolylineTo || type == PolylineTo16 || type == PolyBezierTo || type == PolyBezierTo16;
        const bool isCurve =
            type == PolyBezier || type == PolyBezier16 || type == PolyBezierTo || type == PolyBezierTo16;
        qsizetype i = 0;
        if (continues)
            StartAtPosition(out);
        else
            out.Move(Map(points[i++]));
        if (isCurve) {
            for (; i + 2 < points.size(); i += 3)
                out.Curve(Map(points[i]), Map(points[i + 1]), Map(points[i + 2]));
        } else {
            for (; i < points.size(); ++i)
                out.Line(Map(points[i]));
        }
        isClosed = type == Polygon || type == Polygon16;
        if (isClosed)
            out.Close();
        if (continues)
            FState.Position = points.last();
        return true;
    }
    case PolyPolyline:
    case PolyPolyline16:
    case PolyPolygon:
    case PolyPolygon16: {
        in.Skip(16);
        const uint32_t figures = in.U32();
        const uint32_t total = in.U32();
        if (figures > MaxPoints || total > MaxPoints)
            return false;
        in.Require(figures, 4);
        std::vector<uint32_t> counts(figures);
        for (uint32_t& count : counts)
            count = in.U32();
        const QList<QPointF> points = Points(in, total, isShort);
        isClosed = type == PolyPolygon || type == PolyPolygon16;
        qsizetype at = 0;
        for (const uint32_t count : counts) {
            for (uint32_t i = 0; i < count && at < points.size(); ++i, ++at)
                i == 0 ? out.Move(Map(points[at])) : out.Line(Map(points[at]));
            if (isClosed)
                out.Close();
        }
        return true;
    }
    case PolyDraw:
    case PolyDraw16: {
        in.Skip(16);
        const uint32_t count = in.U32();
        if (count > MaxPoints)
            return false;
        const QList<QPointF> points = Points(in, count, isShort);
        const TBytes kinds = in.Bytes(count);
        enum { CloseFlag = 1, LineKind = 2, CurveKind = 4, MoveKind = 6 };
        StartAtPosition(out);
        for (qsizetype i = 0; i < points.size(); ++i) {
            const uint8_t kind = kinds[size_t(i)];
            if ((kind & ~CloseFlag) == MoveKind) {
                out.Move(Map(points[i]));
            } else if ((kind & ~CloseFlag) == CurveKind && i + 2 < points.size()) {
                out.Curve(Map(points[i]), Map(points[i + 1]), Map(points[i + 2]));
                i += 2;
            } else {
                out.Line(Map(points[i]));
            }
            if (kind & CloseFlag)
                out.Close();
        }
        if (!points.isEmpty())
            FState.Position = points.last();
        return true;
    }
    case LineTo: {
        const QPointF end = Point(in, false);
        StartAtPosition(out);
        out.Line(Map(end));
        FState.Position = end;
        return true;
    }
    case Rectangle:
    case Ellipse:
    case RoundRect: {
        const QRectF box = Box(in).normalized();
        QPainterPath path;
        if (type == Rectangle) {
            path.addRect(box);
        } else if (type == Ellipse) {
            path.addEllipse(box);
        } else {
            const QPointF corner = Point(in, false);
            path.addRoundedRect(box, std::abs(corner.x()) / 2, std::abs(corner.y()) / 2, Qt::AbsoluteSize);
        }
        out.Add(path, *FState.Mapping, false);
        out.Close();
        isClosed = true;
        return true;
    }
    case Arc:
    case ArcTo:
    case Chord:
    case Pie: {
        const QRectF box = Box(in).normalized();
        const QPointF start = Point(in, false);
        const QPointF end = Point(in, false);
        const QPainterPath arc = ArcPath(box, start, end, type == Pie);
        if (type == ArcTo)
            StartAtPosition(out);
        out.Add(arc, *FState.Mapping, type == ArcTo);
        isClosed = type == Chord || type == Pie;
        if (isClosed)
            out.Close();
        if (type == ArcTo)
            FState.Position = arc.currentPosition();
        return true;
    }
    case AngleArc: {
        const QPointF centre = Point(in, false);
        const double radius = in.U32();
        const double from = in.F32();
        const double sweep = in.F32();
        if (!std::isfinite(from) || !std::isfinite(sweep))
            return false;
        const QRectF box(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
        QPainterPath arc;
        arc.arcMoveTo(box, from);
        arc.arcTo(box, from, std::clamp(sweep, -360.0, 360.0));
        StartAtPosition(out);
        out.Add(arc, *FState.Mapping, true);
        FState.Position = arc.currentPosition();
        return true;
    }
    default:
        return false;
    }
}

void TEmfPlayer::StartAtPosition(TFigures& out) {
    if (!out.IsOpen)
        out.Move(Map(FState.Position));
}

QPainterPath TEmfPlayer::ArcPath(const QRectF& box, QPointF start, QPointF end, bool isPie) const {
    const QPointF centre = box.center();
    const auto angle = [&](QPointF p) {
        const QPointF offset = p - centre;
        const double rx = box.width() / 2, ry = box.height() / 2;
        return std::atan2(-offset.y() * (rx != 0 ? rx : 1), offset.x() * (ry != 0 ? ry : 1)) * 180 / M_PI;
    };
    const double first = angle(start);
    const double last = angle(end);
    // Qt's angles run counter-clockwise as the logical units lie; a mapping that mirrors them turns them round.
    const bool isMirrored = FState.Mapping->determinant() < 0;
    const bool isCounterClockwise = isMirrored == FIsClockwise;
    double sweep = std::fmod((isCounterClockwise ? last - first : first - last) + 720, 360);
    if (sweep == 0)
        sweep = 360;
    // A pie's figure goes from the centre to the arc, and back.
    QPainterPath path;
    if (isPie)
        path.moveTo(centre);
    else
        path.arcMoveTo(box, first);
    path.arcTo(box, first, isCounterClockwise ? sweep : -sweep);
    return path;
}

void TEmfPlayer::PlayShape(uint32_t type, TByteReader& in) {
    TFigures figures;
    bool isClosed = false;
    if (!Figures(type, in, figures, isClosed))
        return;
    FCanvas.DrawPath(figures.Data, isClosed, true);
}

bool TEmfPlayer::PlayFigure(uint32_t type, TByteReader& in) {
    bool isClosed = false;
    if (type == CloseFigure) {
        FFigures.Close();
        return true;
    }
    if (type == TextA || type == TextW)
        return true;
    if (type == MoveTo) {
        FState.Position = Point(in, false);
        FFigures.IsOpen = false;
        return true;
    }
    return Figures(type, in, FFigures, isClosed);
}

void TEmfPlayer::PlayComment(TByteReader& in) {
    // The size of the data, which begins with what kind of comment it is.
    constexpr uint32_t PlusRecords = 0x2B464D45;
    TByteReader data = in.Sub(std::min<uint64_t>(in.U32(), in.Remaining()));
    if (data.Remaining() >= 4 && data.U32() == PlusRecords)
        FPlus.Play(data.Sub(data.Remaining()));
}

void TEmfPlayer::PlayPath(uint32_t type, TByteReader& in, bool draws) {
    switch (type) {
    case BeginPath:
        FFigures = {};
        FIsInPath = true;
        break;
    case EndPath:
        FIsInPath = false;
        break;
    case AbortPath:
        FIsInPath = false;
        FFigures = {};
        break;
    case FillPath:
    case StrokePath:
    case StrokeAndFillPath:
        if (draws)
            FCanvas.DrawPath(FFigures.Data, type != StrokePath, type != FillPath);
        FFigures = {};
        break;
    case SelectClipPath:
        Clip(RegionOf(FFigures.Pixels), in.U32());
        FFigures = {};
        break;
    default:
        break;
    }
}

QString TEmfPlayer::PathOf(const QRegion& region) {
    QString data;
    for (const QRect& rect : region)
        data += QStringLiteral("M%1 %2h%3v%4h%5Z")
                    .arg(rect.x())
                    .arg(rect.y())
                    .arg(rect.width())
                    .arg(rect.height())
                    .arg(-rect.width());
    return data;
}

void TEmfPlayer::PlayContent(uint32_t type, TByteReader& in) {
    switch (type) {
    case TextA:
    case TextW:
    case PolyTextA:
    case PolyTextW: {
        // The bounds, the graphics mode and two scales, then one text or a count of them.
        in.Skip(28);
        const uint32_t count = type == PolyTextA || type == PolyTextW ? in.U32() : 1;
        for (uint32_t i = 0; i < count; ++i)
            PlayText(in, type == TextW || type == PolyTextW);
        return;
    }
    case SetPixel: {
        const QPointF at = Point(in, false);
        FCanvas.FillRectangle({at, QSizeF(1, 1)}, {0, ColorToTRGB(in.U32())});
        return;
    }
    case FillRegion:
    case PaintRegion: {
        in.Skip(16);
        const uint32_t size = in.U32();
        const TWmfBrush brush = FState.Brush;
        if (type == FillRegion) {
            const uint32_t number = in.U32();
            Select(number);
        }
        FCanvas.DrawPath(PathOf(ReadRegion(in.Sub(size))), true, false);
        FState.Brush = brush;
        return;
    }
    case FrameRegion: {
        in.Skip(16);
        const uint32_t size = in.U32();
        const uint32_t number = in.U32();
        const QPointF stroke = Point(in, false);
        const QRegion region = ReadRegion(in.Sub(size));
        // The frame is the part of the region that lies within the stroke's width and height of its edge.
        const QTransform& m = *FState.Mapping;
        const auto pixels = [](double logical, double scale) {
            return int(std::clamp(std::lround(std::abs(logical) * scale), 1L, long(ClipMargin)));
        };
        const int across = pixels(stroke.x(), std::hypot(m.m11(), m.m12()));
        const int down = pixels(stroke.y(), std::hypot(m.m21(), m.m22()));
        QRegion inner = region;
        for (const QPoint by : {QPoint(across, 0), QPoint(-across, 0), QPoint(0, down), QPoint(0, -down)})
            inner &= region.translated(by);
        const TWmfBrush brush = FState.Brush;
        Select(number);
        FCanvas.DrawPath(PathOf(region - inner), true, false);
        FState.Brush = brush;
        return;
    }
    case InvertRegion: {
        in.Skip(16);
        const uint32_t size = in.U32();
        FCanvas.Invert(PathOf(ReadRegion(in.Sub(size))));
        return;
    }
    case GradientFill:
        return PlayGradient(in);
    case PlgBlt:
        return PlayParallelogram(in);
    case BitBlt:
    case StretchBlt:
    case MaskBlt:
    case AlphaBlend:
    case TransparentBlt:
    case StretchDib:
    case SetDibToDevice:
        return PlayTransfer(type, in);
    default:
        return;
    }
}

void TEmfPlayer::PlayText(TByteReader& in, bool isWide) {
    // The reference point, count of characters, string's place, options, rectangle and spacing's place, places
    // counting from the record's start.
    const QPointF reference = Point(in, false);
    const uint32_t count = in.U32();
    const uint32_t stringPlace = in.U32();
    const uint32_t options = in.U32();
    const QRectF box = Box(in);
    const uint32_t spacingPlace = in.U32();
    enum { Opaque = 2, Clipped = 4, WithVerticalSpacing = 0x2000 };
    const bool hasBox = !box.normalized().isEmpty();
    if (options & Opaque && hasBox)
        FCanvas.FillRectangle(box, {0, FState.BackColor});
    const std::optional<QRegion> clip = FState.Clip;
    if (options & Clipped && hasBox)
        Clip(RegionOf(box), And);
    const TByteReader record(in.Data());
    const QString text = DecodeString(record.Slice(stringPlace, uint64_t(count) * (isWide ? 2 : 1)).Rest(), isWide);
    QList<int> advances;
    if (spacingPlace != 0) {
        const uint64_t step = options & WithVerticalSpacing ? 8 : 4;
        TByteReader spacing = record.At(spacingPlace);
        while (uint32_t(advances.size()) < count && spacing.Remaining() >= step) {
            advances.append(spacing.I32());
            spacing.Skip(step - 4);
        }
    }
    FCanvas.DrawText(reference, text, advances);
    FState.Clip = clip;
}

} // namespace EmfPlay
