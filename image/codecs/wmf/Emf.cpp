#include "image/codecs/wmf/Emf.h"

#include "base/ByteReader.h"
#include "base/CodePages.h"
#include "base/SymbolFonts.h"
#include "image/codecs/bmp/Bmp.h"
#include "image/codecs/wmf/EmfRecords.h"
#include "image/codecs/wmf/WmfCanvas.h"
#include "image/core/bitmap/Resample.h"

#include <QPainterPath>

#include <map>
#include <variant>

namespace {

using namespace EmfRecord;

enum TMapMode : uint32_t { Text = 1, LowMetric, HighMetric, LowEnglish, HighEnglish, Twips, Isotropic, Anisotropic };
enum TRegionMode : uint32_t { And = 1, Or, Xor, Diff, Copy };

/// The third byte of a raster operation says what it does.
enum TOperation : uint8_t {
    Blackness = 0,
    SourceInvert = 0x66,
    SourceAnd = 0x88,
    SourceCopy = 0xCC,
    SourcePaint = 0xEE,
    PatternCopy = 0xF0,
    Whiteness = 0xFF
};

constexpr uint32_t StockObject = 0x80000000;
constexpr uint32_t GeometricPen = 0x10000;
constexpr int NullPenStyle = 5;
constexpr int NullBrushStyle = 1;
constexpr int64_t MaxImagePixels = 1 << 27;
constexpr uint32_t MaxPoints = 1 << 24;

/// The longest side of a picture whose bounds say nothing, in pixels.
constexpr int MaxUnboundedSide = 1024;
/// How far from the picture a clip is kept, in pixels; beyond it nothing is drawn that shows.
constexpr int ClipMargin = 1 << 12;

/// What the window and viewport make of page units.
struct TPage {
    uint32_t Mode = Text;
    QPointF WindowOrigin, ViewportOrigin;
    QSizeF WindowExtent{1, 1}, ViewportExtent{1, 1};
};

/// What a device context remembers between records, beside what the canvas keeps.
struct TDeviceContext {
    TWmfState Canvas;
    TPage Page;
    QTransform World;
    bool IsClockwise = false;
};

using TObject = std::variant<std::monostate, TWmfPen, TWmfBrush, TWmfFont>;

QString Pair(QPointF point) {
    // Far beyond any picture, and still precise enough for one.
    constexpr double Far = 1 << 24;
    return QStringLiteral("%1 %2").arg(std::clamp(point.x(), -Far, Far)).arg(std::clamp(point.y(), -Far, Far));
}

bool IsFinite(const QTransform& t) {
    for (const double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        if (!std::isfinite(v))
            return false;
    return true;
}

/// The figures of a path, in pixels: as SVG path data to draw them, and as Qt's path to cut by them.
struct TFigures {
    QString Data;
    QPainterPath Pixels;
    bool IsOpen = false; ///< Whether a figure is begun, which lines go on from.

    void Move(QPointF p) {
        Data += u'M' + Pair(p);
        Pixels.moveTo(p);
        IsOpen = true;
    }
    void Line(QPointF p) {
        Data += u'L' + Pair(p);
        Pixels.lineTo(p);
    }
    void Curve(QPointF a, QPointF b, QPointF p) {
        Data += u'C' + Pair(a) + u' ' + Pair(b) + u' ' + Pair(p);
        Pixels.cubicTo(a, b, p);
    }
    void Close() {
        if (!IsOpen)
            return;
        Data += u'Z';
        Pixels.closeSubpath();
        IsOpen = false;
    }
    /// Adds a path of Qt's, mapped; `joins` draws a line from where the figure stands to its start.
    void Add(const QPainterPath& path, const QTransform& mapping, bool joins) {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            const QPointF p = mapping.map(QPointF(e));
            if (e.isMoveTo()) {
                if (joins && IsOpen)
                    Line(p);
                else
                    Move(p);
            } else if (e.isLineTo()) {
                Line(p);
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                Curve(p, mapping.map(QPointF(path.elementAt(i + 1))), mapping.map(QPointF(path.elementAt(i + 2))));
                i += 2;
            }
        }
    }
};

bool IsRecordAt(TBytes emf, size_t position) {
    if (position > emf.size() || emf.size() - position < 8)
        return false;
    TByteReader in = TByteReader(emf).At(position);
    const uint32_t type = in.U32();
    const uint32_t size = in.U32();
    return type >= 1 && type <= LastRecord && size >= 8 && size % 4 == 0 && size <= emf.size() - position;
}

/// Whether records follow each other from the position on: the end of the file, or a good number of them.
bool RecordsFollowAt(TBytes emf, size_t position) {
    constexpr int EnoughRecords = 16;
    for (int count = 0; count < EnoughRecords && position != emf.size(); ++count) {
        if (!IsRecordAt(emf, position))
            return false;
        TByteReader in = TByteReader(emf).At(position);
        const uint32_t type = in.U32();
        position += in.U32();
        if (type == EndOfFile)
            return true;
    }
    return true;
}

/// Where the records go on after a comment whose end is not followed by one: some writers hold a Windows metafile in
/// a comment that is shorter than the metafile.
std::optional<size_t> RecordsAfterOverrunComment(TBytes emf, size_t end) {
    constexpr size_t SearchedSize = 1 << 16;
    for (size_t position = end + 4; position <= emf.size() && position - end <= SearchedSize; position += 4)
        if (RecordsFollowAt(emf, position))
            return position;
    return std::nullopt;
}

/// A bitmap's header and its bits, which records keep apart, as the DIB that the bitmap reader takes.
QByteArray DibOf(TBytes record, uint32_t headerPlace, uint32_t headerSize, uint32_t bitsPlace, uint32_t bitsSize) {
    TByteReader in(record);
    QByteArray dib = ToByteArray(in.Slice(headerPlace, headerSize).Rest());
    dib.append(ToByteArray(in.Slice(bitsPlace, bitsSize).Rest()));
    return dib;
}

/// Plays records onto a canvas.
class TEmfPlayer {
public:
    /// `device` maps device units to the picture's pixels.
    TEmfPlayer(QSize size, const QTransform& device, double pixelsPerMillimetre)
        : FCanvas(size), FDevice(device), FPixelsPerMillimetre(pixelsPerMillimetre),
          FEverywhere(QRect(QPoint(0, 0), size).adjusted(-ClipMargin, -ClipMargin, ClipMargin, ClipMargin)) {
        FCanvas.State.WindowExtent = QSizeF(size);
        Remap();
    }

