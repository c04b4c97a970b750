#pragma once

#include "base/ByteReader.h"
#include "image/codecs/wmf/WmfCanvas.h"

#include <QPainterPath>

#include <map>
#include <variant>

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

using TPlusObject = std::variant<std::monostate, TPlusBrush, TPlusPen, QPainterPath, TPlusRegion, TIEBitmap,
                                 TPlusMetafile, TPlusFont, TPlusFormat>;

/// Plays the EMF+ records that an enhanced metafile's comments hold ([MS-EMFPLUS]) onto the canvas that its other
/// records draw on. EMF+ keeps a state of its own: transforms, clip and objects.
class TEmfPlusPlayer {
public:
    /// `device` maps device units to the picture's pixels; `pixels` counts the pixels of the bitmaps read.
    TEmfPlusPlayer(TWmfCanvas& canvas, const QTransform& device, const QRect& everywhere, int64_t& pixels)
        : FCanvas(canvas), FDevice(device), FEverywhere(everywhere), FPixels(pixels) {}

    /// Plays the records of one comment.
    void Play(TByteReader records);

    /// Whether the other records that follow are drawn: before any EMF+ record, after one that hands drawing over to
    /// them, and after one that could not be drawn here, whose twin they are.
    bool LetsOthersDraw() const { return FLetsOthersDraw; }

private:
    struct TSaved {
        uint32_t Index;
        QTransform World, Base;
        std::optional<QRegion> Clip, BaseClip;
    };

    /// False where the record draws something that cannot be drawn here.
    bool PlayRecord(uint16_t type, uint16_t flags, TByteReader& in);
    bool PlayState(uint16_t type, uint16_t flags, TByteReader& in);
    bool PlayShape(uint16_t type, uint16_t flags, TByteReader& in);
    bool PlayImage(uint16_t type, uint16_t flags, TByteReader& in);
    bool PlayString(uint16_t flags, TByteReader& in);
    bool PlayDriverString(uint16_t flags, TByteReader& in);
    void PlayObject(uint16_t flags, TByteReader in);

    TPlusObject ReadObject(uint32_t kind, TByteReader& in);
    TPlusBrush ReadBrush(TByteReader& in);
    TPlusPen ReadPen(TByteReader& in);
    static std::optional<TPlusCap> ReadCap(TByteReader in);
    void DrawCaps(const QPainterPath& figures, const TPlusPen& pen, double width);
    TPlusRegion ReadRegionNode(TByteReader& in, int depth);
    TPlusObject ReadImage(TByteReader& in);

    /// Device pixels a unit of [MS-EMFPLUS] 2.1.1.33 holds, before the device.
    double PixelsPer(uint32_t unit) const;
    QTransform Mapping() const;
    TPlusBrush BrushOf(uint16_t flags, uint32_t field) const;
    const TPlusPen* PenOf(uint32_t number) const;
    template <class T> const T* ObjectOf(uint32_t number) const;

    QString Paint(const TPlusBrush& brush, const char* what);
    bool Fill(const QPainterPath& area, const TPlusBrush& brush);
    bool Stroke(const QPainterPath& figures, const TPlusPen* pen);
    void Clip(const TPlusRegion& region, uint32_t mode);
    void Restore(uint32_t index);
    void Add(const QString& element);

    TWmfCanvas& FCanvas;
    const QTransform FDevice;
    const QRect FEverywhere;
    int64_t& FPixels;
    bool FLetsOthersDraw = true;
    QPointF FDpi{96, 96};
    QTransform FWorld, FBase;
    uint32_t FPageUnit = 2;
    double FPageScale = 1;
    std::optional<QRegion> FClip, FBaseClip;
    std::vector<TSaved> FSaved;
    std::map<uint32_t, TPlusObject> FObjects;
    std::map<uint32_t, QByteArray> FContinued;
};

} // namespace EmfPlay
