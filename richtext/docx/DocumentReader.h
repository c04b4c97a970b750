#pragma once

#include "richtext/docx/Placing.h"
#include "richtext/docx/Shapes.h"
#include "richtext/docx/Styles.h"
#include "richtext/model/FieldStack.h"
#include "richtext/model/Picture.h"

#include <QTransform>
#include <map>
#include <set>

// The reader of a Word document's main part, and what it keeps while it reads the body and the parts it refers to.

namespace Docx {

/// Whether a text box whose lines run down turns East Asian letters with them, as DrawingML's "vert" and VML's
/// "vertical" do; "eaVert" and "vertical-ideographic" stand them upright, as vertical writing does.
bool TurnsEveryLetter(const TDocXMLItem& box);

/// Where content is being read.
struct TContext {
    const TPackagePart* Part = nullptr;
    TStyleLayers TableLayers;
    int Width = 0;
    bool IsMargin = false; ///< In a header or a footer.
    QString NoteNumber;
};

/// A paragraph that is being read.
struct TOpenParagraph {
    TParagraph Paragraph;
    TCharStyle RunStyle;
    TStory Boxes; ///< The text boxes that are anchored in it.
};

/// The ranges that are open where text is being read: bookmarks and comments by their ids, content controls from the
/// outermost. Each story has its own.
struct TMarkState {
    struct TOpen {
        std::shared_ptr<TTextMark> Mark;
        bool HasText = false;
    };
    std::map<std::string, TOpen, std::less<>> Bookmarks;
    std::map<std::string, TOpen, std::less<>> Comments;
    std::vector<TOpen> Controls;
    TMarkList Points; ///< Empty ranges, which the next text holds.
    std::set<std::string, std::less<>> CommentsWithRange;
    std::set<std::string, std::less<>> CommentsPlaced; ///< At their references, on no range.
};

struct TNotes {
    std::string_view Type;
    TNumberFormat Format;
    std::map<std::string, int, std::less<>> Numbers; ///< By id, in the order of their references.
};

/// Reads the main part of a Word package into a document model, with the parts that it refers to.
class TDocxReader {
public:
    explicit TDocxReader(const TPackagePart& document) : FDocument(document), FStyles(document) {}

    TDocumentModel Read();

private:
    TStory ReadStory(const TDocXMLItem& parent, const TContext& context);

    void ReadBlock(const TDocXMLItem& item, const TContext& context, TStory& story);

    /// A move's range marks name the move, which its deletion and its insertion share. Whether `item` is one.
    bool ReadMoveRange(const TDocXMLItem& item);

    int MoveNumber(std::string_view name);

    /// Of a `w:moveFrom` or a `w:moveTo`: the move of the range around it, or one of its own where it has none.
    TRevisionMark MoveOf(const TDocXMLItem& item, bool isFrom);

    /// The mark's tracked change, from the w:rPr of a paragraph's mark.
    TRevisionMark MarkRevisionOf(const TDocXMLItem& mark);

    /// A tracked change of look: `change` is a w:rPrChange or a w:pPrChange, `before` the look it holds.
    template <class T> TLookChange<T> LookChangeOf(const TDocXMLItem& change, T before) {
        if (!change)
            return {};
        const TRevisionMark mark = RevisionOf(change, TRevision::None);
        return {true, mark.Author, mark.Time, std::make_shared<const T>(std::move(before))};
    }

    void ReadParagraph(const TDocXMLItem& item, const TContext& context, TStory& story);

    void ReadContent(const TDocXMLItem& parent, const TContext& context, TOpenParagraph& open,
                     const TFieldEffect& field);

    void ReadRunItem(const TDocXMLItem& item, const TContext& context, TOpenParagraph& open, TCharStyle style);

    /// Of a `w:ins`, a `w:del` or their kin.
    TRevisionMark RevisionOf(const TDocXMLItem& item, TRevision kind);

    void ReadFieldMark(const TDocXMLItem& mark, TOpenParagraph& open, const TCharStyle& style);

    /// Takes the pictures and text boxes out of DrawingML or VML. `size` is that of the nearest shape around.
    void ReadDrawing(const TDocXMLItem& item, const TContext& context, TOpenParagraph& open, const TCharStyle& style,
                     QSize size);

    /// An object of another program, which its preview picture shows and keeps for saving; where it has none, an empty
    /// picture of its size holds its place.
    void ReadObject(const TDocXMLItem& object, const TContext& context, TOpenParagraph& open, const TCharStyle& style);

    /// WordArt of DrawingML: a shape whose text warps to fill it, drawn in the font, the weight and the colour of its
    /// first letters; none for a shape whose text is set as a text box's.
    std::optional<TShapeDrawing> WordArt(const TDocXMLItem& shape, const TContext& context, QSizeF size);

    /// A group of shapes or a drawing canvas, whose shapes without text are drawn as one picture of `size` behind
    /// its text boxes and pictures.
    void ReadDrawingGroup(const TDocXMLItem& group, const TContext& context, TOpenParagraph& open,
                          const TCharStyle& style, QSize size);

    /// A length of a shape, which may be any number, in whole twips no longer than a page can be.
    static int Twips(double length);

    /// A VML shape without text or picture, or a group of such shapes, which may hold text boxes and pictures as well.
    void ReadVmlDrawing(const TDocXMLItem& shape, const TContext& context, TOpenParagraph& open,
                        const TCharStyle& style);

