#include "image/codecs/wmf/EmfPlus.h"

#include "base/ByteWriter.h"
#include "base/XmlTokenizer.h"
#include "image/codecs/bmp/Bmp.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/png/Png.h"
#include "image/codecs/wmf/EmfPlayer.h"
#include "image/codecs/wmf/Wmf.h"

#include <QGuiApplication>
#include <QRawFont>
#include <QScopeGuard>
#include <mutex>

namespace EmfPlay {

namespace {

// [MS-EMFPLUS] 2.1.1.1.
enum TPlusRecord : uint16_t {
    Header = 0x4001,
    GetDC = 0x4004,
    Object = 0x4008,
    Clear = 0x4009,
    FillRects = 0x400A,
    DrawRects = 0x400B,
    FillPolygon = 0x400C,
    DrawLines = 0x400D,
    FillEllipse = 0x400E,
    DrawEllipse = 0x400F,
    FillPie = 0x4010,
    DrawPie = 0x4011,
    DrawArc = 0x4012,
    FillRegion = 0x4013,
    FillPath = 0x4014,
    DrawPath = 0x4015,
    FillClosedCurve = 0x4016,
    DrawClosedCurve = 0x4017,
    DrawCurve = 0x4018,
    DrawBeziers = 0x4019,
    DrawImage = 0x401A,
    DrawImagePoints = 0x401B,
    DrawString = 0x401C,
    SaveState = 0x4025,
    RestoreState = 0x4026,
    BeginContainer = 0x4027,
    BeginContainerNoParams = 0x4028,
    EndContainer = 0x4029,
    SetWorldTransform = 0x402A,
    ResetWorldTransform = 0x402B,
    MultiplyWorldTransform = 0x402C,
    TranslateWorldTransform = 0x402D,
    ScaleWorldTransform = 0x402E,
    RotateWorldTransform = 0x402F,
    SetPageTransform = 0x4030,
    ResetClip = 0x4031,
    SetClipRect = 0x4032,
    SetClipPath = 0x4033,
    SetClipRegion = 0x4034,
    OffsetClip = 0x4035,
    DrawDriverString = 0x4036,
    StrokeFillPath = 0x4037,
};

// The flags of records and of paths.
enum : uint16_t {
    ColorBrush = 0x8000,     ///< The brush's field holds a colour.
    ShortPoints = 0x4000,    ///< Points and rectangles of 16-bit integers, else of floats.
    Appends = 0x2000,        ///< A transform applies after the world transform, else before.
    ClosesLines = 0x2000,    ///< Of DrawLines.
    FillsByWinding = 0x2000, ///< Of FillClosedCurve, else by alternate crossings.
    RelativePoints = 0x0800,
    RunLengthTypes = 0x1000,
    ContinuedObject = 0x8000,
};

enum TObjectKind : uint32_t {
    BrushObject = 1,
    PenObject,
    PathObject,
    RegionObject,
    ImageObject,
    FontObject,
    FormatObject
};
enum TUnit : uint32_t { World, Display, Pixel, Point, Inch, Document, Millimeter };

constexpr int MaxRegionDepth = 64;
constexpr uint32_t MaxPlusPoints = 1 << 22;
// The proportions of the usual fonts, in ems.
constexpr double Ascent = 0.9;
constexpr double Descent = 0.22;

TPlusColor ColorOf(uint32_t argb) {
    return {PackRGB(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)), (argb >> 24) / 255.0};
}

TPlusColor ReadColor(TByteReader& in) {
    return ColorOf(in.U32());
}

QTransform ReadMatrix(TByteReader& in) {
    float v[6];
    for (float& value : v)
        value = in.F32();
    const QTransform m(v[0], v[1], v[2], v[3], v[4], v[5]);
    if (!IsFinite(m))
        throw EFormatError("The transform is not finite.");
    return m;
}

/// A float that stands for a place or a length.
double ReadMeasure(TByteReader& in) {
    const double value = in.F32();
    if (!std::isfinite(value))
        throw EFormatError("The number is not finite.");
    return value;
}

QRectF ReadRect(TByteReader& in, bool isShort) {
    if (isShort) {
        const double x = in.I16(), y = in.I16(), w = in.I16(), h = in.I16();
        return {x, y, w, h};
    }
    const double x = ReadMeasure(in), y = ReadMeasure(in), w = ReadMeasure(in), h = ReadMeasure(in);
    return {x, y, w, h};
}

/// [MS-EMFPLUS] 2.2.2.37: a coordinate of 7 bits in one byte, or of 15 in two.
int ReadRelative(TByteReader& in) {
    const uint8_t first = in.U8();
    if (!(first & 0x80))
        return first & 0x40 ? int(first) - 0x80 : first;
    const int value = (first & 0x7F) << 8 | in.U8();
    return value & 0x4000 ? value - 0x8000 : value;
}

std::vector<QPointF> ReadPoints(TByteReader& in, uint32_t count, uint16_t flags) {
    if (count > MaxPlusPoints)
        throw EFormatError("Too many points.");
    std::vector<QPointF> points;
    points.reserve(count);
    QPointF at;
    for (uint32_t i = 0; i < count; ++i) {
        if (flags & RelativePoints) {
            const int x = ReadRelative(in);
            at += QPointF(x, ReadRelative(in));
            points.push_back(at);
        } else if (flags & ShortPoints) {
            const double x = in.I16();
            points.emplace_back(x, in.I16());
        } else {
            const double x = ReadMeasure(in);
            points.emplace_back(x, ReadMeasure(in));
        }
    }
    return points;
}

/// [MS-EMFPLUS] 2.2.1.6: points, then the type of each.
QPainterPath ReadPath(TByteReader& in) {
    in.Skip(4); // The version.
    const uint32_t count = in.U32();
    const uint32_t flags = in.U32();
    const std::vector<QPointF> points = ReadPoints(in, count, uint16_t(flags));
    std::vector<uint8_t> types;
    types.reserve(count);
    while (types.size() < count) {
        if (flags & RunLengthTypes) {
            const uint8_t run = in.U8() & 0x3F;
            const uint8_t type = in.U8();
            types.insert(types.end(), std::min<size_t>(run, count - types.size()), type);
        } else {
            types.push_back(in.U8());
        }
    }
    enum { Start = 0, Bezier = 3, Closes = 0x80 };
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (size_t i = 0; i < points.size(); ++i) {
        const uint8_t kind = types[i] & 7;
        if (kind == Start || path.elementCount() == 0) {
            path.moveTo(points[i]);
        } else if (kind == Bezier && i + 2 < points.size()) {
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
            i += 2;
        } else {
            path.lineTo(points[i]);
        }
        if (types[i] & Closes)
            path.closeSubpath();
    }
    return path;
}

QString Color(TRGB color) {
    return QString::asprintf("#%02x%02x%02x", color.r, color.g, color.b);
}

/// A path in pixels as SVG data; a figure that ends where it began is closed.
QString SvgData(const QPainterPath& path, const QTransform& mapping) {
    QString data;
    int begun = 0;
    const auto close = [&](int end) {
        if (end - begun > 2 && QPointF(path.elementAt(end - 1)) == QPointF(path.elementAt(begun)))
            data += u'Z';
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p = mapping.map(QPointF(e));
        if (e.isMoveTo()) {
            close(i);
            begun = i;
            data += u'M' + Pair(p);
        } else if (e.isLineTo()) {
            data += u'L' + Pair(p);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            data += u'C' + Pair(p) + u' ' + Pair(mapping.map(QPointF(path.elementAt(i + 1)))) + u' ' +
                    Pair(mapping.map(QPointF(path.elementAt(i + 2))));
            i += 2;
        }
    }
    close(path.elementCount());
    return data;
}

double ScaleOf(const QTransform& m) {
    return std::sqrt(std::abs(m.determinant()));
}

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

} // namespace