    void Play(uint32_t type, TByteReader in) {
        try {
            if (FIsInPath && PlayFigure(type, in))
                return;
            PlayState(type, in);
            PlayObject(type, in);
            PlayShape(type, in);
            PlayPath(type, in);
            PlayContent(type, in);
        } catch (const EFormatError&) {
            // As on Windows, a faulty record costs only itself.
        }
        if (FImagePixels > MaxImagePixels)
            throw EFormatError("The metafile is too complex.");
    }

    QByteArray Finish() const { return FCanvas.Finish(); }
    bool IsBlank() const { return FCanvas.IsBlank(); }

private:
    // The mapping from logical units through the world transform, the page and the device to the picture.

    double PageScale(double window, double viewport) const {
        switch (FPage.Mode) {
        case LowMetric:
            return FPixelsPerMillimetre / 10;
        case HighMetric:
            return FPixelsPerMillimetre / 100;
        case LowEnglish:
            return FPixelsPerMillimetre * 25.4 / 100;
        case HighEnglish:
            return FPixelsPerMillimetre * 25.4 / 1000;
        case Twips:
            return FPixelsPerMillimetre * 25.4 / 1440;
        case Isotropic:
        case Anisotropic:
            return window != 0 ? viewport / window : 1;
        default:
            return 1;
        }
    }

    QTransform PageTransform() const {
        double sx = PageScale(FPage.WindowExtent.width(), FPage.ViewportExtent.width());
        double sy = PageScale(FPage.WindowExtent.height(), FPage.ViewportExtent.height());
        if (FPage.Mode >= LowMetric && FPage.Mode <= Twips)
            sy = -sy; // The fixed modes count upwards.
        if (FPage.Mode == Isotropic) {
            // The viewport shrinks in one direction to keep the units square.
            const double scale = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(scale, sx);
            sy = std::copysign(scale, sy);
        }
        return QTransform::fromTranslate(-FPage.WindowOrigin.x(), -FPage.WindowOrigin.y()) *
               QTransform::fromScale(sx, sy) *
               QTransform::fromTranslate(FPage.ViewportOrigin.x(), FPage.ViewportOrigin.y()) * FDevice;
    }

    void Remap() {
        const QTransform mapping = FWorld * PageTransform();
        if (IsFinite(mapping))
            FState.Mapping = mapping;
    }

    QPointF Map(QPointF logical) const { return FState.Mapping->map(logical); }

    // Reading.

    static QPointF Point(TByteReader& in, bool isShort) {
        if (isShort)
            return QPoint{in.I16(), in.I16()};
        return QPointF{double(in.I32()), double(in.I32())};
    }

