#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "image/core/Bitmap.h"

#include <QPolygon>
#include <QRect>

class QPainter;

/// A memo's text wraps within its rectangle.
enum class TIEVObjectKind : uint8_t { iekLINE, iekPOLYLINE, iekBOX, iekBITMAP, iekTEXT, iekMEMO };
using enum TIEVObjectKind;

struct TIEVectorFont {
    QString Name;
    int Height = 0; ///< In pixels; its sign plays no part.
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

/// One drawn object, in the coordinates of the image.
struct TIEVectorObject {
    TIEVObjectKind Kind = iekLINE;
    QRect Rect;
    QPolygon Points; ///< A line and a polyline have these in place of the rectangle.

    /// Also that of a text. A clear pen or brush has none.
    std::optional<TRGB> PenColor = BlackRGB;
    int PenWidth = 1;
    std::optional<TRGB> BrushColor;

    uint8_t Transparency = 255;
    bool BoxHighlight = false; ///< It tints what is under it, as a marker pen does.
    QString Text;
    TIEVectorFont Font;
    TIEBitmap Bitmap;
};

/// Objects that lie over an image, bottom first. Texts need fonts, and so an application object.
class TDavadOvVect {
public:
    std::vector<TIEVectorObject> Objects;

    /// A view sets its zoom on the painter.
    void Paint(QPainter& painter) const;

    /// Burns the objects into the image, which becomes ie24RGB if there are any.
    void DrawObjectsToBitmap(TIEBitmap& target, bool antialias) const;

    void SaveToStream(TByteWriter& out) const;

    /// Replaces the objects. Throws EFormatError, and then changes nothing.
    void LoadFromStream(TByteReader& in);
};
