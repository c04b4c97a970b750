#include "image/codecs/wmf/WmfCanvas.h"

#include "base/Limits.h"
#include "base/XmlTokenizer.h"
#include "image/codecs/png/Png.h"

#include <numeric>

namespace {

// [MS-WMF] 2.1.1.23, 2.1.1.4 and 2.1.2.3.
enum TPenStyle {
    NullPen = 5,
    LineMask = 0xF,
    SquareCap = 0x100,
    FlatCap = 0x200,
    BevelJoin = 0x1000,
    MiterJoin = 0x2000
};
enum TBrushStyle { NullBrush = 1, HatchedBrush = 2 };
// [MS-WMF] 2.1.1.3: what a pen or brush does with what lies below it.
enum TMix {
    BlackMix = 1,
    MaskNotPen = 3,
    NotCopyPen = 4,
    NotMix = 6,
    XorPen = 7,
    MaskPen = 9,
    NotXorPen = 10,
    NoMix = 11,
    MergeNotPen = 12,
    MergePen = 15,
    WhiteMix = 16
};
enum TTextAlign { UpdatesPosition = 1, AlignRight = 2, AlignCenter = 6, AlignBottom = 8, AlignBaseline = 24 };

constexpr double Ascent = TWmfFont::Ascent;
constexpr double Descent = TWmfFont::Descent;
constexpr double DefaultFontPixels = 14;

QString Pair(QPointF point) {
    return QStringLiteral("%1 %2").arg(point.x()).arg(point.y());
}

QString Box(const QRectF& rect) {
    return QStringLiteral(R"(x="%1" y="%2" width="%3" height="%4")")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

TRGB Inverted(TRGB color) {
    return {uint8_t(~color.b), uint8_t(~color.g), uint8_t(~color.r)};
}

/// The blend of CSS that does what a mix does, exactly where the colours are black or white.
const char* BlendOf(int mix) {
    switch (mix) {
    case NotMix:
    case XorPen:
    case NotXorPen:
        return "difference";
    case MaskPen:
    case MaskNotPen:
        return "multiply";
    case MergePen:
    case MergeNotPen:
        return "screen";
    default:
        return nullptr;
    }
}

QString Escaped(const QString& text) {
    return QString::fromUtf8(EscapeXml(text));
}

/// The direction, from the middle of an ellipse that is squeezed into a circle, in which a point lies.
double AngleTo(const QRectF& ellipse, QPointF point) {
    const QPointF offset = point - ellipse.center();
    return std::atan2(offset.y() * ellipse.width(), offset.x() * ellipse.height());
}

} // namespace

QString SvgColor(TRGB color) {
    return QString::asprintf("#%02x%02x%02x", color.r, color.g, color.b);
}

QString SvgMatrix(const QTransform& m) {
    return QStringLiteral("matrix(%1 %2 %3 %4 %5 %6)")
        .arg(m.m11())
        .arg(m.m12())
        .arg(m.m21())
        .arg(m.m22())
        .arg(m.dx())
        .arg(m.dy());
}

QByteArray Base64Png(const TIEBitmap& image) {
    TByteWriter png;
    TIOParamsVals params;
    params.PNG_Compression = 1;
    TProgressRec silent;
    PNGSaveStream(png, image, params, silent);
    return png.Data().toBase64();
}

QPointF TWmfCanvas::Scale() const {
    if (const std::optional<QTransform>& m = State.Mapping)
        return {std::hypot(m->m11(), m->m12()), std::hypot(m->m21(), m->m22())};
    return {FSize.width() / State.WindowExtent.width(), FSize.height() / State.WindowExtent.height()};
}

QTransform TWmfCanvas::Mapping() const {
    const QPointF scale = Scale();
    return State.Mapping.value_or(QTransform(scale.x(), 0, 0, scale.y(), -State.WindowOrigin.x() * scale.x(),
                                             -State.WindowOrigin.y() * scale.y()));
}

QPointF TWmfCanvas::ToPixels(QPointF point) const {
    if (State.Mapping)
        return State.Mapping->map(point);
    const QPointF offset = point - State.WindowOrigin;
    return {offset.x() * Scale().x(), offset.y() * Scale().y()};
}

QRectF TWmfCanvas::ToPixels(const QRectF& rect) const {
    return QRectF(ToPixels(rect.topLeft()), ToPixels(rect.bottomRight())).normalized();
}

QRegion TWmfCanvas::Whole() const {
    return QRegion(QRectF({0, 0}, FSize).toAlignedRect());
}

QRegion TWmfCanvas::ToPixelRegion(const QRectF& rect) const {
    return QRegion(ToPixels(rect).toRect());
}

QString TWmfCanvas::Stroke() const {
    constexpr const char* Dashes[] = {"none", "18 6", "3 3", "9 6 3 6", "9 3 3 3 3 3"};
    const int style = State.Pen.Style;
    const size_t line = style & LineMask;
    if (line == NullPen)
        return {};
    return QStringLiteral(
               R"( stroke="%1" stroke-width="%2" stroke-dasharray="%3" stroke-linecap="%4" stroke-linejoin="%5")")
        .arg(SvgColor(Ink(State.Pen.Color)))
        .arg(std::max(std::abs(State.Pen.Width * Scale().x()), 1.0))
        .arg(Dashes[line < std::size(Dashes) ? line : 0],
             style & FlatCap     ? "butt"
             : style & SquareCap ? "square"
                                 : "round",
             style & MiterJoin   ? "miter"
             : style & BevelJoin ? "bevel"
                                 : "round");
}

/// A hatch shows as the tint that it has from a distance, and so does a pattern, whose clear bits take the text
/// colour and set ones the background colour.
QString TWmfCanvas::Fill(const TWmfBrush& brush, bool mixes) const {
    TRGB color = brush.Color;
    if (brush.Style == TWmfBrush::MonochromePattern) {
        const auto mix = [&](uint8_t clear, uint8_t set) {
            return uint8_t(std::lround(clear * (1 - brush.SetShare) + set * brush.SetShare));
        };
        color = {mix(State.TextColor.b, State.BackColor.b), mix(State.TextColor.g, State.BackColor.g),
                 mix(State.TextColor.r, State.BackColor.r)};
    }
    return QStringLiteral(R"( fill="%1" fill-rule="%2"%3)")
        .arg(brush.Style == NullBrush ? "none" : SvgColor(mixes ? Ink(color) : color),
             State.FillsByWinding ? "nonzero" : "evenodd", brush.Style == HatchedBrush ? R"( fill-opacity=".25")" : "");
}

TRGB TWmfCanvas::Ink(TRGB color) const {
    switch (State.RasterOperation) {
    case BlackMix:
        return BlackRGB;
    case WhiteMix:
    case NotMix:
        return WhiteRGB;
    case NotCopyPen:
    case MaskNotPen:
    case NotXorPen:
    case MergeNotPen:
        return Inverted(color);
    default:
        return color;
    }
}

void TWmfCanvas::Add(const QString& element, bool blends) {
    if (State.Clip != FOpenClip) {
        FBody += std::exchange(FIsGroupOpen, false) ? "</g>" : "";
        FOpenClip = State.Clip;
        if (FOpenClip) {
            QString rects;
            for (const QRect& rect : *FOpenClip)
                rects += "<rect " + Box(rect) + "/>";
            FOpenClipId = NewId();
            FBody += QStringLiteral(R"svg(<clipPath id="c%1">%2</clipPath>)svg").arg(FOpenClipId).arg(rects).toLatin1();
        }
    }
    QString clipped = element;
    if (FOpenClip && blends) {
        FBody += std::exchange(FIsGroupOpen, false) ? "</g>" : "";
        clipped.insert(clipped.indexOf(u' '), QStringLiteral(R"svg( clip-path="url(#c%1)")svg").arg(FOpenClipId));
    } else if (FOpenClip && !FIsGroupOpen) {
        FBody += QStringLiteral(R"svg(<g clip-path="url(#c%1)">)svg").arg(FOpenClipId).toLatin1();
        FIsGroupOpen = true;
    }
    FBody += clipped.toUtf8() + '\n';
    if (FBody.size() > Limits::MaxInflatedSize / 4)
        throw EError("The metafile is too complex.");
}

/// A shape drawn with the pen and brush mixes them with what lies below as the device context says.
void TWmfCanvas::AddShape(QString element) {
    if (State.RasterOperation == NoMix)
        return;
    const char* blend = BlendOf(State.RasterOperation);
    if (blend)
        element.insert(element.lastIndexOf(u'/'), QStringLiteral(R"( style="mix-blend-mode:%1")").arg(blend));
    Add(element, blend != nullptr);
}

void TWmfCanvas::DrawPolygons(const QList<QList<QPointF>>& polygons, bool isClosed) {
    QString path;
    for (const QList<QPointF>& points : polygons) {
        for (const QPointF& point : points)
            path += (&point == points.data() ? u'M' : u'L') + Pair(ToPixels(point));
        path += isClosed && !points.empty() ? "Z" : "";
    }
    AddShape("<path d=\"" + path + '"' + Fill(isClosed ? State.Brush : TWmfBrush{NullBrush}) + Stroke() + "/>");
}

void TWmfCanvas::DrawPath(const QString& data, bool isFilled, bool isStroked) {
    if (data.isEmpty())
        return;
    const QString stroke = isStroked ? Stroke() : QString();
    AddShape("<path d=\"" + data + '"' + Fill(isFilled ? State.Brush : TWmfBrush{NullBrush}) +
             (stroke.isEmpty() ? QStringLiteral(R"( stroke="none")") : stroke) + "/>");
}

void TWmfCanvas::DrawRectangle(const QRectF& rect, QSizeF corner) {
    const QSizeF radius = ToPixels(QRectF({}, corner / 2)).size();
    AddShape(QStringLiteral(R"(<rect %1 rx="%2" ry="%3"%4%5/>)")
                 .arg(Box(ToPixels(rect)))
                 .arg(radius.width())
                 .arg(radius.height())
                 .arg(Fill(State.Brush), Stroke()));
}

void TWmfCanvas::FillRectangle(const QRectF& rect, const TWmfBrush& brush) {
    Add("<rect " + Box(ToPixels(rect)) + Fill(brush, false) + "/>");
}

/// An arc runs counter-clockwise on the screen; one that ends where it starts is the whole ellipse.
void TWmfCanvas::DrawArc(const QRectF& bounds, QPointF start, QPointF end, TWmfArc kind) {
    const QRectF ellipse = ToPixels(bounds);
    const QPointF radius(ellipse.width() / 2, ellipse.height() / 2);
    const double first = AngleTo(ellipse, ToPixels(start));
    double last = AngleTo(ellipse, ToPixels(end));
    if (last >= first)
        last -= 2 * M_PI;
    const auto pointAt = [&](double angle) {
        return Pair(ellipse.center() + QPointF(radius.x() * std::cos(angle), radius.y() * std::sin(angle)));
    };
    QString path = u'M' + pointAt(first);
    for (const double angle : {(first + last) / 2, last})
        path += u'A' + Pair(radius) + " 0 0 0 " + pointAt(angle);
    path += kind == TWmfArc::Pie     ? u'L' + Pair(ellipse.center()) + u'Z'
            : kind == TWmfArc::Chord ? QStringLiteral("Z")
                                     : QString();
    AddShape("<path d=\"" + path + '"' + Fill(kind == TWmfArc::Open ? TWmfBrush{NullBrush} : State.Brush) + Stroke() +
             "/>");
}

QString TWmfCanvas::FontStyle(double size) const {
    constexpr int SemiBold = 600;
    const TWmfFont& font = State.Font;
    return QStringLiteral(
               R"( font-size="%1" fill="%2" font-weight="%3" font-style="%4" text-decoration="%5" font-family="'%6',sans-serif")")
        .arg(size)
        .arg(SvgColor(State.TextColor), font.Weight >= SemiBold ? "bold" : "normal", font.Italic ? "italic" : "normal",
             font.Underline   ? "underline"
             : font.StrikeOut ? "line-through"
                              : "none",
             Escaped(font.Face));
}

void TWmfCanvas::DrawText(QPointF position, const QString& text, const QList<int>& advances) {
    // A negative height is that of the characters, a positive one that of the line.
    const double height = State.Font.Height * std::abs(Scale().y());
    const double size = height == 0 ? DefaultFontPixels : height < 0 ? -height : height / (Ascent + Descent);
    const int align = State.TextAlign;
    const double drop = (align & AlignBaseline) == AlignBaseline ? 0 : align & AlignBottom ? -Descent : Ascent;
    const double before = (align & AlignCenter) == AlignCenter ? 0.5 : align & AlignRight ? 1 : 0;
    const double width = std::accumulate(advances.begin(), advances.end(), 0.0);
    if (align & UpdatesPosition)
        position = std::exchange(State.Position, State.Position + QPointF(width * (1 - 2 * before), 0));
    const bool isSpaced = advances.size() == text.size();
    QString content = isSpaced ? QString() : Escaped(text);
    double x = -before * width;
    for (qsizetype i = 0; isSpaced && i < text.size(); x += advances[i++])
        content +=
            QStringLiteral(R"(<tspan x="%1">%2</tspan>)").arg(x * std::abs(Scale().x())).arg(Escaped(text.mid(i, 1)));
    const char* anchor = isSpaced || before == 0 ? "start" : before == 1 ? "end" : "middle";
    // A rotating mapping turns the text with it; one that mirrors an axis leaves it upright.
    const QTransform mapping = Mapping();
    const bool isTurned = mapping.m12() != 0 || mapping.m21() != 0;
    const double turn = isTurned ? std::atan2(mapping.m12(), mapping.m11()) * 180 / M_PI : 0;
    const QString placed = QStringLiteral(R"svg(transform="translate(%1) rotate(%2)")svg")
                               .arg(Pair(ToPixels(position)))
                               .arg(turn - State.Font.Escapement / 10.0);
    if (State.IsBackgroundOpaque) {
        // The cells of the characters, as wide as their advances say, or as the usual letter is.
        constexpr double UsualWidth = 0.55;
        const double cells = isSpaced ? width * std::abs(Scale().x()) : UsualWidth * size * text.size();
        Add(QStringLiteral(R"svg(<rect %1 x="%2" y="%3" width="%4" height="%5" fill="%6"/>)svg")
                .arg(placed)
                .arg(-before * cells)
                .arg((drop - Ascent) * size)
                .arg(cells)
                .arg((Ascent + Descent) * size)
                .arg(SvgColor(State.BackColor)));
    }
    Add(QStringLiteral(R"svg(<text %1 y="%2" text-anchor="%3" xml:space="preserve")svg")
            .arg(placed)
            .arg(drop * size)
            .arg(anchor) +
        FontStyle(size) + u'>' + content + "</text>");
}

/// An image needs no more pixels than twice those of the place where it is drawn, or of the whole picture.
TIEBitmap TWmfCanvas::Fitted(const TIEBitmap& image, const QRectF& shown) const {
    const auto fit = [](double wanted, double most, int own) {
        return int(std::clamp(std::ceil(2 * std::min(wanted, most)), 1.0, double(own)));
    };
    const int width = fit(shown.width(), FSize.width(), image.Width());
    const int height = fit(shown.height(), FSize.height(), image.Height());
    if (width == image.Width() && height == image.Height())
        return image;
    TIEBitmap fitted(width, height, ie24RGB);
    for (int y = 0; y < height; ++y) {
        const int fromY = int(int64_t(y) * image.Height() / height);
        for (int x = 0; x < width; ++x) {
            const int fromX = int(int64_t(x) * image.Width() / width);
            fitted.SetPixels(x, y, image.GetPixels(fromX, fromY));
            if (image.HasAlphaChannel())
                fitted.SetAlpha(x, y, image.GetAlpha(fromX, fromY));
        }
    }
    return fitted;
}

void TWmfCanvas::DrawImage(const QRectF& rect, const TIEBitmap& drawn, const char* blend, double opacity) {
    // The image's pixels to the rectangle, then to the picture.
    DrawImage(QTransform::fromScale(rect.width() / drawn.Width(), rect.height() / drawn.Height()) *
                  QTransform::fromTranslate(rect.x(), rect.y()) * Mapping(),
              drawn, blend, opacity);
}

void TWmfCanvas::DrawImage(const QTransform& drawnPlace, const TIEBitmap& drawn, const char* blend, double opacity) {
    const TIEBitmap image = Fitted(drawn, drawnPlace.mapRect(QRectF(0, 0, drawn.Width(), drawn.Height())));
    const QTransform placed =
        QTransform::fromScale(double(drawn.Width()) / image.Width(), double(drawn.Height()) / image.Height()) *
        drawnPlace;
    Add(QStringLiteral(
            R"svg(<image transform="%1" width="%2" height="%3" opacity="%4" style="mix-blend-mode:%5" href="data:image/png;base64,)svg")
                .arg(SvgMatrix(placed))
                .arg(image.Width())
                .arg(image.Height())
                .arg(opacity)
                .arg(blend) +
            Base64Png(image) + "\"/>",
        std::string_view(blend) != "normal");
}

/// The image with its pixels of the colour left clear, or none if it has no others.
static std::optional<TIEBitmap> WithClear(const TIEBitmap& image, TRGB clear) {
    TIEBitmap kept = image.Converted(ie24RGB);
    bool isAllClear = true;
    for (int y = 0; y < kept.Height(); ++y) {
        for (int x = 0; x < kept.Width(); ++x) {
            const bool isClear = kept.GetPixels(x, y) == clear;
            kept.SetAlpha(x, y, isClear ? 0 : image.GetAlpha(x, y));
            isAllClear = isAllClear && isClear;
        }
    }
    return isAllClear ? std::nullopt : std::optional(std::move(kept));
}

void TWmfCanvas::DrawTransfer(const QRectF& rect, const TIEBitmap& image, TOperation operation, double opacity) {
    // Masks are black and white, for which these blends do what the operations do. Black pixels ORed or XORed with
    // what lies below, and white ones ANDed with it, change nothing; left clear, they let the paper show where nothing
    // else was drawn.
    if (operation == SourcePaint || operation == SourceAnd || operation == SourceInvert) {
        if (const std::optional<TIEBitmap> kept = WithClear(image, operation == SourceAnd ? WhiteRGB : BlackRGB))
            DrawImage(rect, *kept,
                      operation == SourceAnd     ? "multiply"
                      : operation == SourcePaint ? "screen"
                                                 : "difference",
                      opacity);
        return;
    }
    DrawImage(rect, image, "normal", opacity);
}

void TWmfCanvas::FillTransfer(const QRectF& rect, TOperation operation) {
    if (operation == PatternCopy || operation == Blackness || operation == Whiteness)
        FillRectangle(rect, operation == PatternCopy ? State.Brush : TWmfBrush{0, GrayRGB(operation)});
}

void TWmfCanvas::DrawSvg(const QTransform& placed, const QByteArray& svg, QSizeF size) {
    Add(QStringLiteral(R"svg(<image transform="%1" width="%2" height="%3" href="data:image/svg+xml;base64,)svg")
            .arg(SvgMatrix(placed))
            .arg(size.width())
            .arg(size.height()) +
        svg.toBase64() + "\"/>");
}

void TWmfCanvas::FillGradient(const QRectF& rect, QPointF from, QPointF to, TRGB first, TRGB last) {
    const int id = NewId();
    const QTransform m = Mapping();
    Add(QStringLiteral(R"svg(<linearGradient id="g%1" gradientUnits="userSpaceOnUse" x1="%2" y1="%3" x2="%4" )svg"
                       R"svg(y2="%5" gradientTransform="%6"><stop stop-color="%7"/>)svg"
                       R"svg(<stop offset="1" stop-color="%8"/></linearGradient>)svg")
            .arg(id)
            .arg(from.x())
            .arg(from.y())
            .arg(to.x())
            .arg(to.y())
            .arg(SvgMatrix(m), SvgColor(first), SvgColor(last)));
    const QPolygonF corners = m.map(QPolygonF(rect.normalized()));
    QString path;
    for (const QPointF& corner : corners)
        path += (path.isEmpty() ? u'M' : u'L') + Pair(corner);
    Add(QStringLiteral(R"svg(<path d="%1Z" fill="url(#g%2)"/>)svg").arg(path).arg(id));
}

void TWmfCanvas::Invert(const QString& data) {
    if (!data.isEmpty())
        Add(R"svg(<path d=")svg" + data + R"svg(" fill="#ffffff" style="mix-blend-mode:difference"/>)svg", true);
}

QByteArray TWmfCanvas::Finish() const {
    const QString root = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%2">)");
    return root.arg(FSize.width()).arg(FSize.height()).toLatin1() + FBody + (FIsGroupOpen ? "</g>" : "") + "</svg>";
}