void TEmfPlusPlayer::Play(TByteReader in) {
    bool isFirstDrawing = true;
    while (in.Remaining() >= 12) {
        const uint16_t type = in.U16();
        const uint16_t flags = in.U16();
        const uint32_t size = in.U32();
        const uint32_t dataSize = in.U32();
        if (size < 12 || size - 12 > in.Remaining() || dataSize > size - 12)
            return;
        TByteReader data = in.Sub(size - 12).Sub(dataSize);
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
    }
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
        FObjects[number] = ReadObject(kind, joined);
        return;
    }
    FObjects[number] = ReadObject(kind, in);
}

TPlusObject TEmfPlusPlayer::ReadObject(uint32_t kind, TByteReader& in) {
    switch (kind) {
    case BrushObject:
        return ReadBrush(in);
    case PenObject:
        return ReadPen(in);
    case PathObject:
        return ReadPath(in);
    case RegionObject:
        in.Skip(8); // The version and the count of nodes.
        return ReadRegionNode(in, 0);
    case ImageObject:
        return ReadImage(in);
    case FontObject: {
        in.Skip(4);
        TPlusFont font;
        font.Size = in.F32();
        font.Unit = in.U32();
        font.Style = in.U32();
        in.Skip(4);
        const uint32_t length = in.U32();
        for (uint32_t i = 0; i < length && in.Remaining() >= 2; ++i)
            font.Family += QChar(in.U16());
        if (!std::isfinite(font.Size) || font.Size <= 0)
            throw EFormatError("The font has no size.");
        return font;
    }
    case FormatObject: {
        in.Skip(12); // The version, flags and language.
        TPlusFormat format;
        format.Align = in.U32();
        format.LineAlign = in.U32();
        return format;
    }
    default:
        return std::monostate();
    }
}