    static QRectF Box(TByteReader& in) {
        const QPointF topLeft = Point(in, false);
        return QRectF(topLeft, Point(in, false));
    }

    static QList<QPointF> Points(TByteReader& in, uint32_t count, bool isShort) {
        in.Require(count, isShort ? 4 : 8);
        QList<QPointF> points;
        points.reserve(count);
        while (uint32_t(points.size()) < count)
            points.append(Point(in, isShort));
        return points;
    }

    static QTransform ReadTransform(TByteReader& in) {
        float v[6];
        for (float& value : v)
            value = in.F32();
        return QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
    }

    /// The rectangles of region data, in pixels.
    QRegion ReadRegion(TByteReader in) const {
        // The header of 32 bytes gives the count of rectangles at 8.
        const uint32_t count = in.At(8).U32();
        in.Seek(32);
        in.Require(count, 16);
        std::vector<QRegion> pieces;
        for (uint32_t i = 0; i < count; ++i) {
            const QRectF box = Box(in);
            if (box.width() > 0 && box.height() > 0)
                pieces.emplace_back(FDevice.mapRect(box).intersected(FEverywhere).toAlignedRect());
        }
        // Joined in pairs, since a region of many pieces grows one at a time in quadratic time.
        for (size_t step = 1; step < pieces.size(); step *= 2)
            for (size_t i = 0; i + step < pieces.size(); i += 2 * step)
                pieces[i] |= pieces[i + step];
        return pieces.empty() ? QRegion() : pieces.front();
    }

    QString DecodeString(TBytes bytes, bool isWide) const {
        const TWmfFont& font = FState.Font;
        if (!isWide && IsSymbolFont(font.Face))
            return SymbolsToUnicode(QString::fromLatin1(AsText(bytes)), font.Face);
        if (!isWide)
            return font.IsSymbolCharset ? QString::fromLatin1(AsText(bytes)) : DecodeText(bytes, font.CodePage);
        QString text;
        for (TByteReader in(bytes); in.Remaining() >= 2;)
            text += QChar(in.U16());
        return IsSymbolFont(font.Face) ? SymbolsToUnicode(text, font.Face) : text;
    }

    TIEBitmap ReadImage(const QByteArray& dib) {
        TIEBitmap image;
        TIOParamsVals params;
        TProgressRec silent;
        BMPLoadStream(AsBytes(dib), image, params, silent, false);
        FImagePixels += int64_t(image.Width()) * image.Height();
        return image;
    }

    // The clip.

    /// Combines the clip with a region in pixels.
    void Clip(const QRegion& region, uint32_t mode) {
        const QRegion now = FState.Clip.value_or(QRegion(FEverywhere));
        QRegion changed;
        switch (mode) {
        case And:
            changed = now & region;
            break;
        case Or:
            changed = now | region;
            break;
        case Xor:
            changed = now ^ region;
            break;
        case Diff:
            changed = now - region;
            break;
        default:
            changed = region;
            break;
        }
        changed &= FEverywhere;
        if (changed == QRegion(FEverywhere))
            FState.Clip.reset();
        else
            FState.Clip = changed;
    }

    /// A rectangle in logical units, as the region that it covers.
    QRegion RegionOf(const QRectF& logical) const {
        const QTransform& mapping = *FState.Mapping;
        if (mapping.m12() == 0 && mapping.m21() == 0)
            return QRegion(mapping.mapRect(logical.normalized()).intersected(QRectF(FEverywhere)).toAlignedRect());
        int64_t rows = 0;
        return RegionOf(mapping.map(QPolygonF(logical.normalized())), false, rows);
    }

    /// `rows` counts the rows traced so far, for a clip of many figures: a region has a piece a row, so a figure
    /// beyond that budget is taken as the rectangle around it.
    QRegion RegionOf(QPolygonF pixels, bool byWinding, int64_t& rows) const {
        const QRectF everywhere(FEverywhere);
        if (!everywhere.contains(pixels.boundingRect()))
            pixels = pixels.intersected(QPolygonF(everywhere));
        // Cutting a figure of no area leaves it as it was, however far it reaches.
        const QRectF bounds = pixels.boundingRect();
        const QRect box = bounds.intersected(everywhere).toAlignedRect();
        constexpr int64_t MaxTracedRows = 1 << 14;
        rows += box.height();
        if (rows > MaxTracedRows || !everywhere.adjusted(-1, -1, 1, 1).contains(bounds))
            return QRegion(box);
        return QRegion(pixels.toPolygon(), byWinding ? Qt::WindingFill : Qt::OddEvenFill);
    }

