#pragma once

#include "base/ByteReader.h"
#include "richtext/doc/DocFile.h"
#include "richtext/model/Model.h"

#include <map>

/// The sides of a floating shape that the text runs beside: the larger is the one with more room.
enum class TTextSides { Both, Left, Right, Larger };

/// A picture or a text box of a binary Word document.
struct TDocShape {
    std::shared_ptr<const TStoryPicture> Picture;
    QSize Size;      ///< Empty for the picture's own.
    int TextBox = 0; ///< Counted from 1.
    bool IsBehindText = false;
    bool IsOverText = false;                 ///< The text does not wrap around it.
    bool IsBetweenText = false;              ///< The text stands only above and below it.
    TTextSides TextSides = TTextSides::Both; ///< Where the text wraps around it.
    bool IsGroupMember = false;
    TBoxPlace Place; ///< Where a floating shape lies.
    bool IsLine = false;
    TStoryBorder Outline;               ///< Of a text box, or a line.
    QColor Fill;                        ///< Of a text box; invalid where it has none.
    TTextFlow Flow = TTextFlow::Across; ///< Of a text box's lines.
};

/// The picture that lies in the text, from its place in the data stream. Throws EFormatError.
TDocShape ReadInlinePicture(TBytes dataStream, uint32_t offset);

/// The picture that an embedded object keeps in its own storage, at its size in the text. Throws EFormatError.
TDocShape ReadObjectPreview(const TObjectPreview& preview);

/// What the data stream holds for a picture in the text, which must be one for writing.
QByteArray WriteInlinePicture(const TStoryPicture& picture, QSize size);

/// A text box of the main text, as it is written.
struct TDocTextBox {
    uint32_t Position = 0; ///< Of the character that anchors it, in the main text.
    QRect Bounds;          ///< In twips, from the edges that its place counts from.
    TBoxPlace Place;       ///< The edges that its place counts from, and its order.
    TFloat Float = TFloat::Over;
    QColor Fill;
    TStoryBorder Outline;
};

/// The identifier of the shape of the first text box that WriteTextBoxDrawings writes; the others follow.
constexpr uint32_t FirstTextBoxShape = 1025;

/// The drawings of the main text ([MS-DOC] OfficeArtContent) and the anchors of their shapes (PlcfSpa), for text
/// boxes whose texts stand in the order of their anchors. `textLength` is that of the main text.
std::pair<QByteArray, QByteArray> WriteTextBoxDrawings(const std::vector<TDocTextBox>& boxes, uint32_t textLength);

/// The shapes that float beside the text ([MS-ODRAW]).
class TDocDrawings {
public:
    explicit TDocDrawings(const TDocFile& file);

    /// The shape, or the members of the group, anchored at a position of the whole text.
    std::vector<TDocShape> At(uint32_t position) const;

private:
    void ReadAnchors(TWordTable table, uint32_t storyStart);
    void ReadContent();
    void ReadGroup(TByteReader group, std::optional<uint32_t> owner, int depth);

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
    /// Of each shape or group that is anchored, its place among them: later ones lie over earlier ones.
    std::map<uint32_t, int> FZOrders;
};