/// [MS-EMFPLUS] 2.2.1.1.
TPlusBrush TEmfPlusPlayer::ReadBrush(TByteReader& in) {
    in.Skip(4);
    enum { Solid, Hatch, Texture, PathGradient, LinearGradient };
    TPlusBrush brush;
    switch (in.U32()) {
    case Solid:
        brush.Color = ReadColor(in);
        return brush;
    case Hatch: {
        // A hatch shows as the tint that it has from a distance.
        const uint32_t style = in.U32();
        const TPlusColor fore = ReadColor(in);
        const TPlusColor back = ReadColor(in);
        // [MS-EMFPLUS] 2.1.1.12: lines one pixel wide, eight apart, and their crossings; then the shares that dots
        // cover, 5 to 90 %; then patterns of their own.
        constexpr double Dots[] = {0.05, 0.1, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.75, 0.8, 0.9};
        const double Share = style < 4 ? 1 / 8.0 : style < 6 ? 15 / 64.0 : style < 18 ? Dots[style - 6] : 0.25;
        const auto mix = [&](uint8_t f, uint8_t b) { return uint8_t(std::lround(f * Share + b * (1 - Share))); };
        brush.Color = back.Alpha == 0 ? TPlusColor{fore.Rgb, fore.Alpha * Share}
                                      : TPlusColor{PackRGB(mix(fore.Rgb.r, back.Rgb.r), mix(fore.Rgb.g, back.Rgb.g),
                                                           mix(fore.Rgb.b, back.Rgb.b)),
                                                   std::max(back.Alpha, fore.Alpha)};
        return brush;
    }
    case LinearGradient: {
        enum { HasTransform = 2, PresetColors = 4, BlendAcross = 8, BlendDown = 0x10 };
        const uint32_t flags = in.U32();
        const uint32_t wrap = in.U32();
        const QRectF box = ReadRect(in, false);
        const TPlusColor first = ReadColor(in);
        const TPlusColor last = ReadColor(in);
        in.Skip(8);
        if (flags & HasTransform)
            brush.Transform = ReadMatrix(in);
        brush.Line = QLineF(box.left(), box.top(), box.right(), box.top());
        brush.Spread = wrap == 4 ? "pad" : wrap == 0 ? "repeat" : "reflect";
        brush.Color = {PackRGB(uint8_t((first.Rgb.r + last.Rgb.r) / 2), uint8_t((first.Rgb.g + last.Rgb.g) / 2),
                               uint8_t((first.Rgb.b + last.Rgb.b) / 2)),
                       (first.Alpha + last.Alpha) / 2};
        if (flags & (PresetColors | BlendAcross | BlendDown)) {
            const uint32_t count = in.U32();
            in.Require(count, 8);
            std::vector<double> places(count);
            for (double& place : places)
                place = std::clamp(ReadMeasure(in), 0.0, 1.0);
            for (const double place : places) {
                if (flags & PresetColors) {
                    brush.Stops.emplace_back(place, ReadColor(in));
                } else {
                    const double f = std::clamp(ReadMeasure(in), 0.0, 1.0);
                    const auto mix = [&](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * f)); };
                    brush.Stops.emplace_back(
                        place, TPlusColor{PackRGB(mix(first.Rgb.r, last.Rgb.r), mix(first.Rgb.g, last.Rgb.g),
                                                  mix(first.Rgb.b, last.Rgb.b)),
                                          first.Alpha + (last.Alpha - first.Alpha) * f});
                }
            }
        }
        if (brush.Stops.empty())
            brush.Stops = {{0, first}, {1, last}};
        return brush;
    }
    case Texture: {
        enum { HasTransform = 2 };
        const uint32_t flags = in.U32();
        in.Skip(4); // How it repeats: every way repeats here.
        if (flags & HasTransform)
            brush.Transform = ReadMatrix(in);
        TPlusObject image = ReadImage(in);
        if (auto* bitmap = std::get_if<TIEBitmap>(&image); bitmap && bitmap->Width() > 0 && bitmap->Height() > 0)
            brush.Texture = std::move(*bitmap);
        else
            brush.IsDrawable = false;
        return brush;
    }
    case PathGradient: {
        // Its colours run from the centre to those around it, shown here as their mean colour at the ellipse within
        // the bounds of its path.
        enum { HasPath = 1, HasTransform = 2 };
        const uint32_t flags = in.U32();
        in.Skip(4); // How it repeats outside its path, where it does not fill.
        const TPlusColor center = ReadColor(in);
        brush.Center.setX(ReadMeasure(in));
        brush.Center.setY(ReadMeasure(in));
        const uint32_t count = in.U32();
        in.Require(count, 4);
        double r = 0, g = 0, b = 0, alpha = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const TPlusColor around = ReadColor(in);
            r += around.Rgb.r, g += around.Rgb.g, b += around.Rgb.b, alpha += around.Alpha;
        }
        const double n = std::max<uint32_t>(count, 1);
        const TPlusColor around = count == 0
                                      ? center
                                      : TPlusColor{PackRGB(uint8_t(std::lround(r / n)), uint8_t(std::lround(g / n)),
                                                           uint8_t(std::lround(b / n))),
                                                   alpha / n};
        QRectF bounds;
        if (flags & HasPath) {
            TByteReader path = in.Sub(std::min<uint64_t>(in.U32(), in.Remaining()));
            bounds = ReadPath(path).boundingRect();
        } else {
            std::vector<QPointF> points = ReadPoints(in, in.U32(), 0);
            bounds = QPolygonF(QList<QPointF>(points.begin(), points.end())).boundingRect();
        }
        if (flags & HasTransform)
            brush.Transform = ReadMatrix(in);
        if (bounds.isEmpty()) {
            brush.Color = center;
            return brush;
        }
        brush.Ellipse = bounds;
        brush.Stops = {{0, center}, {1, around}};
        brush.Color = around;
        return brush;
    }
    default:
        brush.IsDrawable = false;
        return brush;
    }
}