    QRegion RegionOf(const QPainterPath& pixels) const {
        QRegion region;
        int64_t rows = 0;
        for (const QPolygonF& polygon : pixels.toSubpathPolygons()) {
            const QRegion piece = RegionOf(polygon, FState.FillsByWinding, rows);
            region = FState.FillsByWinding ? region | piece : region ^ piece;
        }
        return region;
    }

    // Records.

    void PlayState(uint32_t type, TByteReader& in) {
        switch (type) {
        case SaveDC:
            FSaved.push_back({FState, FPage, FWorld, FIsClockwise});
            break;
        case RestoreDC:
            Restore(in.I32());
            break;
        case SetBkColor:
        case SetTextColor:
            (type == SetBkColor ? FState.BackColor : FState.TextColor) = ColorToTRGB(in.U32());
            break;
        case SetPolyFillMode:
            FState.FillsByWinding = in.U32() == 2;
            break;
        case SetTextAlign:
            FState.TextAlign = int(in.U32() & 0xFFFF);
            break;
        case SetArcDirection:
            FIsClockwise = in.U32() == 2;
            break;
        case SetMapMode:
            FPage.Mode = in.U32();
            break;
        case SetWindowOrg:
        case SetViewportOrg:
            (type == SetWindowOrg ? FPage.WindowOrigin : FPage.ViewportOrigin) = Point(in, false);
            break;
        case SetWindowExt:
        case SetViewportExt: {
            const QPointF extent = Point(in, false);
            if (extent.x() != 0 && extent.y() != 0)
                (type == SetWindowExt ? FPage.WindowExtent : FPage.ViewportExtent) = QSizeF(extent.x(), extent.y());
            break;
        }
        case ScaleWindowExt:
        case ScaleViewportExt: {
            const double xNumerator = in.I32(), xDenominator = in.I32(), yNumerator = in.I32(), yDenominator = in.I32();
            QSizeF& extent = type == ScaleWindowExt ? FPage.WindowExtent : FPage.ViewportExtent;
            const QSizeF scaled(extent.width() * xNumerator / xDenominator,
                                extent.height() * yNumerator / yDenominator);
            if (std::isfinite(scaled.width()) && std::isfinite(scaled.height()) && scaled.width() != 0 &&
                scaled.height() != 0)
                extent = scaled;
            break;
        }
        case SetWorldTransform: {
            const QTransform world = ReadTransform(in);
            if (IsFinite(world))
                FWorld = world;
            break;
        }
        case ModifyWorldTransform: {
            const QTransform change = ReadTransform(in);
            enum { Identity = 1, Before, After, Set };
            const uint32_t mode = in.U32();
            const QTransform world = mode == Identity ? QTransform()
                                     : mode == Before ? change * FWorld
                                     : mode == After  ? FWorld * change
                                     : mode == Set    ? change
                                                      : FWorld;
            if (IsFinite(world))
                FWorld = world;
            break;
        }
        case MoveTo:
            FState.Position = Point(in, false);
            FFigures.IsOpen = false;
            break;
        case IntersectClip:
        case ExcludeClip:
            Clip(RegionOf(Box(in)), type == IntersectClip ? And : Diff);
            break;
        case OffsetClip:
            if (FState.Clip) {
                const QPointF logical = Point(in, false);
                const QPointF by = Map(logical) - Map(QPointF());
                if (std::abs(by.x()) < FEverywhere.width() && std::abs(by.y()) < FEverywhere.height())
                    Clip(FState.Clip->translated(by.toPoint()), Copy);
                else
                    Clip(QRegion(), Copy);
            }
            break;
        case SelectClipRegion: {
            const uint32_t size = in.U32();
            const uint32_t mode = in.U32();
            if (size == 0 && mode == Copy)
                FState.Clip.reset();
            else if (size != 0)
                Clip(ReadRegion(in.Sub(size)), mode);
            break;
        }
        default:
            return;
        }
        Remap();
    }

    /// A negative level counts back from the last.
    void Restore(int32_t level) {
        const int64_t index = level < 0 ? int64_t(FSaved.size()) + level : int64_t(level) - 1;
        if (index >= 0 && index < int64_t(FSaved.size())) {
            const TDeviceContext& saved = FSaved[size_t(index)];
            FState = saved.Canvas;
            FPage = saved.Page;
            FWorld = saved.World;
            FIsClockwise = saved.IsClockwise;
            FSaved.resize(size_t(index));
        }
    }

