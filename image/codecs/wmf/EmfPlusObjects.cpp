#include "image/codecs/wmf/EmfPlusObjects.h"

#include "image/codecs/bmp/Bmp.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/png/Png.h"
#include "image/codecs/wmf/EmfPlayer.h"
#include "image/codecs/wmf/EmfPlusRecords.h"
#include "image/codecs/wmf/Wmf.h"

namespace EmfPlay {

using namespace EmfPlusRecord;

namespace {

constexpr int MaxRegionDepth = 64;
constexpr uint32_t MaxPlusPoints = 1 << 22;

/// The colour a share of the way from one to the other.
TPlusColor Mixed(const TPlusColor& from, const TPlusColor& to, double share) {
    const auto mix = [&](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * share)); };
    return {PackRGB(mix(from.Rgb.r, to.Rgb.r), mix(from.Rgb.g, to.Rgb.g), mix(from.Rgb.b, to.Rgb.b)),
            from.Alpha + (to.Alpha - from.Alpha) * share};
}

/// [MS-EMFPLUS] 2.2.2.37: a coordinate of 7 bits in one byte, or of 15 in two.
int ReadRelative(TByteReader& in) {
    const uint8_t first = in.U8();
    if (!(first & 0x80))
        return first & 0x40 ? int(first) - 0x80 : first;
    const int value = (first & 0x7F) << 8 | in.U8();
    return value & 0x4000 ? value - 0x8000 : value;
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

/// [MS-EMFPLUS] 2.2.1.4: a bitmap of pixels or a compressed file of one, or a metafile.
TPlusObject ReadImage(TByteReader& in, int64_t& pixels) {
    in.Skip(4);
    if (const uint32_t kind = in.U32(); kind == MetafileImage) {
        const uint32_t type = in.U32();
        const TBytes file = in.Bytes(std::min<uint64_t>(in.U32(), in.Remaining()));
        TPlusMetafile metafile;
        if (type < FirstEnhancedMetafile) {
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
        pixels += int64_t(image.Width()) * image.Height();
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
    pixels += int64_t(width) * height;
    if (pixels > MaxImagePixels)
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

/// [MS-EMFPLUS] 2.2.1.1.
TPlusBrush ReadBrush(TByteReader& in, int64_t& pixels) {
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
                    brush.Stops.emplace_back(place, Mixed(first, last, std::clamp(ReadMeasure(in), 0.0, 1.0)));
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
        TPlusObject image = ReadImage(in, pixels);
        if (auto* bitmap = std::get_if<TIEBitmap>(&image); bitmap && bitmap->Width() > 0 && bitmap->Height() > 0)
            brush.Texture = std::move(*bitmap);
        else
            brush.IsDrawable = false;
        return brush;
    }
    case PathGradient: {
        // Its colours run from the centre to those around it, shown here as their mean colour at the ellipse within
        // the bounds of its path.
        enum { HasPath = 1, HasTransform = 2, PresetColors = 4, BlendFactors = 8, FocusScales = 0x40 };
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
        // The colours from the boundary, at 0, to the centre, at 1: as they are given, or as shares of the centre's.
        // The centre's colour fills the boundary shrunk by the focus scales, here by their mean, and the colours run
        // from there. Where these are faulty, the colours run as they would without them.
        std::vector<std::pair<double, TPlusColor>> blend;
        double focus = 0;
        try {
            if (flags & (PresetColors | BlendFactors)) {
                const uint32_t places = in.U32();
                in.Require(places, 8);
                for (uint32_t i = 0; i < places; ++i)
                    blend.emplace_back(std::clamp(ReadMeasure(in), 0.0, 1.0), TPlusColor());
                for (auto& [place, color] : blend)
                    color = flags & PresetColors ? ReadColor(in)
                                                 : Mixed(around, center, std::clamp(ReadMeasure(in), 0.0, 1.0));
            }
            if (flags & FocusScales) {
                in.Skip(4); // The count of scales, which is two.
                const double across = ReadMeasure(in);
                focus = std::clamp((across + ReadMeasure(in)) / 2, 0.0, 1.0);
            }
        } catch (const EFormatError&) {
            blend.clear();
            focus = 0;
        }
        if (blend.empty())
            blend = {{0, around}, {1, center}};
        brush.Ellipse = bounds;
        for (auto stop = blend.rbegin(); stop != blend.rend(); ++stop)
            brush.Stops.emplace_back(focus + (1 - stop->first) * (1 - focus), stop->second);
        if (focus > 0)
            brush.Stops.insert(brush.Stops.begin(), {0, brush.Stops.front().second});
        brush.Color = around;
        return brush;
    }
    default:
        brush.IsDrawable = false;
        return brush;
    }
}

/// [MS-EMFPLUS] 2.2.1.2: an arrow of a width and height, or a path to fill or to stroke.
std::optional<TPlusCap> ReadCap(TByteReader in) {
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
    if (!(flags & (HasFill | HasLine)))
        return std::nullopt;
    TByteReader path = in.Sub(in.U32());
    cap.Shape = ReadPath(path);
    cap.IsFilled = flags & HasFill;
    return cap;
}

/// [MS-EMFPLUS] 2.2.1.7: the fields that the flags name, in their order, then the brush.
TPlusPen ReadPen(TByteReader& in, int64_t& pixels) {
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
    pen.Brush = ReadBrush(in, pixels);
    return pen;
}

TPlusRegion ReadRegionNode(TByteReader& in, int depth) {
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

} // namespace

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

TPlusObject ReadPlusObject(uint32_t kind, TByteReader& in, int64_t& pixels) {
    switch (kind) {
    case BrushObject:
        return ReadBrush(in, pixels);
    case PenObject:
        return ReadPen(in, pixels);
    case PathObject:
        return ReadPath(in);
    case RegionObject:
        in.Skip(8); // The version and the count of nodes.
        return ReadRegionNode(in, 0);
    case ImageObject:
        return ReadImage(in, pixels);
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
    case ImageAttributesObject: {
        in.Skip(8); // The version and a field of no use.
        TPlusImageAttributes attributes;
        attributes.Wrap = in.U32();
        attributes.ClampColor = ReadColor(in);
        return attributes;
    }
    default:
        return std::monostate();
    }
}

} // namespace EmfPlay