/// [MS-EMFPLUS] 2.2.1.7: the fields that the flags name, in their order, then the brush.
TPlusPen TEmfPlusPlayer::ReadPen(TByteReader& in) {
    in.Skip(8); // The version and type.
    TPlusPen pen;
    const uint32_t flags = in.U32();
    pen.Unit = in.U32();
    pen.Width = in.F32();
    if (!std::isfinite(pen.Width))
        throw EFormatError("The pen's width is not finite.");
    enum {
        HasTransform = 1,
        StartCap = 2,
        EndCap = 4,
        Join = 8,
        MiterLimit = 0x10,
        LineStyle = 0x20,
        DashedCap = 0x40,
        DashOffset = 0x80,
        Dashes = 0x100,
        Alignment = 0x200,
        Compound = 0x400,
        CustomStartCap = 0x800,
        CustomEndCap = 0x1000
    };
    if (flags & HasTransform)
        in.Skip(24);
    // [MS-EMFPLUS] 2.1.1.18: the anchors, which are shapes of their own.
    const auto anchor = [&](uint32_t cap) -> std::optional<TPlusCap> {
        enum { SquareAnchor = 0x11, RoundAnchor, DiamondAnchor, ArrowAnchor };
        QPainterPath shape;
        if (cap == SquareAnchor)
            shape.addRect(-1, -1, 2, 2);
        else if (cap == RoundAnchor)
            shape.addEllipse(-1, -1, 2, 2);
        else if (cap == DiamondAnchor)
            shape.addPolygon(QPolygonF({{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0, 1}}));
        else if (cap == ArrowAnchor)
            shape.addPolygon(QPolygonF({{0, 0}, {1, -2}, {-1, -2}, {0, 0}}));
        else
            return std::nullopt;
        return TPlusCap{shape};
    };
    if (flags & StartCap) {
        pen.Cap = in.U32();
        pen.StartCap = anchor(pen.Cap);
    }
    if (flags & EndCap) {
        pen.Cap = in.U32();
        pen.EndCap = anchor(pen.Cap);
    }
    if (flags & Join)
        pen.Join = in.U32();
    if (flags & MiterLimit)
        pen.MiterLimit = ReadMeasure(in);
    if (flags & LineStyle)
        pen.LineStyle = in.U32();
    if (flags & DashedCap)
        in.Skip(4);
    if (flags & DashOffset)
        in.Skip(4);
    if (flags & Dashes) {
        const uint32_t count = in.U32();
        in.Require(count, 4);
        for (uint32_t i = 0; i < count; ++i)
            pen.Dashes.push_back(ReadMeasure(in));
    }
    if (flags & Alignment)
        in.Skip(4);
    if (flags & Compound) {
        const uint32_t count = in.U32();
        in.Require(count, 4);
        in.Skip(uint64_t(count) * 4);
    }
    if (flags & CustomStartCap)
        pen.StartCap = ReadCap(in.Sub(in.U32()));
    if (flags & CustomEndCap)
        pen.EndCap = ReadCap(in.Sub(in.U32()));
    if (pen.Cap > 3)
        pen.Cap = 0;
    pen.Brush = ReadBrush(in);
    return pen;
}