    void PlayObject(uint32_t type, TByteReader& in) {
        switch (type) {
        case SelectObject:
            return Select(in.U32());
        case DeleteObject:
            FObjects.erase(in.U32());
            return;
        case CreatePen: {
            const uint32_t number = in.U32();
            const int style = int(in.U32());
            const int width = in.I32();
            in.Skip(4);
            FObjects[number] = TWmfPen{style, width, ColorToTRGB(in.U32())};
            return;
        }
        case ExtCreatePen: {
            const uint32_t number = in.U32();
            in.Skip(16); // The place and size of a pattern and of its bits.
            const uint32_t style = in.U32();
            const int width = in.I32();
            const uint32_t brushStyle = in.U32();
            const TRGB color = ColorToTRGB(in.U32());
            // A cosmetic pen is a pixel wide.
            FObjects[number] = TWmfPen{brushStyle == NullBrushStyle ? NullPenStyle : int(style & 0xFFFF),
                                       style & GeometricPen ? width : 0, color};
            return;
        }
        case CreateBrush: {
            const uint32_t number = in.U32();
            const int style = int(in.U32());
            FObjects[number] = TWmfBrush{style, ColorToTRGB(in.U32())};
            return;
        }
        case CreateMonoBrush:
        case CreateDibBrush: {
            const uint32_t number = in.U32();
            in.Skip(4); // How the colours are given.
            const uint32_t headerPlace = in.U32(), headerSize = in.U32(), bitsPlace = in.U32(), bitsSize = in.U32();
            FObjects[number] = std::monostate();
            const TIEBitmap pattern = ReadImage(DibOf(in.Data(), headerPlace, headerSize, bitsPlace, bitsSize));
            // A pattern of one bit takes the colours of the device context; another shows as its mean colour.
            if (pattern.PixelFormat() == ie1g)
                FObjects[number] = TWmfBrush{TWmfBrush::MonochromePattern, {}, SetShare(pattern)};
            else
                FObjects[number] = TWmfBrush{0, Resampled(pattern, 1, 1, rfTriangle).GetPixels(0, 0)};
            return;
        }
        case CreateFont:
            return ReadFont(in);
        case CreatePalette:
            FObjects[in.U32()] = std::monostate();
            return;
        default:
            return;
        }
    }

    void ReadFont(TByteReader& in) {
        const uint32_t number = in.U32();
        TWmfFont font;
        font.Height = in.I32();
        in.Skip(4);
        font.Escapement = in.I32();
        in.Skip(4);
        font.Weight = in.I32();
        font.Italic = in.U8();
        font.Underline = in.U8();
        font.StrikeOut = in.U8();
        constexpr uint8_t SymbolCharset = 2;
        const uint8_t charset = in.U8();
        font.CodePage = CodePageOfFontCharset(charset);
        font.IsSymbolCharset = charset == SymbolCharset;
        in.Skip(4);
        QString face;
        for (int i = 0; i < 32 && in.Remaining() >= 2; ++i) {
            const char16_t c = in.U16();
            if (c == 0)
                break;
            face += QChar(c);
        }
        font.Face = face;
        FObjects[number] = font;
    }

    static double SetShare(const TIEBitmap& bilevel) {
        int64_t set = 0;
        for (int y = 0; y < bilevel.Height(); ++y)
            for (int x = 0; x < bilevel.Width(); ++x)
                set += GetBit(bilevel.ScanLine(y), x);
        return double(set) / std::max<int64_t>(int64_t(bilevel.Width()) * bilevel.Height(), 1);
    }

    void Select(uint32_t number) {
        if (number & StockObject) {
            // The stock brushes, pens and fonts.
            constexpr uint8_t Grays[] = {255, 192, 128, 64, 0};
            const uint32_t stock = number & ~StockObject;
            if (stock < std::size(Grays))
                FState.Brush = TWmfBrush{0, GrayRGB(Grays[stock])};
            else if (stock == 5)
                FState.Brush = TWmfBrush{NullBrushStyle};
            else if (stock == 6 || stock == 7)
                FState.Pen = TWmfPen{0, 0, stock == 6 ? WhiteRGB : BlackRGB};
            else if (stock == 8)
                FState.Pen = TWmfPen{NullPenStyle};
            else if (stock >= 10 && stock <= 17 && stock != 15)
                FState.Font = TWmfFont{};
            return;
        }
        const auto object = FObjects.find(number);
        if (object == FObjects.end())
            return;
        if (const auto* pen = std::get_if<TWmfPen>(&object->second))
            FState.Pen = *pen;
        else if (const auto* brush = std::get_if<TWmfBrush>(&object->second))
            FState.Brush = *brush;
        else if (const auto* font = std::get_if<TWmfFont>(&object->second))
            FState.Font = *font;
    }

    // Shapes, drawn at once outside a path and added to it inside one.

