#include "image/codecs/wmf/EmfPlus.h"

#include "base/XmlTokenizer.h"
#include "image/codecs/wmf/EmfPlayer.h"
#include "image/codecs/wmf/EmfPlusRecords.h"

#include <QGuiApplication>
#include <QRawFont>
#include <QScopeGuard>
#include <mutex>

namespace EmfPlay {

using namespace EmfPlusRecord;

namespace {

/// A cardinal spline through the points from `first`, `segments` of it, as Bézier curves: each tangent runs along the
/// line between the two neighbours of its point, as long as the tension says. An open curve's ends are their own
/// neighbours; a closed one runs on round to its start.
QPainterPath CardinalSpline(const std::vector<QPointF>& points, double tension, bool isClosed, size_t first = 0,
                            size_t segments = SIZE_MAX) {
    const size_t count = points.size();
    QPainterPath curve;
    if (count < 2 || first >= count - 1 + isClosed)
        return curve;
    segments = std::min(segments, count - 1 + isClosed - first);
    const auto at = [&](ptrdiff_t i) {
        if (isClosed)
            return points[size_t((i % ptrdiff_t(count) + ptrdiff_t(count)) % ptrdiff_t(count))];
        return points[size_t(std::clamp<ptrdiff_t>(i, 0, ptrdiff_t(count) - 1))];
    };
    const double share = tension / 3;
    curve.moveTo(at(ptrdiff_t(first)));
    for (size_t segment = 0; segment < segments; ++segment) {
        const auto i = ptrdiff_t(first + segment);
        const QPointF from = at(i), to = at(i + 1);
        curve.cubicTo(from + (to - at(i - 1)) * share, to - (at(i + 2) - from) * share, to);
    }
    if (isClosed)
        curve.closeSubpath();
    return curve;
}

/// The arc of an ellipse from an angle, clockwise on the screen, as GDI+ measures it.
QPainterPath ArcOf(const QRectF& box, double start, double sweep, bool isPie) {
    QPainterPath path;
    if (isPie)
        path.moveTo(box.center());
    else
        path.arcMoveTo(box, -start);
    path.arcTo(box, -start, -std::clamp(sweep, -360.0, 360.0));
    if (isPie)
        path.closeSubpath();
    return path;
}

/// The characters that a font's glyph numbers stand for, where the font is installed under its own name; else empty.
QHash<uint32_t, QChar> CharactersOfGlyphs(const QString& family) {
    static std::mutex guard;
    static QHash<QString, QHash<uint32_t, QChar>> known;
    const std::scoped_lock lock(guard);
    const QString key = family.toCaseFolded();
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    QHash<uint32_t, QChar>& characters = known[key];
    // Fonts are found only where the program shows windows.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return characters;
    QFont wanted(family);
    wanted.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont font = QRawFont::fromFont(wanted);
    if (!font.isValid() || font.familyName().toCaseFolded() != key)
        return characters;
    QList<QChar> all;
    for (char16_t c = 0x20; c < 0xFFFE; ++c)
        if (!QChar::isSurrogate(c))
            all.append(QChar(c));
    QList<uint32_t> glyphs(all.size());
    int count = int(glyphs.size());
    if (!font.glyphIndexesForChars(all.data(), int(all.size()), glyphs.data(), &count) || count != all.size())
        return characters;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (glyphs[i] != 0 && !characters.contains(glyphs[i]))
            characters.insert(glyphs[i], all[i]);
    return characters;
}

} // namespace

void TEmfPlusPlayer::Play(TByteReader records) {
    bool isFirstDrawing = true;
    ForEachRecord(records, [&](uint16_t type, uint16_t flags, TByteReader data) {
        const bool isDrawing = (type >= Clear && type <= DrawString) || type == DrawDriverString ||
                               type == StrokeFillPath || type == GetDC;
        if (isDrawing && std::exchange(isFirstDrawing, false))
            FLetsOthersDraw = false;
        bool isDrawn = false;
        try {
            isDrawn = PlayRecord(type, flags, data);
        } catch (const EFormatError&) {
            // A faulty record costs only itself.
        }
        if (isDrawing && !isDrawn)
            FLetsOthersDraw = true;
    });
}

bool TEmfPlusPlayer::PlayRecord(uint16_t type, uint16_t flags, TByteReader& in) {
    switch (type) {
    case Header:
        in.Skip(8); // The version and flags.
        if (const double x = in.U32(), y = in.U32(); x > 0 && y > 0 && x < 1e5 && y < 1e5)
            FDpi = {x, y};
        FLetsOthersDraw = false;
        return true;
    case GetDC:
        return false; // What follows is drawn by the other records.
    case Object:
        PlayObject(flags, in);
        return true;
    case DrawImage:
    case DrawImagePoints:
        return PlayImage(type, flags, in);
    case DrawString:
        return PlayString(flags, in);
    case DrawDriverString:
        return PlayDriverString(flags, in);
    default:
        if (type >= Clear && type <= DrawBeziers)
            return PlayShape(type, flags, in);
        if (type == StrokeFillPath || (type > DrawString && type < SaveState))
            return type != StrokeFillPath; // Hints of quality draw nothing of their own.
        return PlayState(type, flags, in);
    }
}

// The state.

double TEmfPlusPlayer::PixelsPer(uint32_t unit) const {
    switch (unit) {
    case Point:
        return FDpi.x() / 72;
    case Inch:
        return FDpi.x();
    case Document:
        return FDpi.x() / 300;
    case Millimeter:
        return FDpi.x() / 25.4;
    default:
        return 1;
    }
}

QPainterPath TEmfPlusPlayer::Everywhere() const {
    QPainterPath all;
    all.addRect(Mapping().inverted().mapRect(QRectF(FEverywhere)));
    return all;
}

double TEmfPlusPlayer::SizeOf(const TPlusFont& font) const {
    return font.Unit == World ? font.Size : font.Size * PixelsPer(font.Unit) / PixelsPer(FPageUnit) / FPageScale;
}

QTransform TEmfPlusPlayer::Mapping() const {
    const double page = PixelsPer(FPageUnit) * FPageScale;
    const QTransform mapping = FWorld * FBase * QTransform::fromScale(page, page) * FDevice;
    // Transforms that are finite each may reach beyond what a number holds together; then nothing shows.
    return IsFinite(mapping) ? mapping : QTransform(0, 0, 0, 0, 0, 0);
}

bool TEmfPlusPlayer::PlayState(uint16_t type, uint16_t flags, TByteReader& in) {
    const auto change = [&](const QTransform& by) {
        const QTransform world = flags & Appends ? FWorld * by : by * FWorld;
        if (IsFinite(world))
            FWorld = world;
    };
    switch (type) {
    case SaveState:
    case BeginContainerNoParams:
    case BeginContainer: {
        QTransform inner;
        if (type == BeginContainer) {
            // The source rectangle, in the units that the flags give, is shown in the destination rectangle.
            const QRectF to = ReadRect(in, false);
            const QRectF from = ReadRect(in, false);
            const double unit = PixelsPer(flags >> 8) / (PixelsPer(FPageUnit) * FPageScale);
            if (from.width() != 0 && from.height() != 0)
                inner = QTransform::fromTranslate(-from.x(), -from.y()) *
                        QTransform::fromScale(to.width() / from.width(), to.height() / from.height()) *
                        QTransform::fromTranslate(to.x(), to.y()) * QTransform::fromScale(unit, unit);
        }
        FSaved.push_back({in.U32(), FWorld, FBase, FClip, FBaseClip});
        if (type != SaveState && IsFinite(inner * FWorld * FBase)) {
            FBase = inner * FWorld * FBase;
            FWorld = {};
            FBaseClip = FClip;
        }
        return true;
    }
    case RestoreState:
    case EndContainer:
        Restore(in.U32());
        return true;
    case SetWorldTransform:
        FWorld = ReadMatrix(in);
        return true;
    case ResetWorldTransform:
        FWorld = {};
        return true;
    case MultiplyWorldTransform:
        change(ReadMatrix(in));
        return true;
    case TranslateWorldTransform: {
        const double x = in.F32();
        change(QTransform::fromTranslate(x, in.F32()));
        return true;
    }
    case ScaleWorldTransform: {
        const double x = in.F32();
        change(QTransform::fromScale(x, in.F32()));
        return true;
    }
    case RotateWorldTransform:
        change(QTransform().rotate(in.F32()));
        return true;
    case SetPageTransform:
        if (const double scale = in.F32(); std::isfinite(scale) && scale > 0 && scale < 1e6) {
            FPageUnit = flags & 0xFF;
            FPageScale = scale;
        }
        return true;
    case ResetClip:
        FClip = FBaseClip;
        return true;
    case SetClipRect: {
        QPainterPath area;
        area.addRect(ReadRect(in, false));
        Clip({area}, flags >> 8 & 0xF);
        return true;
    }
    case SetClipPath:
        if (const auto* path = ObjectOf<QPainterPath>(flags & 0xFF))
            Clip({*path}, flags >> 8 & 0xF);
        return true;
    case SetClipRegion:
        if (const auto* region = ObjectOf<TPlusRegion>(flags & 0xFF))
            Clip(*region, flags >> 8 & 0xF);
        return true;
    case OffsetClip:
        if (FClip) {
            const double x = in.F32();
            const QPointF by = Mapping().map(QPointF(x, in.F32())) - Mapping().map(QPointF());
            if (std::abs(by.x()) < FEverywhere.width() && std::abs(by.y()) < FEverywhere.height())
                FClip = Combined(FClip->translated(by.toPoint()), QRegion(FEverywhere), And, FEverywhere);
            else
                FClip = QRegion();
        }
        return true;
    default:
        return true;
    }
}

void TEmfPlusPlayer::Restore(uint32_t index) {
    const auto saved = std::find_if(FSaved.begin(), FSaved.end(), [&](const TSaved& s) { return s.Index == index; });
    if (saved == FSaved.end())
        return;
    FWorld = saved->World;
    FBase = saved->Base;
    FClip = saved->Clip;
    FBaseClip = saved->BaseClip;
    FSaved.erase(saved, FSaved.end());
}

/// [MS-EMFPLUS] 2.1.1.6: replace, intersect, union, exclusive or, exclude and complement.
void TEmfPlusPlayer::Clip(const TPlusRegion& region, uint32_t mode) {
    const QRegion pixels =
        region.IsEverywhere ? QRegion(FEverywhere) : PixelRegion(Mapping().map(region.Area), false, FEverywhere);
    constexpr uint32_t Modes[] = {Copy, And, Or, Xor, Diff};
    if (mode < std::size(Modes))
        FClip = Combined(FClip, pixels, Modes[mode], FEverywhere);
    else
        FClip = Combined(std::nullopt, pixels - FClip.value_or(QRegion(FEverywhere)), Copy, FEverywhere);
    FClip = Combined(FClip, FBaseClip.value_or(QRegion(FEverywhere)), And, FEverywhere);
}

// The objects.

template <class T> const T* TEmfPlusPlayer::ObjectOf(uint32_t number) const {
    const auto object = FObjects.find(number);
    return object == FObjects.end() ? nullptr : std::get_if<T>(&object->second);
}

void TEmfPlusPlayer::PlayObject(uint16_t flags, TByteReader in) {
    const uint32_t number = flags & 0xFF;
    const uint32_t kind = flags >> 8 & 0x7F;
    // An object too large for one record goes on in the next ones, each of which but the last gives the whole size.
    if (flags & ContinuedObject) {
        const uint32_t total = in.U32();
        QByteArray& piece = FContinued[number];
        if (uint64_t(piece.size()) + in.Remaining() > total)
            piece.clear();
        piece.append(ToByteArray(in.Rest()));
        return;
    }
    FObjects[number] = std::monostate();
    if (const auto continued = FContinued.find(number); continued != FContinued.end()) {
        const QByteArray whole = continued->second + ToByteArray(in.Rest());
        FContinued.erase(continued);
        TByteReader joined(AsBytes(whole));
        FObjects[number] = ReadPlusObject(kind, joined, FPixels);
        return;
    }
    FObjects[number] = ReadPlusObject(kind, in, FPixels);
}

TPlusBrush TEmfPlusPlayer::BrushOf(uint16_t flags, uint32_t field) const {
    if (flags & ColorBrush)
        return {ColorOf(field)};
    const TPlusBrush* brush = ObjectOf<TPlusBrush>(field);
    TPlusBrush none;
    none.IsDrawable = false;
    return brush ? *brush : none;
}

const TPlusPen* TEmfPlusPlayer::PenOf(uint32_t number) const {
    return ObjectOf<TPlusPen>(number);
}

// Drawing.

bool TEmfPlusPlayer::PlayShape(uint16_t type, uint16_t flags, TByteReader& in) {
    const bool isShort = flags & ShortPoints;
    const uint32_t pen = flags & 0xFF;
    switch (type) {
    case Clear: {
        TByteReader color = in;
        return Fill(Everywhere(), {ReadColor(color)});
    }
    case FillRects:
    case DrawRects: {
        const uint32_t brush = type == FillRects ? in.U32() : 0;
        const uint32_t count = in.U32();
        in.Require(count, isShort ? 8 : 16);
        QPainterPath rects;
        for (uint32_t i = 0; i < count; ++i)
            rects.addRect(ReadRect(in, isShort));
        rects.setFillRule(Qt::WindingFill);
        return type == FillRects ? Fill(rects, BrushOf(flags, brush)) : Stroke(rects, PenOf(pen));
    }
    case FillPolygon:
    case DrawLines:
    case DrawBeziers: {
        const uint32_t brush = type == FillPolygon ? in.U32() : 0;
        const std::vector<QPointF> points = ReadPoints(in, in.U32(), flags);
        if (points.empty())
            return true;
        QPainterPath figure(points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            if (type == DrawBeziers && i + 2 < points.size()) {
                figure.cubicTo(points[i], points[i + 1], points[i + 2]);
                i += 2;
            } else if (type != DrawBeziers) {
                figure.lineTo(points[i]);
            }
        }
        if (type == FillPolygon)
            return Fill(figure, BrushOf(flags, brush));
        if (type == DrawLines && flags & ClosesLines)
            figure.closeSubpath();
        return Stroke(figure, PenOf(pen));
    }
    case FillEllipse:
    case DrawEllipse: {
        const uint32_t brush = type == FillEllipse ? in.U32() : 0;
        QPainterPath ellipse;
        ellipse.addEllipse(ReadRect(in, isShort));
        return type == FillEllipse ? Fill(ellipse, BrushOf(flags, brush)) : Stroke(ellipse, PenOf(pen));
    }
    case FillPie:
    case DrawPie:
    case DrawArc: {
        const uint32_t brush = type == FillPie ? in.U32() : 0;
        const double start = in.F32();
        const double sweep = in.F32();
        if (!std::isfinite(start) || !std::isfinite(sweep))
            return true;
        const QPainterPath arc = ArcOf(ReadRect(in, isShort), start, sweep, type != DrawArc);
        return type == FillPie ? Fill(arc, BrushOf(flags, brush)) : Stroke(arc, PenOf(pen));
    }
    case FillRegion: {
        const TPlusBrush brush = BrushOf(flags, in.U32());
        const TPlusRegion* region = ObjectOf<TPlusRegion>(flags & 0xFF);
        return region && Fill(region->IsEverywhere ? Everywhere() : region->Area, brush);
    }
    case FillPath: {
        const TPlusBrush brush = BrushOf(flags, in.U32());
        const QPainterPath* path = ObjectOf<QPainterPath>(flags & 0xFF);
        return path && Fill(*path, brush);
    }
    case DrawPath: {
        const QPainterPath* path = ObjectOf<QPainterPath>(flags & 0xFF);
        return path && Stroke(*path, PenOf(in.U32()));
    }
    case FillClosedCurve:
    case DrawClosedCurve:
    case DrawCurve: {
        const uint32_t brush = type == FillClosedCurve ? in.U32() : 0;
        // Tensions are from 0 to 1 or a little more; one far beyond stretches the curve beyond any use.
        const double tension = std::clamp(ReadMeasure(in), -10.0, 10.0);
        const uint32_t first = type == DrawCurve ? in.U32() : 0;
        const uint32_t segments = type == DrawCurve ? in.U32() : UINT32_MAX;
        // Only the closed curves may have points relative to each other.
        const std::vector<QPointF> points =
            ReadPoints(in, in.U32(), type == DrawCurve ? uint16_t(flags & ~RelativePoints) : flags);
        QPainterPath curve = CardinalSpline(points, tension, type != DrawCurve, first, segments);
        if (curve.isEmpty())
            return true;
        if (type != FillClosedCurve)
            return Stroke(curve, PenOf(pen));
        curve.setFillRule(flags & FillsByWinding ? Qt::WindingFill : Qt::OddEvenFill);
        return Fill(curve, BrushOf(flags, brush));
    }
    default:
        return false;
    }
}

bool TEmfPlusPlayer::PlayImage(uint16_t type, uint16_t flags, TByteReader& in) {
    const TIEBitmap* image = ObjectOf<TIEBitmap>(flags & 0xFF);
    const TPlusMetafile* metafile = ObjectOf<TPlusMetafile>(flags & 0xFF);
    if (!image && !metafile)
        return false;
    const TPlusImageAttributes* attributes = ObjectOf<TPlusImageAttributes>(in.U32());
    in.Skip(4); // The source's unit, which is the pixel.
    const QRectF source = ReadRect(in, false);
    QTransform placed;
    if (type == DrawImage) {
        const QRectF to = ReadRect(in, flags & ShortPoints);
        placed = QTransform(to.width() / source.width(), 0, 0, to.height() / source.height(), to.x(), to.y());
    } else {
        const std::vector<QPointF> corners = ReadPoints(in, in.U32(), flags);
        if (corners.size() != 3)
            return false;
        const QPointF right = corners[1] - corners[0];
        const QPointF down = corners[2] - corners[0];
        placed = QTransform(right.x() / source.width(), right.y() / source.width(), down.x() / source.height(),
                            down.y() / source.height(), corners[0].x(), corners[0].y());
    }
    if (source.width() == 0 || source.height() == 0 || !IsFinite(placed))
        return true;
    placed = QTransform::fromTranslate(-source.x(), -source.y()) * placed;
    const QTransform pixels = placed * Mapping();
    const std::optional<QRegion> theirs = std::exchange(FCanvas.State.Clip, FClip);
    const auto restore = qScopeGuard([&] { FCanvas.State.Clip = theirs; });
    if (metafile) {
        const QRectF area = metafile->Area.value_or(source);
        const QSizeF size = metafile->Size;
        if (size.isEmpty())
            return true;
        FCanvas.DrawSvg(QTransform::fromScale(area.width() / size.width(), area.height() / size.height()) *
                            QTransform::fromTranslate(area.x(), area.y()) * pixels,
                        metafile->Svg, size);
        return true;
    }
    const uint32_t wrap = attributes ? attributes->Wrap : TPlusImageAttributes::Clamp;
    DrawTiles(*image, source, pixels, wrap);
    const QRectF own(0, 0, image->Width(), image->Height());
    if (wrap >= TPlusImageAttributes::Clamp && attributes && attributes->ClampColor.Alpha > 0 &&
        !own.contains(source.normalized())) {
        QPainterPath beyond;
        beyond.addRect(source.normalized());
        beyond.addRect(source.normalized().intersected(own));
        Fill(placed.map(beyond), {attributes->ClampColor});
    }
    return true;
}

void TEmfPlusPlayer::DrawTiles(const TIEBitmap& image, const QRectF& source, const QTransform& placed, uint32_t wrap) {
    using enum TPlusImageAttributes::TWrap;
    const QRect own(0, 0, image.Width(), image.Height());
    const QRectF area = source.normalized();
    const double firstX = std::floor(area.left() / own.width()), lastX = std::ceil(area.right() / own.width()) - 1;
    const double firstY = std::floor(area.top() / own.height()), lastY = std::ceil(area.bottom() / own.height()) - 1;
    // Beyond so many tiles the image is too small to be seen in them.
    constexpr double MostTiles = 256;
    const bool tiles = wrap < Clamp && (lastX - firstX + 1) * (lastY - firstY + 1) <= MostTiles &&
                       std::abs(firstX) < MostTiles && std::abs(firstY) < MostTiles;
    const bool flipsX = wrap == TileFlipX || wrap == TileFlipXY;
    const bool flipsY = wrap == TileFlipY || wrap == TileFlipXY;
    for (int y = tiles ? int(firstY) : 0; y <= (tiles ? int(lastY) : 0); ++y) {
        for (int x = tiles ? int(firstX) : 0; x <= (tiles ? int(lastX) : 0); ++x) {
            const QRectF tile(double(x) * own.width(), double(y) * own.height(), own.width(), own.height());
            const bool isFlippedX = flipsX && x % 2 != 0;
            const bool isFlippedY = flipsY && y % 2 != 0;
            // What the tile shows of the image, in the image's pixels.
            QRectF shown = source.intersected(tile).translated(-tile.x(), -tile.y());
            if (isFlippedX)
                shown.moveLeft(own.width() - shown.right());
            if (isFlippedY)
                shown.moveTop(own.height() - shown.bottom());
            const QRect part = shown.toAlignedRect().intersected(own);
            if (part.isEmpty())
                continue;
            const QTransform at = isFlippedX || isFlippedY
                                      ? QTransform(isFlippedX ? -1 : 1, 0, 0, isFlippedY ? -1 : 1,
                                                   isFlippedX ? tile.right() - part.x() : tile.x() + part.x(),
                                                   isFlippedY ? tile.bottom() - part.y() : tile.y() + part.y())
                                      : QTransform::fromTranslate(tile.x() + part.x(), tile.y() + part.y());
            FCanvas.DrawImage(at * placed,
                              part == own ? image : TIEBitmap(image, {part.x(), part.y(), part.width(), part.height()}),
                              "normal");
        }
    }
}

/// [MS-EMFPLUS] 2.3.4.14: a text laid out in a rectangle by a string format.
bool TEmfPlusPlayer::PlayString(uint16_t flags, TByteReader& in) {
    const TPlusBrush brush = BrushOf(flags, in.U32());
    const TPlusFormat* format = ObjectOf<TPlusFormat>(in.U32());
    const uint32_t length = in.U32();
    const QRectF box = ReadRect(in, false);
    in.Require(length, 2);
    QString text;
    for (uint32_t i = 0; i < length; ++i)
        text += QChar(in.U16());
    const TPlusFont* font = ObjectOf<TPlusFont>(flags & 0xFF);
    if (!font || brush.Line || !brush.IsDrawable)
        return false;
    const double size = SizeOf(*font);
    const uint32_t align = format ? format->Align : 0;
    const uint32_t lineAlign = format ? format->LineAlign : 0;
    const double x = align == 1 ? box.center().x() : align == 2 ? box.right() : box.left();
    constexpr double Ascent = TWmfFont::Ascent;
    constexpr double Descent = TWmfFont::Descent;
    const double y = lineAlign == 1   ? box.center().y() + (Ascent - (Ascent + Descent) / 2) * size
                     : lineAlign == 2 ? box.bottom() - Descent * size
                                      : box.top() + Ascent * size;
    Add(QStringLiteral(R"svg(<text transform="%1" x="%2" y="%3" text-anchor="%4" font-size="%5" font-weight="%6" )svg"
                       R"svg(font-style="%7" text-decoration="%8" font-family="'%9',sans-serif"%10 )svg"
                       R"svg(xml:space="preserve">%11</text>)svg")
            .arg(SvgMatrix(Mapping()))
            .arg(x)
            .arg(y)
            .arg(align == 1   ? "middle"
                 : align == 2 ? "end"
                              : "start")
            .arg(size)
            .arg(font->Style & 1 ? "bold" : "normal", font->Style & 2 ? "italic" : "normal",
                 font->Style & 4   ? "underline"
                 : font->Style & 8 ? "line-through"
                                   : "none",
                 QString::fromUtf8(EscapeXml(font->Family)), Paint(brush, "fill"), QString::fromUtf8(EscapeXml(text))));
    return true;
}

/// [MS-EMFPLUS] 2.3.4.6: characters each at a place of its own, or all from the first place where the font's advances
/// place them. Glyph numbers without the characters they stand for are left to the other records.
bool TEmfPlusPlayer::PlayDriverString(uint16_t flags, TByteReader& in) {
    const TPlusBrush brush = BrushOf(flags, in.U32());
    enum { IsCharacters = 1, Advances = 4 };
    const uint32_t options = in.U32();
    const uint32_t hasMatrix = in.U32();
    const uint32_t count = in.U32();
    in.Require(count, 10);
    QString text;
    for (uint32_t i = 0; i < count; ++i)
        text += QChar(in.U16());
    const std::vector<QPointF> places = ReadPoints(in, count, 0);
    const QTransform matrix = hasMatrix ? ReadMatrix(in) : QTransform();
    const TPlusFont* font = ObjectOf<TPlusFont>(flags & 0xFF);
    if (!font || brush.Line || !brush.IsDrawable)
        return false;
    if (!(options & IsCharacters)) {
        // Glyph numbers of the font: drawn where each stands for a character of it, else left to the other records.
        const QHash<uint32_t, QChar> characters = CharactersOfGlyphs(font->Family);
        for (QChar& c : text) {
            const auto found = characters.constFind(c.unicode());
            if (found == characters.cend())
                return false;
            c = *found;
        }
    }
    if (text.isEmpty())
        return true;
    QString spans;
    for (uint32_t i = 0; i < count; ++i) {
        if (options & Advances && i > 0)
            break;
        const QString piece = options & Advances ? text : text.mid(i, 1);
        spans += QStringLiteral(R"(<tspan x="%1" y="%2">%3</tspan>)")
                     .arg(places[i].x())
                     .arg(places[i].y())
                     .arg(QString::fromUtf8(EscapeXml(piece)));
    }
    Add(QStringLiteral(R"svg(<text transform="%1" font-size="%2" font-weight="%3" font-style="%4" )svg"
                       R"svg(font-family="'%5',sans-serif"%6 xml:space="preserve">%7</text>)svg")
            .arg(SvgMatrix(matrix * Mapping()))
            .arg(SizeOf(*font))
            .arg(font->Style & 1 ? "bold" : "normal", font->Style & 2 ? "italic" : "normal",
                 QString::fromUtf8(EscapeXml(font->Family)), Paint(brush, "fill"), spans));
    return true;
}

} // namespace EmfPlay