/// [MS-EMFPLUS] 2.2.1.2: an arrow of a width and height, or a path to fill or to stroke.
std::optional<TPlusCap> TEmfPlusPlayer::ReadCap(TByteReader in) {
    in.Skip(4);
    enum { PathCap, ArrowCap };
    const uint32_t type = in.U32();
    TPlusCap cap;
    if (type == ArrowCap) {
        const double width = in.F32();
        const double height = in.F32();
        in.Skip(4);
        cap.IsFilled = in.U32() != 0;
        if (!std::isfinite(width) || !std::isfinite(height))
            return std::nullopt;
        cap.Shape.addPolygon(QPolygonF({{0, 0}, {width / 2, -height}, {-width / 2, -height}, {0, 0}}));
        return cap;
    }
    if (type != PathCap)
        return std::nullopt;
    enum { HasFill = 1, HasLine = 2 };
    const uint32_t flags = in.U32();
    in.Skip(7 * 4 + 16); // How the line and the cap meet, and where.
    if (flags & HasFill) {
        TByteReader path = in.Sub(in.U32());
        cap.Shape = ReadPath(path);
    } else if (flags & HasLine) {
        TByteReader path = in.Sub(in.U32());
        cap.Shape = ReadPath(path);
        cap.IsFilled = false;
    } else {
        return std::nullopt;
    }
    return cap;
}

/// The caps at the ends of each open figure, in pixels.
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

TPlusRegion TEmfPlusPlayer::ReadRegionNode(TByteReader& in, int depth) {
    if (depth > MaxRegionDepth)
        throw EFormatError("The region is too deep.");
    enum : uint32_t { And = 1, Union, Exclusive, Exclude, Complement, Rect = 0x10000000, Path, Empty, Infinite };
    const uint32_t type = in.U32();
    TPlusRegion region;
    switch (type) {
    case Rect:
        region.Area.addRect(ReadRect(in, false));
        return region;
    case Path: {
        const uint32_t size = in.U32();
        TByteReader path = in.Sub(size);
        region.Area = ReadPath(path);
        return region;
    }
    case Empty:
        return region;
    case Infinite:
        region.IsEverywhere = true;
        return region;
    default:
        break;
    }
    if (type < And || type > Complement)
        throw EFormatError("The region's node is unknown.");
    TPlusRegion left = ReadRegionNode(in, depth + 1);
    TPlusRegion right = ReadRegionNode(in, depth + 1);
    // Combining figures takes time that grows faster than their points.
    constexpr int MostCombinedElements = 1 << 12;
    if (left.Area.elementCount() + right.Area.elementCount() > MostCombinedElements)
        throw EFormatError("The region is too complex.");
    // Everywhere, for reckoning with it: far beyond any picture in any units that files use.
    constexpr double Far = 1 << 24;
    for (TPlusRegion* side : {&left, &right})
        if (side->IsEverywhere)
            side->Area.addRect(-Far, -Far, 2 * Far, 2 * Far);
    switch (type) {
    case And:
        region.Area = left.Area.intersected(right.Area);
        region.IsEverywhere = left.IsEverywhere && right.IsEverywhere;
        break;
    case Union:
        region.Area = left.Area.united(right.Area);
        region.IsEverywhere = left.IsEverywhere || right.IsEverywhere;
        break;
    case Exclusive:
        region.Area = left.Area.united(right.Area).subtracted(left.Area.intersected(right.Area));
        break;
    case Exclude:
        region.Area = left.Area.subtracted(right.Area);
        break;
    default:
        region.Area = right.Area.subtracted(left.Area);
        break;
    }
    return region;
}

