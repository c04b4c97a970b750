#pragma once

#include "image/codecs/wmf/WmfObjects.h"

#include <QList>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <optional>
#include <variant>

/// What a device context remembers between records.
struct TWmfState {
    QPointF WindowOrigin;
    QSizeF WindowExtent;
    QPointF Position;
    TWmfPen Pen;
    TWmfBrush Brush;
    TWmfFont Font;
    TRGB TextColor = BlackRGB;
    TRGB BackColor = WhiteRGB;
    int TextAlign = 0;
    bool FillsByWinding = false;
    bool IsBackgroundOpaque = false; ///< Whether texts fill their cells with the background colour.
    int RasterOperation = 13;        ///< [MS-WMF] 2.1.1.3, of pens and brushes: the pen's colour by default.
    std::optional<QRegion> Clip;     ///< In pixels.
    /// Where the records map logical units to pixels themselves, as an enhanced metafile's do; else the window fills
    /// the picture.
    std::optional<QTransform> Mapping;

    /// Takes the pen, brush or font that an object of the records is; others change nothing.
    template <class TObject> void Select(const TObject& object) {
        if (const auto* pen = std::get_if<TWmfPen>(&object))
            Pen = *pen;
        else if (const auto* brush = std::get_if<TWmfBrush>(&object))
            Brush = *brush;
        else if (const auto* font = std::get_if<TWmfFont>(&object))
            Font = *font;
    }
};

enum class TWmfArc { Open, Chord, Pie };

/// The third byte of a raster operation says what a transfer of a bitmap does.
enum TOperation : uint8_t {
    Blackness = 0,
    SourceInvert = 0x66,
    SourceAnd = 0x88,
    SourceCopy = 0xCC,
    SourcePaint = 0xEE,
    PatternCopy = 0xF0,
    Whiteness = 0xFF
};

/// A colour and a transform as SVG writes them.
QString SvgColor(TRGB color);
QString SvgMatrix(const QTransform& m);
/// An image as the PNG in base 64 that an SVG data address holds.
QByteArray Base64Png(const TIEBitmap& image);

/// Draws in logical units as a device context does, and keeps the result as SVG.
class TWmfCanvas {
public:
    explicit TWmfCanvas(QSizeF size) : FSize(size) {}

    QRectF ToPixels(const QRectF& rect) const;
    QPointF ToPixels(QPointF point) const;

    /// The clip of the whole picture, or as far as a clip rectangle in logical units reaches.
    QRegion Whole() const;
    QRegion ToPixelRegion(const QRectF& rect) const;

    /// Logical units to pixels.
    QTransform Mapping() const;

    void DrawPolygons(const QList<QList<QPointF>>& polygons, bool isClosed);
    void DrawRectangle(const QRectF& rect, QSizeF corner);
    void DrawArc(const QRectF& bounds, QPointF start, QPointF end, TWmfArc kind);
    void FillRectangle(const QRectF& rect, const TWmfBrush& brush);

    /// `data` is an SVG path in pixels. An open figure is stroked as it stands, and filled as if it were closed.
    void DrawPath(const QString& data, bool isFilled, bool isStroked);

    /// `advances` has the width of each character, or is empty.
    void DrawText(QPointF position, const QString& text, const QList<int>& advances);

    /// `blend` is a blend mode of CSS; `opacity` applies to the whole image.
    void DrawImage(const QRectF& rect, const TIEBitmap& image, const char* blend, double opacity = 1);
    /// `placed` maps the image's pixels to the picture's.
    void DrawImage(const QTransform& placed, const TIEBitmap& image, const char* blend, double opacity = 1);

    /// A transfer of a bitmap in logical units, which it mixes with what lies below as its raster operation says.
    void DrawTransfer(const QRectF& rect, const TIEBitmap& image, TOperation operation, double opacity = 1);
    /// A transfer without a bitmap, which paints with the brush, black or white, or leaves what lies below.
    void FillTransfer(const QRectF& rect, TOperation operation);

    /// `placed` maps the drawing's pixels to the picture's.
    void DrawSvg(const QTransform& placed, const QByteArray& svg, QSizeF size);

    /// Fills a rectangle in logical units with colours that run from one point to another.
    void FillGradient(const QRectF& rect, QPointF from, QPointF to, TRGB first, TRGB last);
    /// Turns the colours of what lies below `data`, an SVG path in pixels, to their opposites.
    void Invert(const QString& data);

    /// Adds an SVG element in pixels under the clip; one that `blends` with what lies below is clipped on its own,
    /// since a clipped group would blend it with nothing.
    void Add(const QString& element, bool blends = false);
    int NewId() { return ++FIdCount; }

    QByteArray Finish() const;
    bool IsBlank() const { return FBody.isEmpty(); }

    TWmfState State;

private:
    QPointF Scale() const;
    QString Stroke() const;
    QString Fill(const TWmfBrush& brush, bool mixes = true) const;
    QString FontStyle(double size) const;
    TIEBitmap Fitted(const TIEBitmap& image, const QRectF& shown) const;
    TRGB Ink(TRGB color) const;
    void AddShape(QString element);

    QSizeF FSize;
    QByteArray FBody;
    std::optional<QRegion> FOpenClip;
    int FOpenClipId = 0;
    bool FIsGroupOpen = false;
    int FIdCount = 0;
};
