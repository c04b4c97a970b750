#pragma once

#include "readers/documents/DocXmlEngine.h"
#include "richtext/model/Drawing.h"
#include "richtext/model/Model.h"

#include <QTransform>
#include <map>

// Shapes without text of a Word package, in DrawingML and in VML, as lines and areas of a drawing.

/// The colours of the document's theme, by the names of its scheme ("accent1", "dk1") and their aliases ("tx1").
using TThemeColors = std::map<std::string, QColor, std::less<>>;

/// From the root of a theme part.
TThemeColors ThemeColorsOf(const TDocXMLItem& theme);

/// Adds a DrawingML shape (a `wps:wsp`) to `drawing`. `toDrawing` maps the coordinates of its parent, in EMUs, to the
/// drawing's twips. A shape that gives no frame fills one of `fallbackSize` EMUs.
void AddDrawingMLShape(const TDocXMLItem& shape, const QTransform& toDrawing, const TThemeColors& theme,
                       TShapeDrawing& drawing, QSizeF fallbackSize = {});

/// The colour of the text of a DrawingML shape where its runs name none, from its style's font reference; invalid for
/// none.
QColor TextColorOf(const TDocXMLItem& shape, const TThemeColors& theme);

/// The background and outline of a drawing canvas (a `wpc:wpc`), of `size` twips.
void AddCanvasBackground(const TDocXMLItem& canvas, QSizeF size, const TThemeColors& theme, TShapeDrawing& drawing);

/// What a group (`wpg:wgp` or `a:grpSp`) does to the coordinates of its shapes: from its own child coordinates to those
/// of its parent.
QTransform GroupTransform(const TDocXMLItem& groupProperties);

/// Where a DrawingML shape or group lies in its parent's coordinates, unturned.
QRectF ShapeFrameOf(const TDocXMLItem& xfrm);

/// Whether a VML element is a shape that is drawn without text or picture: a rectangle, a rounded one, an oval, a
/// polyline, or a shape with a path of its own.
bool IsVmlDrawnShape(const TDocXMLItem& shape);
/// VML writes angles and shares as numbers, or as 16.16 fixed-point numbers ending in "f".
double VmlFixed(std::string_view text, double fallback);

/// The insets of a DrawingML text box's text (`wps:bodyPr` `lIns`, `tIns`, `rIns`, `bIns`, in EMU), Word's own where
/// one is not given.
TBoxInsets BodyInsets(const TDocXMLItem& bodyPr);
/// The insets of a VML text box's text, from its `inset` attribute, "left,top,right,bottom"; Word's own where one is
/// not given.
TBoxInsets VmlInsets(const TDocXMLItem& textBox);

/// Whether a VML shape is WordArt: text that fills it, as a watermark's does.
bool IsVmlTextArt(const TDocXMLItem& shape);

/// A VML shape or group as a drawing, and how far its top left corner lies from that of the shape's frame, in twips:
/// a turned shape takes the room that it covers.
struct TVmlDrawing {
    TShapeDrawing Drawing;
    QPointF Shift;
};
/// A shape of a VML group that holds a text box, with its frame in twips from the group's top left corner.
struct TVmlTextMember {
    const TDocXMLItem* Shape = nullptr;
    QRectF Frame;
};
/// Those of a group and of the groups in it.
std::vector<TVmlTextMember> VmlTextMembers(const TDocXMLItem& group);

/// A horizontal rule of no width of its own is as wide as the text, `textWidth` twips. The shapes of a group that
/// hold text are drawn with `drawsTextShapes`, where their text lies over them in boxes of its own.
TVmlDrawing VmlDrawingOf(const TDocXMLItem& shape, int textWidth, bool drawsTextShapes);

/// Whether a DrawingML shape's outline or a VML line's stroke has a head at either end, which the edge of a box
/// cannot show.
bool HasLineEnds(const TDocXMLItem& shape);

/// A VML line (`v:line`) from `from` to `to`, in twips, as a drawing of `size`.
TShapeDrawing VmlLineDrawing(const TDocXMLItem& line, QPointF from, QPointF to, QSizeF size);

/// The colour of an element that holds one DrawingML colour, such as an `a:solidFill`; invalid where it holds none.
QColor DrawingMLColor(const TDocXMLItem& holder, const TThemeColors& theme);

/// The fill of DrawingML shape properties, or of an outline (`a:ln`), as one colour. Invalid for none, and `unset`
/// where they say nothing.
QColor DrawingMLFill(const TDocXMLItem& properties, const TThemeColors& theme, bool& unset);
