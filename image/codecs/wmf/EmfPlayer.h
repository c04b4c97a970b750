#pragma once

#include "base/ByteReader.h"
#include "image/codecs/wmf/EmfPlus.h"
#include "image/codecs/wmf/EmfRecords.h"
#include "image/codecs/wmf/WmfCanvas.h"

#include <QPainterPath>

#include <array>
#include <functional>
#include <map>
#include <variant>

/// The parts of the enhanced metafile's player, which plays records onto a canvas as a device context does.
namespace EmfPlay {

enum TMapMode : uint32_t { Text = 1, LowMetric, HighMetric, LowEnglish, HighEnglish, Twips, Isotropic, Anisotropic };
enum TRegionMode : uint32_t { And = 1, Or, Xor, Diff, Copy };

inline constexpr uint32_t StockObject = 0x80000000;
inline constexpr uint32_t GeometricPen = 0x10000;
inline constexpr int NullPenStyle = 5;
inline constexpr int NullBrushStyle = 1;
inline constexpr int64_t MaxImagePixels = 1 << 27;
inline constexpr uint32_t MaxPoints = 1 << 24;

/// How far from the picture a clip is kept, in pixels; beyond it nothing is drawn that shows.
inline constexpr int ClipMargin = 1 << 12;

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

inline QString Pair(QPointF point) {
    // Far beyond any picture, and still precise enough for one.
    constexpr double Far = 1 << 24;
    return QStringLiteral("%1 %2").arg(std::clamp(point.x(), -Far, Far)).arg(std::clamp(point.y(), -Far, Far));
}

inline bool IsFinite(const QTransform& t) {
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
    /// Adds a path of Qt's, mapped; `joins` draws a line from where the figure stands to its start, and
    /// `closesReturns` closes each figure that ends where it began.
    void Add(const QPainterPath& path, const QTransform& mapping, bool joins, bool closesReturns = false) {
        int begun = 0;
        const auto closeReturn = [&](int end) {
            if (closesReturns && end - begun > 2 && QPointF(path.elementAt(end - 1)) == QPointF(path.elementAt(begun)))
                Close();
        };
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            const QPointF p = mapping.map(QPointF(e));
            if (e.isMoveTo()) {
                closeReturn(i);
                begun = i;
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
        closeReturn(path.elementCount());
    }
};

/// The area of figures in pixels, within `everywhere`.
QRegion PixelRegion(const QPainterPath& pixels, bool byWinding, const QRect& everywhere);
/// A clip, none being everywhere, combined with a region in one of the modes of `TRegionMode`.
std::optional<QRegion> Combined(const std::optional<QRegion>& clip, const QRegion& region, uint32_t mode,
                                const QRect& everywhere);

/// An enhanced metafile as SVG, as `EmfToSvg` gives it, and the rectangle of device units that the picture shows.
QByteArray EmfToSvgOfDevice(TBytes data, QRectF& deviceArea, bool* isIncomplete = nullptr, QSizeF drawnSize = {},
                            const std::function<void(size_t played)>& onRecords = {});

/// A bitmap's header and its bits, which records keep apart, as the DIB that the bitmap reader takes.
QByteArray DibOf(TBytes record, uint32_t headerPlace, uint32_t headerSize, uint32_t bitsPlace, uint32_t bitsSize);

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

    void Play(uint32_t type, TByteReader in);

    QByteArray Finish() const { return FCanvas.Finish(); }
    bool IsBlank() const { return FCanvas.IsBlank(); }

private:
    // The mapping from logical units through the world transform, the page and the device to the picture:
    // EmfDeviceContext.cpp, with the state and the objects of the device context.

    double PageScale(double window, double viewport) const;
    QTransform PageTransform() const;
    void Remap();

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

    QString DecodeString(TBytes bytes, bool isWide) const;

    // The clip: EmfClip.cpp.

    /// The rectangles of region data, in pixels.
    QRegion ReadRegion(TByteReader in) const;
    /// Combines the clip with a region in pixels.
    void Clip(const QRegion& region, uint32_t mode);
    /// A rectangle in logical units, as the region that it covers.
    QRegion RegionOf(const QRectF& logical) const;
    QRegion RegionOf(QPolygonF pixels, bool byWinding, int64_t& rows) const;
    QRegion RegionOf(const QPainterPath& pixels) const;

    // The state and objects of the device context.

    void PlayState(uint32_t type, TByteReader& in);
    /// A negative level counts back from the last.
    void Restore(int32_t level);
    void PlayObject(uint32_t type, TByteReader& in);
    void ReadFont(TByteReader& in);
    void Select(uint32_t number);

    // Shapes, drawn at once outside a path and added to it inside one, paths and texts: EmfPlayer.cpp.

    /// Adds the figures of a drawing record to `out`; false where the record draws none. `isClosed` tells whether
    /// they are filled.
    bool Figures(uint32_t type, TByteReader& in, TFigures& out, bool& isClosed);
    /// Lines that go on from the current position begin a figure there, unless one is begun.
    void StartAtPosition(TFigures& out);
    /// An arc runs counter-clockwise on the device unless the device context says otherwise; one that ends where it
    /// starts is the whole ellipse.
    QPainterPath ArcPath(const QRectF& box, QPointF start, QPointF end, bool isPie) const;
    void PlayShape(uint32_t type, TByteReader& in);
    /// Inside a path, what a drawing record adds to it; false for other records.
    bool PlayFigure(uint32_t type, TByteReader& in);
    /// `draws` tells whether a path is drawn, or only taken from the device context.
    void PlayPath(uint32_t type, TByteReader& in, bool draws);
    /// A comment may hold EMF+ records.
    void PlayComment(TByteReader& in);
    void PlayContent(uint32_t type, TByteReader& in);
    /// Reads one text of a text record, whose common fields are read.
    void PlayText(TByteReader& in, bool isWide);
    /// The rectangles of a region in pixels, as an SVG path.
    static QString PathOf(const QRegion& region);

    // Bitmaps: EmfBitmaps.cpp.

    void PlayTransfer(uint32_t type, TByteReader& in);
    /// A bitmap drawn into a parallelogram.
    void PlayParallelogram(TByteReader& in);
    /// Rectangles whose colours run from one side to the other, or triangles whose colours run between their corners.
    void PlayGradient(TByteReader& in);
    void FillTriangles(const std::vector<std::array<std::pair<QPointF, TRGB>, 3>>& triangles);
    /// The fourth byte of a DIB of 32 bits a pixel is alpha, by which its colours were multiplied.
    static void TakeAlpha(TBytes dib, uint64_t bitsPlace, TIEBitmap& image);
    /// Makes the image clear where a mask of one bit a pixel is clear; `offset` is the image's place on the mask.
    static void TakeMask(TBytes dib, uint64_t bitsPlace, QPointF offset, TIEBitmap& image);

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
    TEmfPlusPlayer FPlus{FCanvas, FDevice, FEverywhere, FImagePixels};
};

} // namespace EmfPlay
