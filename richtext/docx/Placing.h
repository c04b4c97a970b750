#pragma once

#include "readers/documents/DocXmlEngine.h"
#include "richtext/model/Model.h"

#include <QTransform>
#include <string>
#include <string_view>

// Where the boxes, shapes and frames of a Word package stand: their places in DrawingML and VML, their outlines and
// the lengths and points of VML's styles.

namespace Docx {

/// A length in the style attribute of a VML shape.
int VmlLength(const TDocXMLItem& shape, const QString& name);

/// How the lines of a VML text box run, from its style: "layout-flow:vertical" turns them to run downward, and
/// "mso-layout-flow-alt:bottom-to-top" upward.
TTextFlow VmlFlow(std::string_view style);

/// How a shape that holds a text box lies among the text.
struct TBoxPlacing {
    TFloat Side = TFloat::Left;
    TBoxPlace Place;
};

/// The side that a floating shape of that width keeps to, from its place across a text of that width.
TFloat SideOf(std::string_view align, std::string_view relativeTo, double offset, int width, int textWidth);

TBoxPlace::TFrom FromOf(std::string_view relativeTo);

Qt::Alignment AlignmentOf(std::string_view across, std::string_view down);

/// Where a table stands that the text flows beside, from its w:tblpPr. Without anchors of its own, it is measured
/// across from the column and down from the margin.
TBoxPlace TablePlace(const TDocXMLItem& properties);

/// An offset in EMUs as twips, within what a page can hold.
int OffsetTwips(const TDocXMLItem& offset);

/// An anchor's position across or down. Word 2010 wraps one given as a share of the page in a choice whose fallback
/// holds the same position as an offset.
const TDocXMLItem& PositionOf(const TDocXMLItem& anchor, std::string_view name);

TBoxPlacing AnchorPlacing(const TDocXMLItem& anchor, int width, int textWidth);

/// Where a shape of a group lies in the group, in twips, from the group's frame and the shape's.
QPoint GroupOffset(const TDocXMLItem& group, const TDocXMLItem& shape);

/// A box that floats beside the text but lies wholly in the left or right margin of the page leaves the text its width.
/// Any other keeps to the side of the text where its middle lies, which only the section's margins, read after its
/// text, tell: its text is `textWidth` wide from `leftMargin`.
void SetTheSidesOfPlacedBoxes(TStory& story, int textWidth, int leftMargin);

/// A setting of a VML shape's style, such as "position:absolute".
std::string StyleValue(const TDocXMLItem& shape, const char* name);

/// VML places a shape with absolute position over the text unless it says how the text wraps around it.
TBoxPlacing VmlPlacing(const TDocXMLItem& shape, int width, int textWidth);

QTransform EmusToTwips();

/// Whether a DrawingML shape holds text, or is a later box of a chain whose text another holds.
bool HasText(const TDocXMLItem& shape);

/// Whether a DrawingML shape is a straight line: a line, or a straight connector.
bool IsLineShape(const TDocXMLItem& shape);

/// A colour given as six hexadecimal digits, or as VML gives it: "#rrggbb" or a name, perhaps followed by "[n]".
QColor HexColor(std::string_view text);

/// The outline of a DrawingML shape: its own, or else its style's line. A line is 3/4 point wide unless it says.
TStoryBorder ShapeOutline(const TDocXMLItem& shape);

/// A point of a VML line, "x,y" in lengths of CSS, whose number alone counts pixels.
QPoint VmlPoint(std::string_view text);

/// A paragraph's frame. A drop cap, and a frame in line, stay with the text.
TParaFrame FrameOf(const TDocXMLItem& frame);

} // namespace Docx