/// [MS-EMFPLUS] 2.2.1.4: a bitmap of pixels or a compressed file of one; metafiles are left to the other records.
TPlusObject TEmfPlusPlayer::ReadImage(TByteReader& in) {
    in.Skip(4);
    enum { BitmapImage = 1, MetafileImage };
    if (const uint32_t kind = in.U32(); kind == MetafileImage) {
        // [MS-EMFPLUS] 2.2.2.27: of the kinds, those of enhanced metafiles follow those of Windows metafiles.
        constexpr uint32_t FirstEnhanced = 3;
        const uint32_t type = in.U32();
        const TBytes file = in.Bytes(std::min<uint64_t>(in.U32(), in.Remaining()));
        TPlusMetafile metafile;
        if (type < FirstEnhanced) {
            metafile.Svg = WmfToSvg(file);
            metafile.Size = WmfSize(file);
        } else {
            QRectF area;
            metafile.Svg = EmfToSvgOfDevice(file, area);
            metafile.Size = area.size();
            metafile.Area = area;
        }
        return metafile;
    } else if (kind != BitmapImage) {
        return std::monostate();
    }
    const int32_t width = in.I32();
    const int32_t height = in.I32();
    const int32_t stride = in.I32();
    const uint32_t format = in.U32();
    const uint32_t storage = in.U32();
    TIEBitmap image;
    if (storage == 1) {
        const TBytes file = in.Rest();
        TIOParamsVals params;
        TProgressRec silent;
        if (StartsWith(file, "\x89PNG"))
            PNGLoadStream(file, image, params, silent, false);
        else if (StartsWith(file, "\xFF\xD8"))
            JPEGLoadStream(file, image, params, silent, false);
        else if (StartsWith(file, "BM"))
            BMPLoadStream(file, image, params, silent, false);
        else
            return std::monostate();
        FPixels += int64_t(image.Width()) * image.Height();
        return image;
    }
    // [MS-EMFPLUS] 2.1.1.25: the bits a pixel in the second byte; indexed, alpha and premultiplied flags above.
    const int bits = format >> 8 & 0xFF;
    const bool isIndexed = format & 0x10000;
    const bool hasAlpha = format & 0x40000;
    const bool isPremultiplied = format & 0x80000;
    const bool isKnown = isIndexed ? bits == 1 || bits == 4 || bits == 8 : bits == 24 || bits == 32;
    if (!isKnown || width <= 0 || height <= 0 || int64_t(width) * height > MaxImagePixels ||
        stride < (int64_t(width) * bits + 7) / 8)
        return std::monostate();
    FPixels += int64_t(width) * height;
    if (FPixels > MaxImagePixels)
        throw EFormatError("The metafile is too complex.");
    std::vector<TPlusColor> palette;
    if (isIndexed) {
        in.Skip(4);
        const uint32_t count = in.U32();
        in.Require(count, 4);
        for (uint32_t i = 0; i < count; ++i)
            palette.push_back(ReadColor(in));
    }
    in.Require(uint64_t(height), uint64_t(stride));
    image = TIEBitmap(width, height, ie24RGB);
    if (hasAlpha || isIndexed)
        image.AlphaChannel();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = in.Bytes(uint64_t(stride)).data();
        for (int x = 0; x < width; ++x) {
            TPlusColor c;
            if (isIndexed) {
                const int index = bits == 8   ? row[x]
                                  : bits == 4 ? row[x / 2] >> (x % 2 ? 0 : 4) & 0xF
                                              : row[x / 8] >> (7 - x % 8) & 1;
                c = size_t(index) < palette.size() ? palette[size_t(index)] : TPlusColor{};
            } else {
                const uint8_t* p = row + x * (bits / 8);
                c = {PackRGB(p[2], p[1], p[0]), hasAlpha ? p[3] / 255.0 : 1};
                if (isPremultiplied && p[3] != 0 && p[3] != 255) {
                    const auto undo = [&](uint8_t v) { return uint8_t(std::min(255, v * 255 / p[3])); };
                    c.Rgb = PackRGB(undo(p[2]), undo(p[1]), undo(p[0]));
                }
            }
            image.SetPixels(x, y, c.Rgb);
            if (image.HasAlphaChannel())
                image.SetAlpha(x, y, uint8_t(std::lround(c.Alpha * 255)));
        }
    }
    return image;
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