    /// Adds the figures of a drawing record to `out`; false where the record draws none. `isClosed` tells whether
    /// they are filled.
    bool Figures(uint32_t type, TByteReader& in, TFigures& out, bool& isClosed) {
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

    /// Lines that go on from the current position begin a figure there, unless one is begun.
    void StartAtPosition(TFigures& out) {
        if (!out.IsOpen)
            out.Move(Map(FState.Position));
    }

    /// An arc runs counter-clockwise on the device unless the device context says otherwise; one that ends where it
    /// starts is the whole ellipse.
    QPainterPath ArcPath(const QRectF& box, QPointF start, QPointF end, bool isPie) const {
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

    void PlayShape(uint32_t type, TByteReader& in) {
        TFigures figures;
        bool isClosed = false;
        if (!Figures(type, in, figures, isClosed))
            return;
        FCanvas.DrawPath(figures.Data, isClosed, true);
    }

    /// Inside a path, what a drawing record adds to it; false for other records.
    bool PlayFigure(uint32_t type, TByteReader& in) {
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

    void PlayPath(uint32_t type, TByteReader& in) {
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

    void PlayContent(uint32_t type, TByteReader& in) {
        switch (type) {
        case TextA:
        case TextW:
            return PlayText(in, type == TextW);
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
            const QRegion region = ReadRegion(in.Sub(size));
            QString data;
            for (const QRect& rect : region)
                data += QStringLiteral("M%1 %2h%3v%4h%5Z")
                            .arg(rect.x())
                            .arg(rect.y())
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(-rect.width());
            FCanvas.DrawPath(data, true, false);
            FState.Brush = brush;
            return;
        }
        case BitBlt:
        case StretchBlt:
        case MaskBlt:
        case AlphaBlend:
        case StretchDib:
        case SetDibToDevice:
            return PlayTransfer(type, in);
        default:
            return;
        }
    }

    void PlayText(TByteReader& in, bool isWide) {
        // The bounds, the graphics mode and two scales, then the text: its reference point, count of characters,
        // string's place, options, rectangle and spacing's place, places counting from the record's start.
        in.Skip(28);
        const QPointF reference = Point(in, false);
        const uint32_t count = in.U32();
        const uint32_t stringPlace = in.U32();
        const uint32_t options = in.U32();
        const QRectF box = Box(in);
        const uint32_t spacingPlace = in.U32();
        enum { Opaque = 2, WithVerticalSpacing = 0x2000 };
        if (options & Opaque && !box.normalized().isEmpty())
            FCanvas.FillRectangle(box, {0, FState.BackColor});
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
    }

    void PlayTransfer(uint32_t type, TByteReader& in) {
        in.Skip(16);
        QRectF area;
        QRectF source;
        uint32_t operation = SourceCopy << 16;
        uint32_t headerPlace = 0, headerSize = 0, bitsPlace = 0, bitsSize = 0;
        double opacity = 1;
        bool hasAlpha = false;
        QByteArray mask;
        QPointF maskFrom;
        uint32_t maskHeaderSize = 0;
        if (type == StretchDib || type == SetDibToDevice) {
            const QPointF dest = Point(in, false);
            const QPointF from = Point(in, false);
            const QPointF fromSize = Point(in, false);
            headerPlace = in.U32(), headerSize = in.U32(), bitsPlace = in.U32(), bitsSize = in.U32();
            in.Skip(4); // How the colours are given.
            QPointF size = fromSize;
            if (type == StretchDib) {
                operation = in.U32();
                size = Point(in, false);
            }
            area = QRectF(dest, QSizeF(size.x(), size.y()));
            source = QRectF(from, QSizeF(fromSize.x(), fromSize.y()));
        } else {
            const QPointF dest = Point(in, false);
            const QPointF size = Point(in, false);
            operation = in.U32();
            const QPointF from = Point(in, false);
            in.Skip(24 + 4 + 4); // The source's transform, background colour and how its colours are given.
            headerPlace = in.U32(), headerSize = in.U32(), bitsPlace = in.U32(), bitsSize = in.U32();
            QPointF fromSize = size;
            if (type == StretchBlt || type == AlphaBlend)
                fromSize = Point(in, false);
            // A mask whose clear bits keep what lies below, as a mask of four operations says with 0xAA.
            constexpr uint32_t KeepsBelow = 0xAA;
            if (type == MaskBlt && (operation >> 24) == KeepsBelow) {
                maskFrom = Point(in, false);
                in.Skip(4); // How its colours are given.
                const uint32_t maskHeaderPlace = in.U32();
                maskHeaderSize = in.U32();
                const uint32_t maskBitsPlace = in.U32(), maskBitsSize = in.U32();
                if (maskHeaderSize != 0 && maskBitsSize != 0)
                    mask = DibOf(in.Data(), maskHeaderPlace, maskHeaderSize, maskBitsPlace, maskBitsSize);
            }
            area = QRectF(dest, QSizeF(size.x(), size.y()));
            source = QRectF(from, QSizeF(fromSize.x(), fromSize.y()));
            if (type == AlphaBlend) {
                // The blend function: its operation, flags, constant alpha and whether the source has alpha.
                opacity = (operation >> 16 & 0xFF) / 255.0;
                hasAlpha = operation >> 24 & 1;
                operation = SourceCopy << 16;
            }
        }
        const auto kind = TOperation(operation >> 16);
        if (headerSize == 0 || bitsSize == 0) {
            if (kind == PatternCopy || kind == Blackness || kind == Whiteness)
                FCanvas.FillRectangle(area, kind == PatternCopy ? FState.Brush : TWmfBrush{0, GrayRGB(kind)});
            return;
        }
        const QByteArray dib = DibOf(in.Data(), headerPlace, headerSize, bitsPlace, bitsSize);
        TIEBitmap image = ReadImage(dib);
        if (hasAlpha)
            TakeAlpha(AsBytes(dib), headerSize, image);
        if (!mask.isEmpty())
            TakeMask(AsBytes(mask), maskHeaderSize, maskFrom - source.topLeft(), image);
        if (type == StretchDib || type == SetDibToDevice) // They count rows from the bottom.
            source.moveBottom(image.Height() - source.y());
        if (const QRect part = source.normalized().intersected(QRectF(0, 0, image.Width(), image.Height())).toRect();
            !part.isEmpty())
            image = TIEBitmap(image, {part.x(), part.y(), part.width(), part.height()});
        // Masks are black and white, for which these blends do what the operations do.
        FCanvas.DrawImage(area, image,
                          kind == SourceAnd      ? "multiply"
                          : kind == SourcePaint  ? "screen"
                          : kind == SourceInvert ? "difference"
                                                 : "normal",
                          opacity);
    }

    /// The fourth byte of a DIB of 32 bits a pixel is alpha, by which its colours were multiplied.
    static void TakeAlpha(TBytes dib, uint64_t bitsPlace, TIEBitmap& image) {
        TByteReader header(dib);
        header.Skip(4);
        const int32_t width = header.I32();
        const int32_t height = header.I32();
        header.Skip(2);
        const uint16_t bits = header.U16();
        if (bits != 32 || width != image.Width() || std::abs(int64_t(height)) != image.Height() ||
            bitsPlace + uint64_t(width) * image.Height() * 4 > dib.size())
            return;
        TIEBitmap& alpha = image.AlphaChannel();
        for (int y = 0; y < image.Height(); ++y) {
            const uint64_t row = height > 0 ? image.Height() - 1 - y : y;
            const uint8_t* pixels = dib.data() + bitsPlace + row * width * 4;
            for (int x = 0; x < width; ++x) {
                const uint8_t a = pixels[4 * x + 3];
                alpha.ScanLine(y)[x] = a;
                if (a != 0 && a != 255) {
                    const TRGB c = image.GetPixels(x, y);
                    const auto undo = [&](uint8_t v) { return uint8_t(std::min(255, v * 255 / a)); };
                    image.SetPixels(x, y, {undo(c.b), undo(c.g), undo(c.r)});
                }
            }
        }
    }

    /// Makes the image clear where a mask of one bit a pixel is clear; `offset` is the image's place on the mask.
    static void TakeMask(TBytes dib, uint64_t bitsPlace, QPointF offset, TIEBitmap& image) {
        TByteReader header(dib);
        header.Skip(4);
        const int32_t width = header.I32();
        const int32_t height = header.I32();
        header.Skip(2);
        const uint16_t bits = header.U16();
        const uint64_t stride = (uint64_t(std::max(width, 0)) + 31) / 32 * 4;
        const int64_t rows = std::abs(int64_t(height));
        if (bits != 1 || width <= 0 || bitsPlace + stride * rows > dib.size())
            return;
        TIEBitmap& alpha = image.AlphaChannel();
        for (int y = 0; y < image.Height(); ++y) {
            const double maskY = y + offset.y();
            if (maskY < 0 || maskY >= rows)
                continue;
            const int64_t own = int64_t(maskY);
            const uint8_t* row = dib.data() + bitsPlace + (height > 0 ? rows - 1 - own : own) * stride;
            for (int x = 0; x < image.Width(); ++x) {
                const double maskX = x + offset.x();
                const int64_t column = int64_t(maskX);
                if (maskX >= 0 && maskX < width && !(row[column / 8] & (0x80 >> column % 8)))
                    alpha.ScanLine(y)[x] = 0;
            }
        }
    }

    TWmfCanvas FCanvas;
    TWmfState& FState = FCanvas.State;
    const QTransform FDevice;
    const double FPixelsPerMillimetre;
    const QRect FEverywhere;
    TPage FPage;
    QTransform FWorld;
    bool FIsClockwise = false;
    std::vector<TDeviceContext> FSaved;
    std::map<uint32_t, TObject> FObjects;
    bool FIsInPath = false;
    TFigures FFigures;
    int64_t FImagePixels = 0;
};

} // namespace

QByteArray EmfToSvg(TBytes data, bool* isIncomplete, QSizeF drawnSize,
                    const std::function<void(size_t played)>& onRecords) {
    TByteReader header(data);
    if (data.size() < 88 || header.U32() != Header)
        throw EFormatError("The file is not an enhanced metafile.");
    // The bounds in device units at 8, the frame in hundredths of a millimetre at 24, the reference device in pixels
    // at 72 and in millimetres at 80.
    header.Seek(8);
    const auto corners = [&] {
        const QPointF topLeft{double(header.I32()), double(header.I32())};
        return QRectF(topLeft, QPointF{double(header.I32()), double(header.I32())});
    };
    const QRectF bounds = corners();
    const QRectF frame = corners();
    header.Seek(72);
    const double devicePixels = header.I32();
    header.Skip(4);
    const double deviceMillimetres = header.I32();
    const double pixelsPerMillimetre =
        devicePixels > 0 && deviceMillimetres > 0 ? devicePixels / deviceMillimetres : 96 / 25.4;
    constexpr double Limit = 1 << 20;
    const QRectF farthest(-Limit, -Limit, 2 * Limit, 2 * Limit);
    QRectF picture = bounds;
    if (!(bounds.width() > 0 && bounds.height() > 0 && farthest.contains(bounds))) {
        const QRectF framed(frame.topLeft() * pixelsPerMillimetre / 100,
                            frame.bottomRight() * pixelsPerMillimetre / 100);
        picture = framed.width() > 0 && framed.height() > 0 && farthest.contains(framed)
                      ? framed
                      : QRectF(0, 0, MaxUnboundedSide, MaxUnboundedSide);
    }
    QTransform device = QTransform::fromTranslate(-std::round(picture.x()), -std::round(picture.y()));
    if (drawnSize.width() >= 1 && drawnSize.height() >= 1 && drawnSize.width() <= Limit &&
        drawnSize.height() <= Limit) {
        device *= QTransform::fromScale(drawnSize.width() / picture.width(), drawnSize.height() / picture.height());
        picture.setSize(drawnSize);
    }
    const QSize size(std::max(int(std::lround(picture.width())), 1), std::max(int(std::lround(picture.height())), 1));
    TEmfPlayer player(size, device, pixelsPerMillimetre);
    size_t position = 0;
    bool hasEnd = false;
    constexpr int RecordsPerReport = 32;
    int played = 0;
    while (data.size() - position >= 8) {
        TByteReader in = TByteReader(data).At(position);
        const uint32_t type = in.U32();
        const uint32_t recordSize = in.U32();
        if (recordSize < 8 || recordSize % 4 != 0 || recordSize > data.size() - position)
            break;
        const TBytes record = data.subspan(position, recordSize);
        position += recordSize;
        if (type == EndOfFile) {
            hasEnd = true;
            break;
        }
        // Some writers hold a Windows metafile in a comment that is shorter than the metafile; the records go on
        // after the metafile's end.
        if (type == Comment && !RecordsFollowAt(data, position)) {
            if (const std::optional<size_t> next = RecordsAfterOverrunComment(data, position))
                position = *next;
            continue;
        }
        // The reader starts after the type and the size, and its places count from the record's start.
        TByteReader fields(record);
        fields.Skip(8);
        player.Play(type, fields);
        if (onRecords && ++played % RecordsPerReport == 0)
            onRecords(position);
    }
    // A record cut short that would delete an object or end the file loses nothing of the picture.
    const uint32_t cutType = data.size() - position >= 4 ? TByteReader(data).At(position).U32() : 0;
    const bool isCut = !hasEnd && position != data.size() && cutType != DeleteObject && cutType != EndOfFile;
    if (isCut && player.IsBlank())
        throw EFormatError("The file is damaged: its data ends too early.");
    if (isIncomplete)
        *isIncomplete = isCut;
    return player.Finish();
}
