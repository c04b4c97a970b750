#pragma once

#include "base/ByteReader.h"
#include "image/codecs/wmf/EmfPlusObjects.h"
#include "image/codecs/wmf/WmfCanvas.h"

#include <map>

namespace EmfPlay {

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

    /// [MS-EMFPLUS] 2.1.1.33: the units of lengths.
    enum TUnit : uint32_t { World, Display, Pixel, Point, Inch, Document, Millimeter };

    // The records, the state and the objects: EmfPlus.cpp.

    /// False where the record draws something that cannot be drawn here.
    bool PlayRecord(uint16_t type, uint16_t flags, TByteReader& in);
    bool PlayState(uint16_t type, uint16_t flags, TByteReader& in);
    bool PlayShape(uint16_t type, uint16_t flags, TByteReader& in);
    bool PlayImage(uint16_t type, uint16_t flags, TByteReader& in);
    bool PlayString(uint16_t flags, TByteReader& in);
    bool PlayDriverString(uint16_t flags, TByteReader& in);
    void PlayObject(uint16_t flags, TByteReader in);

    /// Device pixels a unit holds, before the device.
    double PixelsPer(uint32_t unit) const;
    QTransform Mapping() const;
    /// The whole picture, in world units.
    QPainterPath Everywhere() const;
    /// The size of a font in world units.
    double SizeOf(const TPlusFont& font) const;
    TPlusBrush BrushOf(uint16_t flags, uint32_t field) const;
    const TPlusPen* PenOf(uint32_t number) const;
    template <class T> const T* ObjectOf(uint32_t number) const;
    void Clip(const TPlusRegion& region, uint32_t mode);
    void Restore(uint32_t index);
    /// Draws what a source rectangle takes of an image, whose pixels `placed` maps to the picture's; beyond them, its
    /// tiles repeat as `wrap` says, or nothing is drawn.
    void DrawTiles(const TIEBitmap& image, const QRectF& source, const QTransform& placed, uint32_t wrap);

    // Brushes and pens as SVG paint, and what they draw: EmfPlusPaint.cpp.

    /// The attribute `what` ("fill" or "stroke") that paints with the brush, after the definitions that it needs.
    QString Paint(const TPlusBrush& brush, const char* what);
    bool Fill(const QPainterPath& area, const TPlusBrush& brush);
    bool Stroke(const QPainterPath& figures, const TPlusPen* pen);
    /// The caps at the ends of each open figure, in pixels.
    void DrawCaps(const QPainterPath& figures, const TPlusPen& pen, double width);
    /// Adds an element in pixels under the clip of these records.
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
