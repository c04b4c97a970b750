#pragma once

#include "image/core/Bitmap.h"

#include <QList>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <optional>

struct TWmfPen {
    int Style = 0;
    int Width = 0;
    TRGB Color = BlackRGB;
};

struct TWmfBrush {
    /// [MS-WMF] 2.1.1.4, and one of our own: a pattern of one bit, whose colours the device context gives.
    static constexpr int MonochromePattern = 0x100;

    int Style = 0;
    TRGB Color = WhiteRGB;
    double SetShare = 0; ///< Of a monochrome pattern: how much of it is in the background colour.
};

struct TWmfFont {
    int Height = 0;
    int Escapement = 0; ///< Tenths of a degree, counter-clockwise.
    int Weight = 0;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int CodePage = 0;
    bool IsSymbolCharset = false; ///< Its codes stand for whatever signs the font has there.
    QString Face;
};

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
    std::optional<QRegion> Clip; ///< In pixels.
    /// Where the records map logical units to pixels themselves, as an enhanced metafile's do; else the window fills
    /// the picture.
    std::optional<QTransform> Mapping;
};

enum class TWmfArc { Open, Chord, Pie };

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

    QByteArray Finish() const;
    bool IsBlank() const { return FBody.isEmpty(); }

    TWmfState State;

private:
    QPointF Scale() const;
    QString Stroke() const;
    QString Fill(const TWmfBrush& brush) const;
    QString FontStyle(double size) const;
    TIEBitmap Fitted(const TIEBitmap& image, const QRectF& rect) const;
    void Add(const QString& element);

    QSizeF FSize;
    QByteArray FBody;
    std::optional<QRegion> FOpenClip;
    int FClipCount = 0;
};