    /// Gives the text of `story` that names no colour of its own `color`, where that is valid.
    static void ColorAutomaticText(TStory& story, const QColor& color);

    /// The shape of a text box of `size` twips, from a DrawingML `wps:wsp` or a VML shape: empty where it is neither
    /// filled nor outlined, and for a VML shape that names no fill, whose text shows on the page as it is.
    TShapeDrawing BoxDrawing(const TDocXMLItem& shape, QSize size, int textWidth) const;

    void AddDrawnPicture(TShapeDrawing drawing, QSize size, const TCharStyle& style, TOpenParagraph& open);

    /// A straight line over or under the text: the edge of an empty box.
    void AddLine(QSize size, const TStoryBorder& outline, const TBoxPlace& place, TOpenParagraph& open);

    /// A VML line runs between two points, from its anchor unless its style measures from elsewhere.
    void ReadVmlLine(const TDocXMLItem& line, const TContext& context, TOpenParagraph& open, const TCharStyle& style);

    /// A floating picture is held in a box of its own. One that is hidden, or whose part is missing, is none.
    void AddPicture(std::shared_ptr<const TStoryPicture> picture, QSize size, const TCharStyle& style,
                    TOpenParagraph& open);

    /// A picture as its VML gain and black level, or its DrawingML brightness and contrast, change it: as a watermark
    /// is washed out.
    static std::shared_ptr<const TStoryPicture> WashedOut(const TDocXMLItem& item,
                                                          std::shared_ptr<const TStoryPicture> picture);

    std::shared_ptr<const TStoryPicture> ReadPicture(const TDocXMLItem& item, const TPackagePart& source);

    /// The properties of a section follow its text. The first section gives the whole document its page. Each has
    /// its own paper, and its own headers and footers where it names them, and otherwise those of the section before.
    void EndSection(const TDocXMLItem& properties);

    void ReadSettings();

    /// The numbering of the endnotes, from the settings or from the first section, which follows the text that refers
    /// to them: the numbers of those references are set anew.
    void ReadEndnoteNumbers(const TDocXMLItem& properties);

    void RenumberEndnotes(TStory& story, TNumberFormat before);

    /// A box aligned in the area of the left or the right margin stands there, from the page's edge; one that is not
    /// aligned stands at its offset from the area's left edge.
    void PlaceInMarginArea(std::string_view from, int width);

    /// The comments of the document, by their ids, which the text refers to.
    void ReadComments();

    /// The marks of the text that is read next.
    TMarkList OpenMarks() const;

    /// Text was read into the open ranges.
    void MarkTextRead();

    /// The start or the end of a bookmark or of a comment's range. Whether `item` is one.
    bool ReadRangeMark(const TDocXMLItem& item);

    /// A content control, whose properties its text keeps; `readChild` reads each element that it holds, which are
    /// paragraphs and tables where it `isBlock`.
    void ReadControl(const TDocXMLItem& item, const std::function<void(const TDocXMLItem&)>& readChild,
                     bool isBlock = false);

    TStory ReadMarginStory(std::string_view id, int width, int leftMargin);

    TStory ReadNotes(const TNotes& notes, bool areFootnotes);

    const TPackagePart& FDocument;
    TDocxStyles FStyles;
    TDocumentModel FModel;
    TFieldStack FFields;
    TMarkState FMarks;
    std::map<std::string, std::shared_ptr<const TStoryComment>, std::less<>> FComments; ///< By their ids.
    TNotes FFootnotes = {"footnotes", TNumberFormat::Decimal};
    TNotes FEndnotes = {"endnotes", TNumberFormat::LowerRoman};
    QHash<QString, QByteArray> FPictureFiles;
    std::optional<size_t> FSectionStart;
    TBoxPlacing FBoxPlacing;                ///< That of the shape that is being read.
    TTextFlow FBoxFlow = TTextFlow::Across; ///< How the lines of the text box that is being read run.
    TBoxInsets FBoxInsets;                  ///< Between the edges of the text box that is being read and its text.
    bool FBoxTurnsEveryLetter = false;      ///< Whether they turn East Asian letters with them.
    int FBoxChain = 0; ///< Of the text box that is being read, where its text flows on into linked boxes.
    const TDocXMLItem* FBoxShape = nullptr;         ///< The shape around the text box that is being read.
    std::shared_ptr<const TEmbeddedObject> FObject; ///< Of the embedded object being read, until a picture takes it.
    std::map<QString, QByteArray> FRootTags;        ///< Of the parts whose embedded objects are read, by their names.
    int FTableLevel = 0;                            ///< The number of tables around what is being read.
    const TDocXMLItem* FGroupFrame = nullptr;       ///< The frame of the group of shapes that is being read.
    TShapeDrawing* FDrawing = nullptr;              ///< That of the group or canvas that is being read.
    QTransform FDrawingTransform;                   ///< From the coordinates of the shapes being read to the drawing's.
    TSectionSetup FSectionMargins;                  ///< Those of the last section read.
    const TPaper* FMarginPaper = nullptr;           ///< While a header or a footer is read: the paper of its section.
    bool FHasGutterAtTop = false;
    int FParagraphCount = 0;
    TRevisionMark FRevision;                            ///< Of the text being read.
    std::map<std::string, int, std::less<>> FMoveNames; ///< The number of each move, by the name of its ranges.
    int FMoveFrom = 0;                                  ///< The move whose range of deleted text is open; 0 for none.
    int FMoveTo = 0;                                    ///< The move whose range of inserted text is open.
};

} // namespace Docx