void TEmfPlusPlayer::Add(const QString& element) {
    // The canvas's clip is that of the other records; these records have their own.
    const std::optional<QRegion> theirs = std::exchange(FCanvas.State.Clip, FClip);
    FCanvas.Add(element);
    FCanvas.State.Clip = theirs;
}

QString TEmfPlusPlayer::Paint(const TPlusBrush& brush, const char* what) {
    const auto matrix = [](const QTransform& m) {
        return QStringLiteral("matrix(%1 %2 %3 %4 %5 %6)")
            .arg(m.m11())
            .arg(m.m12())
            .arg(m.m21())
            .arg(m.m22())
            .arg(m.dx())
            .arg(m.dy());
    };
    if (brush.Texture) {
        const int id = FCanvas.NewId();
        TByteWriter png;
        TIOParamsVals params;
        params.PNG_Compression = 1;
        TProgressRec silent;
        PNGSaveStream(png, *brush.Texture, params, silent);
        Add(QStringLiteral(
                R"svg(<pattern id="p%1" patternUnits="userSpaceOnUse" width="%2" height="%3" )svg"
                R"svg(patternTransform="%4"><image width="%2" height="%3" href="data:image/png;base64,%5"/>)svg"
                R"svg(</pattern>)svg")
                .arg(id)
                .arg(brush.Texture->Width())
                .arg(brush.Texture->Height())
                .arg(matrix(brush.Transform * Mapping()), QString::fromLatin1(png.Data().toBase64())));
        return QStringLiteral(R"svg( %1="url(#p%2)")svg").arg(what).arg(id);
    }
    if (brush.Ellipse) {
        // A circle of radius 1 about the origin, stretched over the ellipse.
        const int id = FCanvas.NewId();
        const QRectF& e = *brush.Ellipse;
        const QTransform circle = QTransform(e.width() / 2, 0, 0, e.height() / 2, e.center().x(), e.center().y());
        const QPointF focus = circle.inverted().map(brush.Center);
        const bool isWithin = std::hypot(focus.x(), focus.y()) < 1;
        QString stops;
        for (const auto& [place, color] : brush.Stops)
            stops += QStringLiteral(R"(<stop offset="%1" stop-color="%2" stop-opacity="%3"/>)")
                         .arg(place)
                         .arg(Color(color.Rgb))
                         .arg(color.Alpha);
        Add(QStringLiteral(
                R"svg(<radialGradient id="g%1" gradientUnits="userSpaceOnUse" cx="0" cy="0" r="1" fx="%2" )svg"
                R"svg(fy="%3" gradientTransform="%4">%5</radialGradient>)svg")
                .arg(id)
                .arg(isWithin ? focus.x() : 0)
                .arg(isWithin ? focus.y() : 0)
                .arg(matrix(circle * brush.Transform * Mapping()), stops));
        return QStringLiteral(R"svg( %1="url(#g%2)")svg").arg(what).arg(id);
    }
    if (!brush.Line)
        return QStringLiteral(R"( %1="%2" %1-opacity="%3")").arg(what, Color(brush.Color.Rgb)).arg(brush.Color.Alpha);
    const int id = FCanvas.NewId();
    const QTransform m = brush.Transform * Mapping();
    QString stops;
    for (const auto& [place, color] : brush.Stops)
        stops += QStringLiteral(R"(<stop offset="%1" stop-color="%2" stop-opacity="%3"/>)")
                     .arg(std::clamp(place, 0.0, 1.0))
                     .arg(Color(color.Rgb))
                     .arg(color.Alpha);
    Add(QStringLiteral(R"svg(<linearGradient id="g%1" gradientUnits="userSpaceOnUse" x1="%2" y1="%3" x2="%4" )svg"
                       R"svg(y2="%5" spreadMethod="%6" gradientTransform="matrix(%7 %8 %9 %10 %11 %12)">%13)svg"
                       R"svg(</linearGradient>)svg")
            .arg(id)
            .arg(brush.Line->x1())
            .arg(brush.Line->y1())
            .arg(brush.Line->x2())
            .arg(brush.Line->y2())
            .arg(brush.Spread)
            .arg(m.m11())
            .arg(m.m12())
            .arg(m.m21())
            .arg(m.m22())
            .arg(m.dx())
            .arg(m.dy())
            .arg(stops));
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

bool TEmfPlusPlayer::PlayShape(uint16_t type, uint16_t flags, TByteReader& in) {
    const bool isShort = flags & ShortPoints;
    const uint32_t pen = flags & 0xFF;
    switch (type) {
    case Clear: {
        QPainterPath all;
        all.addRect(Mapping().inverted().mapRect(QRectF(FEverywhere)));
        TByteReader color = in;
        return Fill(all, {ReadColor(color)});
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
        if (!region)
            return false;
        if (!region->IsEverywhere)
            return Fill(region->Area, brush);
        QPainterPath all;
        all.addRect(Mapping().inverted().mapRect(QRectF(FEverywhere)));
        return Fill(all, brush);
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
    in.Skip(8); // The image's attributes, and the source's unit, which is the pixel.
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
    placed = QTransform::fromTranslate(-source.x(), -source.y()) * placed * Mapping();
    const std::optional<QRegion> theirs = std::exchange(FCanvas.State.Clip, FClip);
    const auto restore = qScopeGuard([&] { FCanvas.State.Clip = theirs; });
    if (metafile) {
        const QRectF area = metafile->Area.value_or(source);
        const QSizeF size = metafile->Size;
        if (size.isEmpty())
            return true;
        FCanvas.DrawSvg(QTransform::fromScale(area.width() / size.width(), area.height() / size.height()) *
                            QTransform::fromTranslate(area.x(), area.y()) * placed,
                        metafile->Svg, size);
        return true;
    }
    const QRect part = source.intersected(QRectF(0, 0, image->Width(), image->Height())).toAlignedRect();
    if (part.isEmpty())
        return true;
    const TIEBitmap shown = part == QRect(0, 0, image->Width(), image->Height())
                                ? *image
                                : TIEBitmap(*image, {part.x(), part.y(), part.width(), part.height()});
    FCanvas.DrawImage(QTransform::fromTranslate(part.x(), part.y()) * placed, shown, "normal");
    return true;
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
    const double size =
        font->Unit == World ? font->Size : font->Size * PixelsPer(font->Unit) / PixelsPer(FPageUnit) / FPageScale;
    const uint32_t align = format ? format->Align : 0;
    const uint32_t lineAlign = format ? format->LineAlign : 0;
    const double x = align == 1 ? box.center().x() : align == 2 ? box.right() : box.left();
    const double y = lineAlign == 1   ? box.center().y() + (Ascent - (Ascent + Descent) / 2) * size
                     : lineAlign == 2 ? box.bottom() - Descent * size
                                      : box.top() + Ascent * size;
    const QTransform m = Mapping();
    Add(QStringLiteral(R"svg(<text transform="matrix(%1 %2 %3 %4 %5 %6)" x="%7" y="%8" text-anchor="%9" )svg"
                       R"svg(font-size="%10" font-weight="%11" font-style="%12" text-decoration="%13" )svg"
                       R"svg(font-family="'%14',sans-serif"%15 xml:space="preserve">%16</text>)svg")
            .arg(m.m11())
            .arg(m.m12())
            .arg(m.m21())
            .arg(m.m22())
            .arg(m.dx())
            .arg(m.dy())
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
    const double size =
        font->Unit == World ? font->Size : font->Size * PixelsPer(font->Unit) / PixelsPer(FPageUnit) / FPageScale;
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
    const QTransform m = matrix * Mapping();
    Add(QStringLiteral(R"svg(<text transform="matrix(%1 %2 %3 %4 %5 %6)" font-size="%7" font-weight="%8" )svg"
                       R"svg(font-style="%9" font-family="'%10',sans-serif"%11 xml:space="preserve">%12</text>)svg")
            .arg(m.m11())
            .arg(m.m12())
            .arg(m.m21())
            .arg(m.m22())
            .arg(m.dx())
            .arg(m.dy())
            .arg(size)
            .arg(font->Style & 1 ? "bold" : "normal", font->Style & 2 ? "italic" : "normal",
                 QString::fromUtf8(EscapeXml(font->Family)), Paint(brush, "fill"), spans));
    return true;
}

} // namespace EmfPlay
