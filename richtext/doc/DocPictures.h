#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "richtext/doc/DocFile.h"
#include "richtext/model/Drawing.h"
#include "richtext/model/Model.h"

#include <QTransform>
#include <map>

/// The sides of a floating shape that the text runs beside: the larger is the one with more room.
enum class TTextSides { Both, Left, Right, Larger };

/// A picture or a text box of a binary Word document.
struct TDocShape {
    std::shared_ptr<const TStoryPicture> Picture;
    QSize Size;           ///< Empty for the picture's own.
    int TextBox = 0;      ///< Counted from 1; linked boxes share theirs.
    int TextBoxOrder = 0; ///< Its place among the boxes that share its text.
    bool IsBehindText = false;
    bool IsOverText = false;                 ///< The text does not wrap around it.
    bool IsBetweenText = false;              ///< The text stands only above and below it.
    bool IsInLine = false;                   ///< It stands in the line, as a character does.
    TTextSides TextSides = TTextSides::Both; ///< Where the text wraps around it.
    bool IsGroupMember = false;
    bool IsGroup = false; ///< The shape of a group itself, or of a group within it.
    /// Of a member of a group, its frame in the coordinates of the group that is anchored; of the anchored group, in
    /// TDocDrawings::At, that in twips within the group's place.
    QRectF Frame;
    TBoxPlace Place; ///< Where a floating shape lies.
    bool IsLine = false;
    TStoryBorder Outline;               ///< Of a text box, or a line.
    QColor Fill;                        ///< Of a text box; invalid where it has none.
    TGradientFill Gradient;             ///< Of a shape drawn as its picture, where it is filled so.
    TTextFlow Flow = TTextFlow::Across; ///< Of a text box's lines.
    TBoxInsets Insets;                  ///< Of a text box's text.
    Qt::Alignment Alignment;            ///< Where the shape is aligned to an edge or the middle instead of its place.
    /// Of a shape without text or picture of a preset geometry other than a rectangle, or of a line with heads: the
    /// geometry, and how it is filled, stroked, turned and mirrored, and the heads. It is drawn as its picture.
    QString Preset;
    double Rotation = 0;
    bool FlipsAcross = false;
    bool FlipsDown = false;
    Qt::PenStyle Dash = Qt::SolidLine;
    TLineEnd Start;
    TLineEnd End;
    /// Of WordArt, as a watermark is: its text, which fills the shape in the shape's fill, in this font.
    QString Text;
    QString Font;
    bool IsBold = false;
    bool IsItalic = false;
    TTextWarp Warp = TTextWarp::Plain; ///< Its shape type's, among those of text.
};

/// The preset geometry of a shape of `Size`, filled, outlined, turned and mirrored as it says.
TShapeDrawing DrawingOf(const TDocShape& shape);

/// The picture that lies in the text, from its place in the data stream. Throws EFormatError.
TDocShape ReadInlinePicture(TBytes dataStream, uint32_t offset);

/// The picture that an embedded object keeps in its own storage, at its size in the text. Throws EFormatError.
TDocShape ReadObjectPreview(const TObjectPreview& preview);

/// What the data stream holds for a picture in the text, which must be one for writing.
QByteArray WriteInlinePicture(const TStoryPicture& picture, QSize size);

/// A shape that floats in the main text, as it is written: a text box, a picture or a straight line.
struct TDocTextBox {
    uint32_t Position = 0; ///< Of the character that anchors it, in the main text.
    int TextBox = 0;       ///< Of a text box, its place among them, counted from 1.
    QRect Bounds;          ///< In twips, from the edges that its place counts from.
    TBoxPlace Place;       ///< The edges that its place counts from, and its order.
    TFloat Float = TFloat::Over;
    QColor Fill;
    TStoryBorder Outline;
    std::shared_ptr<const TStoryPicture> Picture; ///< Of a floating picture.
    std::optional<TDrawnShape> Art;               ///< Of WordArt, as a watermark is, drawn in its bounds.
    bool IsLine = false;                ///< Drawn along its bounds' top edge, or its left edge where it has no width.
    TTextFlow Flow = TTextFlow::Across; ///< Of a text box's lines.
    TBoxInsets Insets;                  ///< Of a text box's text.
};

/// The identifiers of the shapes of the main text and of the headers that WriteTextBoxDrawings writes: those of
/// each, in turn, follow.
constexpr uint32_t FirstTextBoxShape = 1025;
constexpr uint32_t FirstHeaderShape = 2049;

struct TDocDrawingsOutput {
    QByteArray Drawings;      ///< [MS-DOC] OfficeArtContent.
    QByteArray Anchors;       ///< PlcfSpa of the main text.
    QByteArray HeaderAnchors; ///< PlcfSpa of the headers and footers, where they have shapes.
};

/// The drawings of the main text and of the headers and footers, and the anchors of their shapes: text boxes whose
/// texts stand in the order of their anchors, pictures, whose blips are added to the end of the main stream and
/// listed in the drawing group's store, and lines. `textLength` and `headersLength` are those of their stories. A
/// valid `background` is the colour of the pages, the fill of the main drawing's background shape.
TDocDrawingsOutput WriteTextBoxDrawings(const std::vector<TDocTextBox>& boxes, uint32_t textLength,
                                        const std::vector<TDocTextBox>& headerBoxes, uint32_t headersLength,
                                        TByteWriter& mainStream, QColor background = {});

/// The colour that the background shape of the main drawing fills the pages with; invalid where it has none.
QColor ReadDocBackground(const TDocFile& file);

/// The shapes that float beside the text ([MS-ODRAW]).
class TDocDrawings {
public:
    explicit TDocDrawings(const TDocFile& file);

    /// The shape, or the members of the group, anchored at a position of the whole text.
    std::vector<TDocShape> At(uint32_t position) const;

private:
    void ReadAnchors(TWordTable table, uint32_t storyStart);
    void ReadContent();
    void ReadGroup(TByteReader group, std::optional<uint32_t> owner, int depth, QTransform toAnchored);

    struct TAnchor {
        uint32_t Shape = 0;
        QSize Size;
        bool IsBehindText = false;
        bool IsOverText = false;
        bool IsBetweenText = false;
        TTextSides TextSides = TTextSides::Both;
        TBoxPlace Place;
    };

    const TDocFile& FFile;
    std::vector<std::shared_ptr<const TStoryPicture>> FStore;
    std::map<uint32_t, TAnchor> FAnchors;
    std::map<uint32_t, std::vector<TDocShape>> FShapes;
    std::map<uint32_t, QRectF> FGroupFrames; ///< Of each group that is anchored, the frame of its coordinates.
    /// Of each shape or group that is anchored, its place among them: later ones lie over earlier ones.
    std::map<uint32_t, int> FZOrders;
};
