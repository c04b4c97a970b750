#pragma once

#include "base/ByteReader.h"
#include "image/core/Bitmap.h"

#include <QLineF>
#include <QPainterPath>
#include <QTransform>

#include <optional>
#include <variant>
#include <vector>

/// The objects of EMF+ records ([MS-EMFPLUS] 2.2.1) as they are read, and the fields that records and objects share.
namespace EmfPlay {

struct TPlusColor {
    TRGB Rgb = BlackRGB;
    double Alpha = 1;
};

struct TPlusBrush {
    TPlusColor Color;
    bool IsDrawable = true;
    /// Of a linear gradient: the line its colours run along, in the brush's units, and the colours along the way.
    std::optional<QLineF> Line;
    QTransform Transform;
    std::vector<std::pair<double, TPlusColor>> Stops;
    const char* Spread = "pad";
    /// Of a path gradient: the ellipse that its colours run out to, from its centre.
    std::optional<QRectF> Ellipse;
    QPointF Center;
    /// Of a texture: its image, repeated from the brush's origin.
    std::optional<TIEBitmap> Texture;
};

/// What a pen draws at an end of a line, in units of its width, the line running along y towards the end at 0, 0.
struct TPlusCap {
    QPainterPath Shape;
    bool IsFilled = true;
};

struct TPlusPen {
    TPlusBrush Brush;
    double Width = 1;
    uint32_t Unit = 0;
    uint32_t LineStyle = 0;
    std::vector<double> Dashes; ///< In pen widths.
    uint32_t Cap = 0;
    uint32_t Join = 0;
    double MiterLimit = 10;
    std::optional<TPlusCap> StartCap, EndCap;
};

struct TPlusFont {
    double Size = 12;
    uint32_t Unit = 3;
    uint32_t Style = 0;
    QString Family;
};

struct TPlusFormat {
    uint32_t Align = 0;
    uint32_t LineAlign = 0;
};

struct TPlusRegion {
    QPainterPath Area;
    bool IsEverywhere = false;
};

/// A metafile among the images, drawn as SVG of its size. An enhanced one shows the `Area` of its device units; a
/// Windows metafile, which has no such units, fills the part of it that is drawn.
struct TPlusMetafile {
    QByteArray Svg;
    QSizeF Size;
    std::optional<QRectF> Area;
};

/// How an image is drawn where a drawing takes more of it than it has.
struct TPlusImageAttributes {
    /// [MS-EMFPLUS] 2.1.1.34: its tiles are repeated as they stand or flipped across, down or both, or it is clamped.
    enum TWrap : uint32_t { Tile, TileFlipX, TileFlipY, TileFlipXY, Clamp };

    uint32_t Wrap = Clamp;
    TPlusColor ClampColor{BlackRGB, 0}; ///< What a clamped image shows beyond its pixels.
};

using TPlusObject = std::variant<std::monostate, TPlusBrush, TPlusPen, QPainterPath, TPlusRegion, TIEBitmap,
                                 TPlusMetafile, TPlusFont, TPlusFormat, TPlusImageAttributes>;

/// An object of a kind of `EmfPlusRecord::TObjectKind`, or none where the kind is not read here. `pixels` counts the
/// pixels of the bitmaps read, which may not grow beyond what one picture holds.
TPlusObject ReadPlusObject(uint32_t kind, TByteReader& in, int64_t& pixels);

/// A colour of 32 bits, alpha in the high byte.
TPlusColor ColorOf(uint32_t argb);
TPlusColor ReadColor(TByteReader& in);
QTransform ReadMatrix(TByteReader& in);
/// A float that stands for a place or a length.
double ReadMeasure(TByteReader& in);
QRectF ReadRect(TByteReader& in, bool isShort);
/// Points of the kind that a record's flags say.
std::vector<QPointF> ReadPoints(TByteReader& in, uint32_t count, uint16_t flags);

} // namespace EmfPlay
