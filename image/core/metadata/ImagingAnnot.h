#pragma once

#include "base/Bytes.h"
#include "image/core/PixelFormats.h"

#include <QPolygon>
#include <QRect>
#include <vector>

class TByteReader;

enum class TImagingMark : uint32_t {
    None = 0,
    Image = 1,
    ImageReference = 2,
    Line = 3,
    Freehand = 4,
    HollowRectangle = 5,
    FilledRectangle = 6,
    Text = 7,
    TextFromFile = 8,
    TextStamp = 9,
    Note = 10,
    Form = 12,
};

/// The attribute record of a mark.
struct TMarkAttributes {
    TImagingMark uType = TImagingMark::None;
    QRect lrBounds;
    TRGB rgbColor1 = BlackRGB;
    TRGB rgbColor2 = BlackRGB; ///< The text of a note.
    bool bHighlighting = false;
    bool bTransparent = false;
    uint32_t uLineSize = 0;
    int32_t FontHeight = 0;
    int32_t FontWeight = 0;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QByteArray FaceName;
    bool bVisible = true;

    /// The record as it was read, which holds the fields that are only carried along.
    QByteArray Stored;
};

/// One mark on a scanned page.
struct TIEImagingObject {
    TMarkAttributes attrib;
    QPolygon points;  ///< Of a line, from the top left corner of the bounds.
    QByteArray text;  ///< UTF-8.
    QByteArray image; ///< A packed device-independent bitmap.
};

/// The marks that document scanners keep in TIFF tag 32932.
class TIEImagingAnnot {
public:
    std::vector<TIEImagingObject> Objects;

    /// Takes the marks up to the first damaged one.
    void LoadFromStandardBuffer(TBytes buffer);

    /// Empty when there are no marks.
    QByteArray SaveToStandardBuffer() const;
};

/// Two 32-bit coordinates, limited so that they can be added up.
QPoint ReadMarkPoint(TByteReader& in);
