#include "richtext/docx/DocxReader.h"

#include "base/Errors.h"
#include "base/Limits.h"
#include "base/XmlTokenizer.h"
#include "readers/documents/word/WordXDocument.h"
#include "richtext/OptionalPart.h"
#include "richtext/chart/Chart.h"
#include "richtext/docx/AlternateContent.h"
#include "richtext/docx/FontTable.h"
#include "richtext/docx/KeptParts.h"
#include "richtext/docx/PackageProperties.h"
#include "richtext/docx/Placing.h"
#include "richtext/docx/Shapes.h"
#include "richtext/docx/TableReader.h"
#include "richtext/docx/Vocabulary.h"
#include "richtext/model/FieldStack.h"
#include "richtext/model/Picture.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <set>

namespace {

using namespace Docx;

constexpr Docx::TName<char16_t> Characters[] = {{"", 0},
                                                {"tab", u'\t'},
                                                {"ptab", u'\t'},
                                                {"cr", LineBreak},
                                                {"softHyphen", SoftHyphen},
                                                {"noBreakHyphen", NoBreakHyphen}};

/// Deleted text, and elements that hold only properties.
constexpr std::string_view Unshown[] = {"del", "moveFrom", "pPr", "rPr", "sdtPr", "sdtEndPr", "tcPr", "rt"};

bool IsUnshown(const TDocXMLItem& item) {
    return std::ranges::count(Unshown, item.LocalName()) > 0;
}

/// The chain of linked text boxes that a box's text belongs to, counted from 1; 0 for none.
int ChainOf(const TDocXMLItem& item) {
    constexpr int MostChain = 65535;
    return item.Attribute("id") ? std::clamp(NumberOf(item, "id", -1), -1, MostChain) + 1 : 0;
}

/// Whether a text box whose lines run down turns East Asian letters with them, as DrawingML's "vert" and VML's
/// "vertical" do; "eaVert" and "vertical-ideographic" stand them upright, as vertical writing does.
bool TurnsEveryLetter(const TDocXMLItem& box) {
    if (box.LocalName() == "textbox") {
        const std::string_view style = TextOf(box, "style");
        return style.find("layout-flow:vertical") != std::string_view::npos &&
               style.find("layout-flow:vertical-ideographic") == std::string_view::npos;
    }
    return box["bodyPr"].Attribute("vert") == "vert";
}

/// The text of a w:t. Without xml:space="preserve", white space at either end is not part of it, as Word shows it.
QString RunText(const TDocXMLItem& item) {
    std::string_view text = item.Value;
    if (item.Attribute("space") != "preserve") {
        constexpr std::string_view XmlSpace = " \t\r\n";
        text.remove_prefix(std::min(text.find_first_not_of(XmlSpace), text.size()));
        text.remove_suffix(text.size() - std::min(text.find_last_not_of(XmlSpace) + 1, text.size()));
    }
    return FromUtf8(text).replace(u'\n', u' ');
}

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

/// The children of a content control's w:sdtPr as XML, with the names of the main namespace only: those of other
/// namespaces would need their declarations.
void WriteControlProperty(const TDocXMLItem& item, QByteArray& xml) {
    if (!item.TagName.starts_with("w:"))
        return;
    xml += '<' + QByteArray::fromStdString(item.TagName);
    for (const auto& [name, value] : item.Attributes)
        if (name.starts_with("w:"))
            xml += ' ' + QByteArray::fromStdString(name) + "=\"" + EscapeXml(FromUtf8(value)) + '"';
    if (item.Items.empty() && item.Value.empty()) {
        xml += "/>";
        return;
    }
    xml += '>' + EscapeXml(FromUtf8(item.Value));
    for (const auto& child : item.Items)
        WriteControlProperty(*child, xml);
    xml += "</" + QByteArray::fromStdString(item.TagName) + '>';
}

struct TNotes {
    std::string_view Type;
    TNumberFormat Format;
    std::map<std::string, int, std::less<>> Numbers; ///< By id, in the order of their references.
};

class TDocxReader {
public:
    explicit TDocxReader(const TPackagePart& document) : FDocument(document), FStyles(document) {}

    TDocumentModel Read() {
        constexpr int BodyChildLevel = 2;
        const TContext context = {&FDocument, {}, FModel.Page.TextWidth()};
        TDocXMLEngine engine;
        engine.IsStrict = true;
        engine.OnAfterTag = [&](const TDocXMLItem& item) {
            if (item.Level != BodyChildLevel || item.ParentItem->LocalName() != "body")
                return TDocXMLEngine::TAfterTag::Keep;
            ReadBlock(item, context, FModel.Body);
            return TDocXMLEngine::TAfterTag::Free;
        };
        // The settings say how the sections' margins are read.
        ReadOptionalPart([&] { ReadSettings(); });
        ReadOptionalPart([&] { ReadComments(); });
        ReadOptionalPart([&] { ReadFontTable(FDocument, FModel.Fonts); });
        engine.LoadFromStream(AsBytes(FDocument.Content()));
        if (!engine.RootItem()["body"])
            throw EFormatError("The package holds no Word document.");
        PlaceFrames(FModel.Body, false, FModel.Page.TextWidth(), FModel.Page.Margins.left());
        SetTheSidesOfPlacedBoxes(FModel.Body, FModel.Page.TextWidth(), FModel.Page.Margins.left());
        if (const QColor paper(u'#' + FromUtf8(TextOf(engine.RootItem()["background"], "color"))); paper.isValid())
            FModel.Page.Background = paper;
        TStory footnotes;
        TStory endnotes;
        ReadOptionalPart([&] { footnotes = ReadNotes(FFootnotes, true); });
        ReadOptionalPart([&] { endnotes = ReadNotes(FEndnotes, false); });
        FModel.AppendNotes(std::move(endnotes), std::move(footnotes));
        return std::move(FModel);
    }

private:
    TStory ReadStory(const TDocXMLItem& parent, const TContext& context) {
        TFieldStack outer = std::exchange(FFields, {});
        TStory story;
        for (const auto& item : parent.Items)
            ReadBlock(*item, context, story);
        FFields = std::move(outer);
        return story;
    }

    void ReadBlock(const TDocXMLItem& item, const TContext& context, TStory& story) {
        const std::string_view name = item.LocalName();
        if (name == "p") {
            ReadParagraph(item, context, story);
        } else if (name == "tbl") {
            ++FTableLevel;
            const auto leave = qScopeGuard([this] { --FTableLevel; });
            TStoryTable table = ReadDocxTable(
                item, FStyles, context.Width,
                [&](const TDocXMLItem& cell, const TStyleLayers& layers, int width) {
                    const TContext inner = {context.Part, layers, width, context.IsMargin, context.NoteNumber};
                    // A content control around a cell holds its content.
                    const TDocXMLItem* control = cell.ParentItem && cell.ParentItem->LocalName() == "sdtContent"
                                                     ? cell.ParentItem->ParentItem
                                                     : nullptr;
                    if (!control || control->LocalName() != "sdt")
                        return ReadStory(cell, inner);
                    TStory content;
                    ReadControl(
                        *control, [&](const TDocXMLItem&) { content = ReadStory(cell, inner); }, true);
                    return content;
                },
                [&](const TDocXMLItem& change, TRevision kind) { return RevisionOf(change, kind); });
            if (const TDocXMLItem& place = item["tblPr"]["tblpPr"])
                PlaceTable(table, TablePlace(place));
            if (!table.Rows.empty())
                story.emplace_back(std::move(table));
        } else if (name == "sectPr" && &story == &FModel.Body) {
            EndSection(item);
        } else if (name == "AlternateContent") {
            ReadBlock(ChosenContent(item), context, story);
        } else if (name == "sdt") {
            ReadControl(
                item, [&](const TDocXMLItem& child) { ReadBlock(child, context, story); }, true);
        } else if (!ReadMoveRange(item) && !ReadRangeMark(item) && !IsUnshown(item)) {
            for (const auto& child : item.Items)
                ReadBlock(*child, context, story);
        }
    }

    /// A move's range marks name the move, which its deletion and its insertion share. Whether `item` is one.
    bool ReadMoveRange(const TDocXMLItem& item) {
        const std::string_view name = item.LocalName();
        const bool isFrom = name.starts_with("moveFromRange");
        if (!isFrom && !name.starts_with("moveToRange"))
            return false;
        int& open = isFrom ? FMoveFrom : FMoveTo;
        open = name.ends_with("Start") ? MoveNumber(TextOf(item, "name")) : 0;
        return true;
    }

    int MoveNumber(std::string_view name) {
        return FMoveNames.emplace(std::string(name), int(FMoveNames.size()) + 1).first->second;
    }

    /// Of a `w:moveFrom` or a `w:moveTo`: the move of the range around it, or one of its own where it has none.
    TRevisionMark MoveOf(const TDocXMLItem& item, bool isFrom) {
        TRevisionMark mark = RevisionOf(item, isFrom ? TRevision::Deleted : TRevision::Inserted);
        const int open = isFrom ? FMoveFrom : FMoveTo;
        mark.Move = open != 0 ? open : MoveNumber({});
        return mark;
    }

    /// The mark's tracked change, from the w:rPr of a paragraph's mark.
    TRevisionMark MarkRevisionOf(const TDocXMLItem& mark) {
        if (mark["moveFrom"] || mark["moveTo"])
            return MoveOf(mark["moveFrom"] ? mark["moveFrom"] : mark["moveTo"], bool(mark["moveFrom"]));
        if (mark["del"] || mark["ins"])
            return RevisionOf(mark["del"] ? mark["del"] : mark["ins"],
                              mark["del"] ? TRevision::Deleted : TRevision::Inserted);
        return {};
    }

    /// A tracked change of look: `change` is a w:rPrChange or a w:pPrChange, `before` the look it holds.
    template <class T> TLookChange<T> LookChangeOf(const TDocXMLItem& change, T before) {
        if (!change)
            return {};
        const TRevisionMark mark = RevisionOf(change, TRevision::None);
        return {true, mark.Author, mark.Time, std::make_shared<const T>(std::move(before))};
    }

    void ReadParagraph(const TDocXMLItem& item, const TContext& context, TStory& story) {
        const TDocXMLItem& properties = item["pPr"];
        CountParagraph(FParagraphCount);
        TOpenParagraph open;
        open.RunStyle = FStyles.Format(open.Paragraph, properties, context.TableLayers);
        ReadContent(item, context, open, {});
        // Empty ranges after the last text stand at the paragraph's end. A content control that holds the paragraph
        // holds its mark, which an empty paragraph has alone.
        open.Paragraph.MarkStyle.Marks = std::exchange(FMarks.Points, {});
        for (const TMarkState::TOpen& control : FMarks.Controls)
            if (control.Mark->BlockLevel >= 0)
                open.Paragraph.MarkStyle.Marks.push_back(control.Mark);
        const TDocXMLItem& mark = properties["rPr"];
        open.Paragraph.MarkStyle.Revision = MarkRevisionOf(mark);
        if (const TDocXMLItem& change = mark["rPrChange"])
            open.Paragraph.MarkStyle.LookChange = LookChangeOf(change, FStyles.RunStyle(open.RunStyle, change["rPr"]));
        if (const TDocXMLItem& change = properties["pPrChange"]) {
            TParagraph before;
            FStyles.Format(before, change["pPr"], context.TableLayers);
            open.Paragraph.Style.LookChange = LookChangeOf(change, before.Style);
        }
        const bool isGone = open.Paragraph.Runs.empty() && open.Paragraph.MarkStyle.Hidden;
        // A line in a framed paragraph would part the frame's paragraphs, which share one box, so it is left out.
        if (FrameOf(properties["framePr"]).IsOn)
            std::erase_if(open.Boxes,
                          [](const TStoryBlock& box) { return box.Table() && IsStraightLine(*box.Table()); });
        // A text box that floats stands before its anchor, whose text flows beside it.
        for (TStoryBlock& box : open.Boxes)
            if (box.Table() && box.Table()->Float != TFloat::None)
                story.push_back(std::move(box));
        open.Paragraph.Style.Frame = FrameOf(properties["framePr"]);
        if (!isGone)
            story.emplace_back(std::move(open.Paragraph));
        for (TStoryBlock& box : open.Boxes)
            if (!box.Table() || box.Table()->Float == TFloat::None)
                story.push_back(std::move(box));
        if (properties["sectPr"])
            ReadBlock(properties["sectPr"], context, story);
    }

    void ReadContent(const TDocXMLItem& parent, const TContext& context, TOpenParagraph& open,
                     const TFieldEffect& field) {
        for (const auto& item : parent.Items) {
            const std::string_view name = item->LocalName();
            if (name == "r") {
                const TDocXMLItem& properties = (*item)["rPr"];
                TCharStyle style = FStyles.RunStyle(open.RunStyle, properties);
                field.ApplyTo(style);
                style.Revision = FRevision;
                if (const TDocXMLItem& change = properties["rPrChange"]) {
                    TCharStyle before = FStyles.RunStyle(open.RunStyle, change["rPr"]);
                    field.ApplyTo(before);
                    style.LookChange = LookChangeOf(change, before);
                }
                style.Marks = OpenMarks();
                for (const auto& child : item->Items) {
                    const size_t runs = open.Paragraph.Runs.size();
                    const qsizetype last = runs > 0 ? open.Paragraph.Runs.back().Text.size() : 0;
                    ReadRunItem(*child, context, open, style);
                    // A box that is anchored here holds no text of the paragraph's: a range over it alone stays in
                    // the paragraph as an empty one, where it is written.
                    if (open.Paragraph.Runs.size() != runs ||
                        (runs > 0 && open.Paragraph.Runs.back().Text.size() != last)) {
                        MarkTextRead();
                        style.Marks = OpenMarks();
                    }
                }
            } else if (name == "hyperlink") {
                QString link = context.Part->OutsideTarget(TextOf(*item, "id"));
                // A link within the document has only the place, a bookmark's name.
                if (item->Attribute("anchor"))
                    link += u'#' + FromUtf8(TextOf(*item, "anchor"));
                ReadContent(*item, context, open, {link});
            } else if (name == "ins" || name == "moveTo" || name == "del" || name == "moveFrom") {
                const TRevisionMark change =
                    name == "moveTo" || name == "moveFrom"
                        ? MoveOf(*item, name == "moveFrom")
                        : RevisionOf(*item, name == "ins" ? TRevision::Inserted : TRevision::Deleted);
                const TRevisionMark outer = std::exchange(FRevision, change);
                ReadContent(*item, context, open, field);
                FRevision = outer;
            } else if (ReadMoveRange(*item) || ReadRangeMark(*item)) {
            } else if (name == "sdt") {
                ReadControl(*item, [&](const TDocXMLItem& content) { ReadContent(content, context, open, field); });
            } else if (name == "fldSimple") {
                ReadContent(*item, context, open, TFieldEffect::Parse(FromUtf8(TextOf(*item, "instr"))));
            } else if (!IsUnshown(*item)) {
                ReadContent(name == "AlternateContent" ? ChosenContent(*item) : *item, context, open, field);
            }
        }
    }

    void ReadRunItem(const TDocXMLItem& item, const TContext& context, TOpenParagraph& open, TCharStyle style) {
        const std::string_view name = item.LocalName();
        if (name == "fldChar")
            return ReadFieldMark(item, open, style);
        if (name == "instrText" || name == "delInstrText")
            return FFields.AddInstruction(item.GetTagValue());
        if (FFields.IsInInstruction())
            return;
        FFields.ApplyTo(style);
        TParagraph& paragraph = open.Paragraph;
        if (name == "t" || name == "delText") {
            paragraph.AddText(RunText(item), style);
        } else if (const char16_t character = Docx::ValueOf(Characters, name)) {
            paragraph.AddText(QString(character), style);
        } else if (name == "br") {
            const std::string_view type = TextOf(item, "type");
            paragraph.AddText(QString(type == "page" ? PageBreak : type == "column" ? ColumnBreak : LineBreak), style);
        } else if (name == "sym") {
            style.Font = FromUtf8(TextOf(item, "font"));
            style.Fallback = {};
            paragraph.AddText(QString(QChar(FromUtf8(TextOf(item, "char")).toUShort(nullptr, 16))), style);
        } else if (name == "footnoteReference" || name == "endnoteReference") {
            TNotes& notes = name == "footnoteReference" ? FFootnotes : FEndnotes;
            const int number = notes.Numbers.emplace(TextOf(item, "id"), int(notes.Numbers.size()) + 1).first->second;
            if (!context.IsMargin && context.NoteNumber.isEmpty())
                (&notes == &FFootnotes ? style.Footnote : style.Endnote) = number;
            if (!item.Attribute("customMarkFollows"))
                paragraph.AddText(FormatNumber(number, notes.Format), style);
        } else if (name == "commentReference") {
            // A comment on no range stands where its reference does.
            if (!FMarks.CommentsWithRange.contains(TextOf(item, "id")))
                if (const auto comment = FComments.find(TextOf(item, "id")); comment != FComments.end()) {
                    FMarks.Points.push_back(std::make_shared<const TTextMark>(
                        TTextMark{TTextMark::TKind::Comment, {}, true, comment->second, {}}));
                    FMarks.CommentsPlaced.emplace(TextOf(item, "id"));
                }
        } else if (name == "footnoteRef" || name == "endnoteRef") {
            paragraph.AddText(context.NoteNumber, style);
        } else if (name == "ruby") {
            ReadContent(item, context, open, {});
        } else if (!IsUnshown(item)) {
            ReadDrawing(item, context, open, style, {});
        }
    }

    /// Of a `w:ins`, a `w:del` or their kin.
    TRevisionMark RevisionOf(const TDocXMLItem& item, TRevision kind) {
        QDateTime time = QDateTime::fromString(FromUtf8(TextOf(item, "date")), Qt::ISODate);
        if (time.isValid() && time.timeSpec() == Qt::LocalTime)
            time.setTimeZone(QTimeZone::utc());
        return {kind, FModel.AuthorIndex(FromUtf8(TextOf(item, "author"))), time.toUTC()};
    }

    void ReadFieldMark(const TDocXMLItem& mark, TOpenParagraph& open, const TCharStyle& style) {
        const std::string_view type = TextOf(mark, "fldCharType");
        if (type == "separate") {
            FFields.Separate();
            // A box of a form that shows its state has no result of text; where it has a result all the same, its
            // state comes first in it.
            if (const QString state = FFields.TakeFormState(); !state.isEmpty()) {
                TCharStyle inField = style;
                FFields.ApplyTo(inField);
                open.Paragraph.AddText(state, inField);
            }
            return;
        }
        if (type == "end") {
            if (std::shared_ptr<const TTextMark> empty = FFields.End(open.Paragraph, style))
                FMarks.Points.push_back(std::move(empty));
            return;
        }
        // A check box or a drop-down list of a form has no result but its state, which the field shows.
        TFieldStart start = {true};
        if (const TDocXMLItem& box = mark["ffData"]["checkBox"])
            start.FormState =
                IsOn(box["checked"] ? box["checked"] : box["default"]) ? QStringLiteral("☒") : QStringLiteral("☐");
        const TDocXMLItem& list = mark["ffData"]["ddList"];
        for (int index = NumberOf(list["result"]); const auto& entry : list.Items)
            if (entry->LocalName() == "listEntry" && index-- == 0)
                start.FormState = FromUtf8(TextOf(*entry));
        for (const auto& property : mark["ffData"].Items)
            WriteControlProperty(*property, start.FormData);
        FFields.Begin(std::move(start));
    }

    /// Takes the pictures and text boxes out of DrawingML or VML. `size` is that of the nearest shape around.
    void ReadDrawing(const TDocXMLItem& item, const TContext& context, TOpenParagraph& open, const TCharStyle& style,
                     QSize size) {
        const std::string_view name = item.LocalName();
        const std::string_view parent = item.ParentItem ? item.ParentItem->LocalName() : std::string_view();
        if (name == "object" && parent == "r" && !FObject)
            return ReadObject(item, context, open, style);
        if ((name == "wgp" || name == "wpc") && !FDrawing)
            return ReadDrawingGroup(item, context, open, style, size);
        if (name == "wsp" && FDrawing && !HasText(item))
            return AddDrawingMLShape(item, FDrawingTransform, FStyles.ThemeColors(), *FDrawing);
        // A DrawingML custom geometry's text rectangle (`a:rect`) is no VML rectangle.
        if ((IsVmlDrawnShape(item) || name == "group") && parent != "group" && parent != "custGeom")
            return ReadVmlDrawing(item, context, open, style);
        const TDocXMLItem& extent =
            (name == "pic" || name == "wsp") && size.isEmpty() ? item["spPr"]["xfrm"]["ext"] : item["extent"];
        if (extent)
            size = QSize(NumberOf(extent, "cx"), NumberOf(extent, "cy")) / EmuPerTwip;
        else if (name == "wgp" || name == "wpc")
            size = {};
        else if (item["imagedata"] || item["textbox"])
            size = {VmlLength(item, "width"), VmlLength(item, "height")};
        if (name == "anchor")
            FBoxPlacing = AnchorPlacing(item, size.width(), context.Width);
        else if (name == "inline")
            FBoxPlacing = {TFloat::None};
        else if (item["textbox"] || item["imagedata"])
            FBoxPlacing = VmlPlacing(item, size.width(), context.Width);
        if (name == "anchor")
            PlaceInMarginArea(TextOf(item["positionH"], "relativeFrom"), size.width());
        else if (item["textbox"] || item["imagedata"])
            PlaceInMarginArea(StyleValue(item, "mso-position-horizontal-relative"), size.width());
        // The text of a header or a footer flows beside a box only on the line of its anchor and below, so a box placed
        // higher, or from the page or the margin, is set over the text at its own place.
        if (context.IsMargin && (name == "anchor" || item["textbox"] || item["imagedata"]) &&
            (FBoxPlacing.Side == TFloat::Left || FBoxPlacing.Side == TFloat::Right) &&
            (FBoxPlacing.Place.Down != TBoxPlace::TFrom::Anchor || FBoxPlacing.Place.Offset.y() < 0))
            FBoxPlacing.Side = TFloat::Over;
        // A watermark's picture lies behind the text, at its place on the page; one in line would cover the text.
        if (context.IsMargin &&
            (TextOf(item, "behindDoc") == "1" || TextOf(item, "id").starts_with("WordPictureWatermark")) &&
            IsWatermarkSize(size) && FBoxPlacing.Side != TFloat::Under && FBoxPlacing.Side != TFloat::Over)
            return;
        if (name == "wsp" && !FDrawing && !size.isEmpty())
            if (std::optional<TShapeDrawing> art = WordArt(item, context, QSizeF(size)))
                return AddDrawnPicture(std::move(*art), size, style, open);
        // The shape around a text box is known while its content is read.
        const auto restoreShape = qScopeGuard([this, outer = FBoxShape] { FBoxShape = outer; });
        if (name == "wsp") {
            FBoxFlow = Docx::ValueOf(Docx::TextFlows, item["bodyPr"].Attribute("vert"));
            FBoxInsets = BodyInsets(item["bodyPr"]);
            FBoxTurnsEveryLetter = TurnsEveryLetter(item);
            FBoxShape = &item;
        } else if (name == "txbx") {
            FBoxChain = ChainOf(item);
        } else if (name == "textbox") {
            FBoxFlow = VmlFlow(TextOf(item, "style"));
            FBoxInsets = VmlInsets(item);
            FBoxTurnsEveryLetter = TurnsEveryLetter(item);
            FBoxShape = item.ParentItem;
        }
        if (name == "txbxContent") {
            const int inner = size.width() > 0 ? size.width() : context.Width;
            const TMarkState outerMarks = std::exchange(FMarks, {});
            // The boxes in the box's text have places, flows and chains of their own.
            const TBoxPlacing placing = FBoxPlacing;
            const TTextFlow flow = FBoxFlow;
            const TBoxInsets insets = FBoxInsets;
            const int boxChain = FBoxChain;
            TStory content = ReadStory(item, {context.Part, {}, inner, context.IsMargin});
            std::tie(FMarks, FBoxPlacing, FBoxFlow, FBoxInsets, FBoxChain) =
                std::tuple(outerMarks, placing, flow, insets, boxChain);
            const int chain = std::exchange(FBoxChain, 0);
            TShapeDrawing backdrop = FBoxShape ? BoxDrawing(*FBoxShape, size, context.Width) : TShapeDrawing();
            // A shape's own text colour is for its fill, and would be lost on the page without it.
            if (std::ranges::any_of(backdrop.Shapes, [](const TDrawnShape& shape) { return shape.Fill.isValid(); }) &&
                FBoxShape->LocalName() == "wsp")
                ColorAutomaticText(content, TextColorOf(*FBoxShape, FStyles.ThemeColors()));
            if (std::optional<TStoryTable> box = TextBox(content, size, FBoxPlacing.Side, FBoxPlacing.Place,
                                                         std::exchange(FBoxFlow, {}), std::exchange(FBoxInsets, {}))) {
                box->Rows.front().Cells.front().TurnsEveryLetter = std::exchange(FBoxTurnsEveryLetter, false);
                box->Chain = chain;
                box->IsInLine = FBoxPlacing.Side == TFloat::None;
                SetBackdrop(*box, std::move(backdrop));
                open.Boxes.emplace_back(std::move(*box));
            } else {
                AppendStory(open.Boxes, std::move(content));
            }
        } else if (name == "linkedTxbx") {
            // A later box of a chain, whose text the first box holds: the layout lets into it what the boxes
            // before cannot show.
            TStory content = {TParagraph()};
            if (std::optional<TStoryTable> box = TextBox(content, size, FBoxPlacing.Side, FBoxPlacing.Place,
                                                         std::exchange(FBoxFlow, {}), std::exchange(FBoxInsets, {}))) {
                box->Rows.front().Cells.front().TurnsEveryLetter = std::exchange(FBoxTurnsEveryLetter, false);
                box->Chain = ChainOf(item);
                box->ChainOrder = std::max(NumberOf(item, "seq"), 0);
                if (const TDocXMLItem* shape = FBoxShape)
                    SetBackdrop(*box, BoxDrawing(*shape, size, context.Width));
                open.Boxes.emplace_back(std::move(*box));
            }
        } else if (name == "textpath" && item.Attribute("string")) {
            open.Paragraph.AddText(FromUtf8(TextOf(item, "string")), style);
        } else if (name == "chart" && !size.isEmpty()) {
            std::shared_ptr<const TChartParts> parts;
            ReadOptionalPart([&] { parts = ReadChartParts(TextOf(item, "id"), *context.Part); });
            std::shared_ptr<const TChart> drawn;
            if (parts)
                ReadOptionalPart(
                    [&] { drawn = ReadChart(AsBytes(parts->Chart.Content), FStyles.ThemeColors(), size); });
            open.Paragraph.AddPicture(TStoryPicture::ChartPlaceholder(std::move(parts), std::move(drawn)), size, style);
        } else if (name == "relIds" && !size.isEmpty()) {
            // A diagram is not drawn, but holds its place as a picture that cannot be shown does.
            open.Paragraph.AddPicture(std::make_shared<TStoryPicture>(QByteArray()), size, style);
        } else if (name == "blip" || name == "imagedata") {
            ReadOptionalPart([&] { AddPicture(WashedOut(item, ReadPicture(item, *context.Part)), size, style, open); });
        } else if (name == "AlternateContent") {
            ReadDrawing(ChosenContent(item), context, open, style, size);
        } else if (name == "wgp" || name == "grpSp") {
            // The shapes of a group within a group or a canvas lie in its own coordinates.
            const QTransform outer = FDrawingTransform;
            FDrawingTransform = GroupTransform(item["grpSpPr"]) * outer;
            const TDocXMLItem* outerFrame = FGroupFrame ? FGroupFrame : &item["grpSpPr"]["xfrm"];
            std::swap(FGroupFrame, outerFrame);
            for (const auto& child : item.Items)
                ReadDrawing(*child, context, open, style, size);
            FGroupFrame = outerFrame;
            FDrawingTransform = outer;
        } else if (name == "wsp" && FBoxPlacing.Side != TFloat::None && IsLineShape(item) && !HasLineEnds(item)) {
            TBoxPlace place = FBoxPlacing.Place;
            if (FGroupFrame && *FGroupFrame)
                place.Offset += GroupOffset(*FGroupFrame, item["spPr"]["xfrm"]);
            AddLine(size, ShapeOutline(item), place, open);
        } else if (name == "line" && item.Attribute("from") && item.Attribute("to") &&
                   !(item.ParentItem && item.ParentItem->LocalName() == "group")) {
            // One of a group is drawn with the group, in the group's own coordinates.
            ReadVmlLine(item, context, open, style);
        } else if (const QSize drawn = IsLineShape(item) && HasLineEnds(item) ? size.expandedTo({1, 1}) : size;
                   name == "wsp" && parent == "graphicData" && !HasText(item) && !size.isNull() && !drawn.isEmpty()) {
            // A shape without text is drawn as a picture of its size, which its outline may reach beyond; a line
            // across or down takes a box of some room.
            TShapeDrawing drawing;
            drawing.Size = drawn;
            const QRectF frame = ShapeFrameOf(item["spPr"]["xfrm"]);
            AddDrawingMLShape(item, QTransform::fromTranslate(-frame.left(), -frame.top()) * EmusToTwips(),
                              FStyles.ThemeColors(), drawing, QSizeF(size) * EmuPerTwip);
            AddDrawnPicture(std::move(drawing), drawn, style, open);
        } else if (name == "wsp" && FGroupFrame && *FGroupFrame) {
            const TBoxPlacing group = FBoxPlacing;
            FBoxPlacing.Place.Offset += GroupOffset(*FGroupFrame, item["spPr"]["xfrm"]);
            for (const auto& child : item.Items)
                ReadDrawing(*child, context, open, style, size);
            FBoxPlacing = group;
        } else {
            for (const auto& child : item.Items)
                ReadDrawing(*child, context, open, style, size);
        }
    }

    /// An object of another program, which its preview picture shows and keeps for saving; where it has none, an empty
    /// picture of its size holds its place.
    void ReadObject(const TDocXMLItem& object, const TContext& context, TOpenParagraph& open, const TCharStyle& style) {
        std::shared_ptr<const TEmbeddedObject> kept;
        ReadOptionalPart([&] {
            QByteArray& root = FRootTags[context.Part->Name()];
            if (root.isEmpty())
                root = RootTagOf(context.Part->Content());
            kept = KeptObject(object, *context.Part, [&](std::string_view prefix) {
                TXmlTokenizer tag(AsBytes(root));
                return tag.Next() == TXmlToken::Start ? std::string(tag.ResolvePrefix(prefix)) : std::string();
            });
        });
        FObject = kept;
        for (const auto& child : object.Items)
            ReadDrawing(*child, context, open, style, {});
        if (!std::exchange(FObject, nullptr) || !kept)
            return;
        const TDocXMLItem& shape = object["shape"];
        QSize size(VmlLength(shape, "width"), VmlLength(shape, "height"));
        if (size.isEmpty())
            size = {NumberOf(object, "dxaOrig"), NumberOf(object, "dyaOrig")};
        size = size.expandedTo({1, 1}).boundedTo({MaxLength, MaxLength});
        open.Paragraph.AddPicture(TStoryPicture::WithObject(TStoryPicture(QByteArray()), std::move(kept)), size, style);
    }

    /// WordArt of DrawingML: a shape whose text warps to fill it, drawn in the font, the weight and the colour of its
    /// first letters; none for a shape whose text is set as a text box's.
    std::optional<TShapeDrawing> WordArt(const TDocXMLItem& shape, const TContext& context, QSizeF size) {
        const std::optional<TTextWarp> warp = TextWarpNamed(TextOf(shape["bodyPr"]["prstTxWarp"], "prst"));
        const TDocXMLItem& content = shape["txbx"]["txbxContent"];
        if (!warp || !content)
            return std::nullopt;
        const TMarkState outerMarks = std::exchange(FMarks, {});
        const TStory story = ReadStory(content, {context.Part, {}, int(size.width()), context.IsMargin});
        FMarks = outerMarks;
        QStringList lines;
        const TCharStyle* first = nullptr;
        for (const TStoryBlock& block : story)
            if (const TParagraph* paragraph = block.Paragraph()) {
                QString line;
                for (const TStoryRun& run : paragraph->Runs) {
                    if (run.Picture)
                        continue;
                    first = first ? first : &run.Style;
                    line += run.Text;
                }
                if (!line.trimmed().isEmpty())
                    lines << line.trimmed();
            }
        if (lines.isEmpty() || !first)
            return std::nullopt;
        TDrawnShape art =
            TextShape(lines.join(u' '), first->Font, first->Color.isValid() ? first->Color : Qt::black, size);
        art.Bold = first->Bold;
        art.Italic = first->Italic;
        art.Warp = *warp;
        TShapeDrawing drawing;
        drawing.Size = size;
        drawing.Shapes.push_back(std::move(art));
        return drawing;
    }

    /// A group of shapes or a drawing canvas, whose shapes without text are drawn as one picture of `size` behind
    /// its text boxes and pictures.
    void ReadDrawingGroup(const TDocXMLItem& group, const TContext& context, TOpenParagraph& open,
                          const TCharStyle& style, QSize size) {
        const bool isCanvas = group.LocalName() == "wpc";
        const QRectF frame = ShapeFrameOf(group["grpSpPr"]["xfrm"]);
        TShapeDrawing drawing;
        drawing.Size = !size.isEmpty() || isCanvas ? QSizeF(size) : frame.size() / EmuPerTwip;
        if (isCanvas)
            AddCanvasBackground(group, drawing.Size, FStyles.ThemeColors(), drawing);
        const QTransform outer = std::exchange(
            FDrawingTransform, isCanvas ? EmusToTwips()
                                        : GroupTransform(group["grpSpPr"]) *
                                              QTransform::fromTranslate(-frame.left(), -frame.top()) * EmusToTwips());
        FDrawing = &drawing;
        // The text boxes of a group lie at their own places in the group's frame.
        const TDocXMLItem* outerFrame = std::exchange(FGroupFrame, isCanvas ? nullptr : &group["grpSpPr"]["xfrm"]);
        const size_t firstBox = open.Boxes.size();
        for (const auto& child : group.Items)
            ReadDrawing(*child, context, open, style, {});
        FGroupFrame = outerFrame;
        FDrawing = nullptr;
        FDrawingTransform = outer;
        if (drawing.Shapes.empty() || drawing.Size.isEmpty())
            return;
        const size_t boxes = open.Boxes.size();
        const QSize shown = drawing.Size.toSize();
        AddDrawnPicture(std::move(drawing), shown, style, open);
        if (open.Boxes.size() > boxes)
            std::rotate(open.Boxes.begin() + qsizetype(firstBox), open.Boxes.end() - 1, open.Boxes.end());
    }

    /// A length of a shape, which may be any number, in whole twips no longer than a page can be.
    static int Twips(double length) {
        return std::isfinite(length) ? int(std::lround(std::clamp(length, -double(MaxLength), double(MaxLength)))) : 0;
    }

    /// A VML shape without text or picture, or a group of such shapes, which may hold text boxes and pictures as well.
    void ReadVmlDrawing(const TDocXMLItem& shape, const TContext& context, TOpenParagraph& open,
                        const TCharStyle& style) {
        // Only a floating group's text lies at its shapes' places; one in the line flows with the text instead.
        const bool floats = VmlPlacing(shape, 0, context.Width).Side != TFloat::None;
        TVmlDrawing vml = VmlDrawingOf(shape, context.Width, floats);
        const QSize size = vml.Drawing.Size.toSize();
        // A horizontal rule stands on the baseline of its line, which keeps the height of its text. Word aligns it
        // across the text as it says; the ascent of most fonts is about nine tenths of their size.
        if (TextOf(shape, "hr") == "t") {
            constexpr double AscentShare = 0.9;
            const std::string_view align = TextOf(shape, "hralign");
            const int ascent =
                int(std::clamp(style.HalfPoints, 0, MaxWordHalfPoints) * (TwipsPerPoint / 2.0) * AscentShare);
            FBoxPlacing = {TFloat::Over,
                           {QPoint(0, std::max(ascent - size.height(), 0)), TBoxPlace::TFrom::Margin,
                            TBoxPlace::TFrom::Anchor, AlignmentOf(align.empty() ? "left" : align, {})}};
            if (!size.isEmpty() && !vml.Drawing.Shapes.empty())
                AddDrawnPicture(std::move(vml.Drawing), size, style, open);
            return;
        }
        FBoxPlacing = VmlPlacing(shape, size.width(), context.Width);
        // A turned shape's offset is that of its frame unturned; where it is aligned, the turned frame is, whatever its
        // offset.
        const auto isAligned = [&](const char* setting) {
            const std::string value = StyleValue(shape, setting);
            return !value.empty() && value != "absolute";
        };
        QPoint& offset = FBoxPlacing.Place.Offset;
        offset = {
            isAligned("mso-position-horizontal") ? 0
                                                 : std::clamp(offset.x() + Twips(vml.Shift.x()), -MaxLength, MaxLength),
            isAligned("mso-position-vertical") ? 0
                                               : std::clamp(offset.y() + Twips(vml.Shift.y()), -MaxLength, MaxLength)};
        PlaceInMarginArea(StyleValue(shape, "mso-position-horizontal-relative"), size.width());
        // A shape placed down from the area of the bottom margin, as in a footer's design, stands at its anchor, which
        // lies in that area, rather than down from the top margin. The top margin's area starts at the page's edge.
        if (StyleValue(shape, "mso-position-vertical-relative").ends_with("-margin-area") &&
            FBoxPlacing.Place.Down != TBoxPlace::TFrom::Page)
            FBoxPlacing.Place.Down = TBoxPlace::TFrom::Anchor;
        // The shapes lie behind the text boxes and pictures of their group.
        if (!size.isEmpty() && !vml.Drawing.Shapes.empty())
            AddDrawnPicture(std::move(vml.Drawing), size, style, open);
        if (shape.LocalName() != "group")
            return;
        // The text of a floating group's shapes lies over them in boxes at their places in the group; that of a group
        // in the line, in boxes of their sizes in the line. For what else a group holds, each shape is read as it
        // would be alone.
        const std::vector<TVmlTextMember> members = VmlTextMembers(shape);
        const TBoxPlacing group = FBoxPlacing;
        for (const TVmlTextMember& member : members) {
            const TDocXMLItem& textBox = (*member.Shape)["textbox"];
            const QSize memberSize(Twips(member.Frame.width()), Twips(member.Frame.height()));
            TStory content =
                ReadStory(textBox["txbxContent"], {context.Part, {}, memberSize.width(), context.IsMargin});
            TBoxPlace place = group.Place;
            const QPointF inGroup = member.Frame.topLeft() - vml.Shift;
            place.Offset = {std::clamp(place.Offset.x() + Twips(inGroup.x()), -MaxLength, MaxLength),
                            std::clamp(place.Offset.y() + Twips(inGroup.y()), -MaxLength, MaxLength)};
            const TFloat side = !floats ? TFloat::None : group.Side == TFloat::Under ? TFloat::Under : TFloat::Over;
            if (std::optional<TStoryTable> box =
                    TextBox(content, memberSize, side, place, VmlFlow(TextOf(textBox, "style")), VmlInsets(textBox))) {
                box->Rows.front().Cells.front().TurnsEveryLetter = TurnsEveryLetter(textBox);
                box->IsInLine = !floats;
                open.Boxes.emplace_back(std::move(*box));
            } else {
                AppendStory(open.Boxes, std::move(content));
            }
        }
        const std::function<void(const TDocXMLItem&)> readRest = [&](const TDocXMLItem& parent) {
            for (const auto& child : parent.Items) {
                if (std::ranges::any_of(members,
                                        [&](const TVmlTextMember& member) { return member.Shape == child.get(); }))
                    continue;
                if (child->LocalName() == "group")
                    readRest(*child);
                else
                    ReadDrawing(*child, context, open, style, {});
                FBoxPlacing = group;
            }
        };
        readRest(shape);
    }

    /// Gives the text of `story` that names no colour of its own `color`, where that is valid.
    static void ColorAutomaticText(TStory& story, const QColor& color) {
        if (!color.isValid())
            return;
        for (TStoryBlock& block : story) {
            if (TParagraph* paragraph = block.Paragraph()) {
                for (TStoryRun& run : paragraph->Runs)
                    if (!run.Style.Color.isValid())
                        run.Style.Color = color;
            } else if (auto* table = std::get_if<TStoryTable>(&block)) {
                for (TStoryRow& row : table->Rows)
                    for (TStoryCell& cell : row.Cells)
                        ColorAutomaticText(cell.Content, color);
            }
        }
    }

    /// The shape of a text box of `size` twips, from a DrawingML `wps:wsp` or a VML shape: empty where it is neither
    /// filled nor outlined, and for a VML shape that names no fill, whose text shows on the page as it is.
    TShapeDrawing BoxDrawing(const TDocXMLItem& shape, QSize size, int textWidth) const {
        TShapeDrawing drawing;
        if (shape.LocalName() == "wsp") {
            drawing.Size = size;
            const QRectF frame = ShapeFrameOf(shape["spPr"]["xfrm"]);
            AddDrawingMLShape(shape, QTransform::fromTranslate(-frame.left(), -frame.top()) * EmusToTwips(),
                              FStyles.ThemeColors(), drawing, QSizeF(size) * EmuPerTwip);
        } else if (shape.Attribute("fillcolor") || shape["fill"].Attribute("color") || shape.Attribute("strokecolor") ||
                   shape.Attribute("strokeweight") || shape["stroke"].Attribute("color")) {
            // A box that names its fill or its outline is drawn so.
            drawing = VmlDrawingOf(shape, textWidth, false).Drawing;
        }
        return drawing;
    }

    void AddDrawnPicture(TShapeDrawing drawing, QSize size, const TCharStyle& style, TOpenParagraph& open) {
        AddPicture(std::make_shared<TStoryPicture>(std::make_shared<const TShapeDrawing>(std::move(drawing))), size,
                   style, open);
    }

    /// A straight line over or under the text: the edge of an empty box.
    void AddLine(QSize size, const TStoryBorder& outline, const TBoxPlace& place, TOpenParagraph& open) {
        if (std::optional<TStoryTable> line = StraightLine(size, outline, FBoxPlacing.Side == TFloat::Under, place))
            open.Boxes.emplace_back(std::move(*line));
    }

    /// A VML line runs between two points, from its anchor unless its style measures from elsewhere.
    void ReadVmlLine(const TDocXMLItem& line, const TContext& context, TOpenParagraph& open, const TCharStyle& style) {
        constexpr int DefaultWidth = 15;
        const QPoint from = VmlPoint(TextOf(line, "from")), to = VmlPoint(TextOf(line, "to"));
        const QSize size(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
        FBoxPlacing = VmlPlacing(line, size.width(), context.Width);
        if (FBoxPlacing.Side != TFloat::Under)
            FBoxPlacing.Side = TFloat::Over;
        TBoxPlace place = FBoxPlacing.Place;
        place.Offset = {std::min(from.x(), to.x()), std::min(from.y(), to.y())};
        TStoryBorder outline;
        if (const std::string_view stroked = TextOf(line, "stroked"); stroked != "f" && stroked != "false") {
            const TDocXMLItem weight = {.Attributes = {{"val", std::string(TextOf(line, "strokeweight"))}}};
            outline = {std::clamp(NumberOf(weight, "val", DefaultWidth), 1, MaxLength),
                       HexColor(TextOf(line, "strokecolor"))};
        }
        // The edge of a box shows no heads; a line with them is drawn.
        if (outline.Width > 0 && HasLineEnds(line)) {
            FBoxPlacing.Place = place;
            const QSize drawn = size.expandedTo({1, 1});
            return AddDrawnPicture(VmlLineDrawing(line, from - place.Offset, to - place.Offset, drawn), drawn, style,
                                   open);
        }
        AddLine(size, outline, place, open);
    }

    /// A floating picture is held in a box of its own. One that is hidden, or whose part is missing, is none.
    void AddPicture(std::shared_ptr<const TStoryPicture> picture, QSize size, const TCharStyle& style,
                    TOpenParagraph& open) {
        if (picture && FObject)
            picture = TStoryPicture::WithObject(*picture, std::exchange(FObject, nullptr));
        TParagraph holder;
        holder.AddPicture(picture, size, style);
        if (holder.Runs.empty())
            return;
        if (FBoxPlacing.Side == TFloat::None || size.isEmpty())
            return open.Paragraph.AddPicture(std::move(picture), size, style);
        // One that the text flows beside needs the room of a text box; one over or under the text may be narrower.
        std::optional<TStoryTable> box;
        if (FBoxPlacing.Side == TFloat::Over || FBoxPlacing.Side == TFloat::Under) {
            box = PictureBox(picture, size, style, FBoxPlacing.Side, FBoxPlacing.Place);
        } else {
            TStory content = {std::move(holder)};
            box = TextBox(content, size, FBoxPlacing.Side, FBoxPlacing.Place, TTextFlow::Across, {0, 0, 0, 0});
        }
        // A box that cannot be made may have taken the content all the same.
        if (!box)
            return open.Paragraph.AddPicture(std::move(picture), size, style);
        open.Boxes.emplace_back(std::move(*box));
    }

    /// A picture as its VML gain and black level, or its DrawingML brightness and contrast, change it: as a watermark
    /// is washed out.
    static std::shared_ptr<const TStoryPicture> WashedOut(const TDocXMLItem& item,
                                                          std::shared_ptr<const TStoryPicture> picture) {
        constexpr double Units = 100000;
        if (item.LocalName() == "imagedata")
            return TStoryPicture::Adjusted(picture, VmlFixed(TextOf(item, "gain"), 1),
                                           VmlFixed(TextOf(item, "blacklevel"), 0));
        const TDocXMLItem& luminance = item["lum"];
        if (!luminance)
            return picture;
        const double contrast = NumberOf(luminance, "contrast") / Units;
        return TStoryPicture::Adjusted(picture, contrast < 0 ? 1 + contrast : 1 / std::max(1 - contrast, 0.01),
                                       NumberOf(luminance, "bright") / Units / 2);
    }

    std::shared_ptr<const TStoryPicture> ReadPicture(const TDocXMLItem& item, const TPackagePart& source) {
        constexpr double CropUnits = 100000;
        const std::optional<TPackagePart> part = source.ById(item.Attribute("embed").value_or(TextOf(item, "id")));
        if (!part)
            return nullptr;
        const TDocXMLItem& cut = (*item.ParentItem)["srcRect"];
        QByteArray& data = FPictureFiles[part->Name()];
        if (data.isEmpty())
            data = part->Content();
        return std::make_shared<TStoryPicture>(
            data,
            QMarginsF(NumberOf(cut, "l"), NumberOf(cut, "t"), NumberOf(cut, "r"), NumberOf(cut, "b")) / CropUnits);
    }

    /// The properties of a section follow its text. The first section gives the whole document its page. Each has
    /// its own paper, and its own headers and footers where it names them, and otherwise those of the section before.
    void EndSection(const TDocXMLItem& properties) {
        const std::optional<size_t> start = std::exchange(FSectionStart, FModel.Body.size());
        TPageSetup& page = FModel.Page;
        if (!start) {
            static const TDocXMLItem none;
            TParagraph normal;
            ApplySectionProperties(properties, page, FHasGutterAtTop, FStyles.Format(normal, none, {}).HalfPoints);
            ReadEndnoteNumbers(properties["endnotePr"]);
        }
        TSectionSetup& margins = FSectionMargins;
        ApplySectionPaper(properties, margins, FHasGutterAtTop);
        margins.HasTitlePage = IsOn(properties["titlePg"]);
        margins.Columns = ColumnsOf(properties["cols"]);
        ApplyPageBorders(properties["pgBorders"], margins);
        const std::string_view breakKind = TextOf(properties["type"]);
        margins.Flow = Docx::ValueOf(Docx::TextFlows, TextOf(properties["textDirection"]));
        margins.StartsOn = breakKind == "oddPage"    ? TStartPage::Odd
                           : breakKind == "evenPage" ? TStartPage::Even
                                                     : TStartPage::Next;
        margins.PageNumbers = Docx::ValueOf(Docx::NumberFormats, properties["pgNumType"].Attribute("fmt"));
        margins.FirstPageNumber = properties["pgNumType"].Attribute("start")
                                      ? std::optional(NumberOf(properties["pgNumType"], "start"))
                                      : std::nullopt;
        for (const auto& item : properties.Items) {
            const bool isHeader = item->LocalName() == "headerReference";
            if (!isHeader && item->LocalName() != "footerReference")
                continue;
            const std::string_view type = TextOf(*item, "type");
            TStory& story = type == "first"  ? (isHeader ? margins.FirstHeader : margins.FirstFooter)
                            : type == "even" ? (isHeader ? margins.EvenHeader : margins.EvenFooter)
                                             : (isHeader ? margins.Header : margins.Footer);
            ReadOptionalPart(
                [&] { story = ReadMarginStory(TextOf(*item, "id"), margins.TextWidth(), margins.Margins.left()); });
        }
        if (!start)
            static_cast<TSectionSetup&>(page) = margins;
        else if (MarkSectionStart(FModel.Body, *start, TextOf(properties["type"]) != "continuous"))
            page.LaterSections.push_back(margins);
    }

    void ReadSettings() {
        const std::optional<TPackagePart> part = FDocument.ByType("settings");
        if (!part)
            return;
        TDocXMLEngine engine;
        engine.LoadFromStream(AsBytes(part->Content()));
        FModel.Page.HasEvenPages = IsOn(engine.RootItem()["evenAndOddHeaders"]);
        FModel.Page.AddsParagraphSpaces = IsOn(engine.RootItem()["compat"]["doNotUseHTMLParagraphAutoSpacing"]);
        FModel.Page.DropsSpaceAfterBreak = IsOn(engine.RootItem()["compat"]["suppressSpBfAfterPgBrk"]);
        FModel.Page.SpreadsBrokenLines = !IsOn(engine.RootItem()["compat"]["doNotExpandShiftReturn"]);
        FModel.Page.UnderlinesTrailingSpaces = IsOn(engine.RootItem()["compat"]["ulTrailSpace"]);
        FModel.Page.TabWidth = NumberOf(engine.RootItem()["defaultTabStop"], "val", DefaultTabWidth);
        FHasGutterAtTop = IsOn(engine.RootItem()["gutterAtTop"]);
        ReadEndnoteNumbers(engine.RootItem()["endnotePr"]);
        // Word shows the marks of tracked changes unless the document asks it not to.
        if (const TDocXMLItem& view = engine.RootItem()["revisionView"])
            FModel.Page.ShowsRevisions =
                std::ranges::none_of(std::array{"markup", "insDel"}, [&](const char* attribute) {
                    const std::string_view value = TextOf(view, attribute);
                    return value == "0" || value == "false" || value == "off";
                });
    }

    /// The numbering of the endnotes, from the settings or from the first section, which follows the text that refers
    /// to them: the numbers of those references are set anew.
    void ReadEndnoteNumbers(const TDocXMLItem& properties) {
        const std::string_view name = TextOf(properties["numFmt"], "val");
        if (std::ranges::find(Docx::NumberFormats, name, &Docx::TName<TNumberFormat>::first) ==
            std::end(Docx::NumberFormats))
            return;
        const TNumberFormat before = std::exchange(FEndnotes.Format, Docx::ValueOf(Docx::NumberFormats, name));
        FModel.EndnoteNumbers = FEndnotes.Format;
        if (before != FEndnotes.Format)
            RenumberEndnotes(FModel.Body, before);
    }

    void RenumberEndnotes(TStory& story, TNumberFormat before) {
        for (TStoryBlock& block : story) {
            if (TParagraph* paragraph = block.Paragraph()) {
                for (TStoryRun& run : paragraph->Runs)
                    if (const int number = run.Style.Endnote; number > 0 && run.Text == FormatNumber(number, before))
                        run.Text = FormatNumber(number, FEndnotes.Format);
                continue;
            }
            for (TStoryRow& row : std::get<TStoryTable>(block).Rows)
                for (TStoryCell& cell : row.Cells)
                    RenumberEndnotes(cell.Content, before);
        }
    }

    /// A box aligned in the area of the left or the right margin stands there, from the page's edge; one that is not
    /// aligned stands at its offset from the area's left edge.
    void PlaceInMarginArea(std::string_view from, int width) {
        const bool isLeft =
            from == "left-margin-area" || from == "leftMargin" || from == "inner-margin-area" || from == "insideMargin";
        const bool isRight = from == "right-margin-area" || from == "rightMargin" || from == "outer-margin-area" ||
                             from == "outsideMargin";
        if (!isLeft && !isRight)
            return;
        const TPaper& paper = FMarginPaper ? *FMarginPaper : FModel.Page;
        TBoxPlace& place = FBoxPlacing.Place;
        const int start = isLeft ? 0 : paper.Size.width() - paper.Margins.right();
        const int room = isLeft ? paper.Margins.left() : paper.Margins.right();
        const Qt::Alignment across = place.Alignment & Qt::AlignHorizontal_Mask;
        const int offset = across & Qt::AlignHCenter ? (room - width) / 2
                           : across & Qt::AlignRight ? room - width
                           : across                  ? 0
                                                     : place.Offset.x();
        place.Offset.setX(std::clamp(start + offset, -MaxLength, MaxLength));
        place.Across = TBoxPlace::TFrom::Page;
        place.Alignment &= ~Qt::AlignHorizontal_Mask;
    }

    /// The comments of the document, by their ids, which the text refers to.
    void ReadComments() {
        const std::optional<TPackagePart> part = FDocument.ByType("comments");
        if (!part)
            return;
        TDocXMLEngine engine;
        engine.LoadFromStream(AsBytes(part->Content()));
        for (const auto& item : engine.RootItem().Items) {
            if (item->LocalName() != "comment")
                continue;
            auto comment = std::make_shared<TStoryComment>();
            comment->Author = FromUtf8(TextOf(*item, "author"));
            comment->Initials = FromUtf8(TextOf(*item, "initials"));
            comment->Time = RevisionOf(*item, TRevision::None).Time;
            const TMarkState outerMarks = std::exchange(FMarks, {});
            comment->Content = ReadStory(*item, {&*part, {}, FModel.Page.TextWidth(), false});
            FMarks = outerMarks;
            FComments.emplace(std::string(TextOf(*item, "id")), std::move(comment));
        }
    }

    /// The marks of the text that is read next.
    TMarkList OpenMarks() const {
        TMarkList marks = FMarks.Points;
        for (const auto* open : {&FMarks.Bookmarks, &FMarks.Comments})
            for (const auto& [id, range] : *open)
                marks.push_back(range.Mark);
        for (const TMarkState::TOpen& control : FMarks.Controls)
            marks.push_back(control.Mark);
        return marks;
    }

    /// Text was read into the open ranges.
    void MarkTextRead() {
        FMarks.Points.clear();
        for (auto* open : {&FMarks.Bookmarks, &FMarks.Comments})
            for (auto& [id, range] : *open)
                range.HasText = true;
        for (TMarkState::TOpen& control : FMarks.Controls)
            control.HasText = true;
    }

    /// The start or the end of a bookmark or of a comment's range. Whether `item` is one.
    bool ReadRangeMark(const TDocXMLItem& item) {
        const std::string_view name = item.LocalName();
        const bool isBookmark = name == "bookmarkStart" || name == "bookmarkEnd";
        if (!isBookmark && name != "commentRangeStart" && name != "commentRangeEnd")
            return false;
        auto& open = isBookmark ? FMarks.Bookmarks : FMarks.Comments;
        const std::string_view id = TextOf(item, "id");
        if (name.ends_with("Start")) {
            auto mark = std::make_shared<TTextMark>();
            if (isBookmark) {
                mark->Name = FromUtf8(TextOf(item, "name"));
                // Word's mark of the place last edited is no bookmark of the user's.
                if (mark->Name.isEmpty() || mark->Name == u"_GoBack" || open.size() >= Limits::MaxNesting)
                    return true;
            } else {
                // A range that starts after the comment's reference marks nothing more: the comment is placed.
                const auto comment = FComments.find(id);
                if (comment == FComments.end() || FMarks.CommentsPlaced.contains(id) ||
                    open.size() >= Limits::MaxNesting)
                    return true;
                mark->Kind = TTextMark::TKind::Comment;
                mark->Comment = comment->second;
                FMarks.CommentsWithRange.emplace(id);
            }
            open[std::string(id)] = {std::move(mark)};
        } else if (const auto range = open.find(id); range != open.end()) {
            if (!range->second.HasText) {
                range->second.Mark->IsPoint = true;
                FMarks.Points.push_back(range->second.Mark);
            }
            open.erase(range);
        }
        return true;
    }

    /// A content control, whose properties its text keeps; `readChild` reads each element that it holds, which are
    /// paragraphs and tables where it `isBlock`.
    void ReadControl(const TDocXMLItem& item, const std::function<void(const TDocXMLItem&)>& readChild,
                     bool isBlock = false) {
        auto mark = std::make_shared<TTextMark>();
        mark->Kind = TTextMark::TKind::Control;
        mark->BlockLevel = isBlock ? FTableLevel : -1;
        for (const auto& property : item["sdtPr"].Items)
            if (property->LocalName() != "id")
                WriteControlProperty(*property, mark->ControlProperties);
        const bool isOpen = FMarks.Controls.size() < Limits::MaxNesting;
        if (isOpen)
            FMarks.Controls.push_back({std::move(mark)});
        for (const auto& child : item.Items)
            if (!IsUnshown(*child))
                readChild(*child);
        if (isOpen)
            FMarks.Controls.pop_back();
    }

    TStory ReadMarginStory(std::string_view id, int width, int leftMargin) {
        const std::optional<TPackagePart> part = FDocument.ById(id);
        if (!part)
            return {};
        const TPaper* outer = std::exchange(FMarginPaper, &FSectionMargins);
        const auto restore = qScopeGuard([&] { FMarginPaper = outer; });
        TDocXMLEngine engine;
        engine.LoadFromStream(AsBytes(part->Content()));
        const TMarkState outerMarks = std::exchange(FMarks, {});
        TStory story = ReadStory(engine.RootItem(), {&*part, {}, width, true});
        FMarks = outerMarks;
        PlaceFrames(story, true, width, leftMargin);
        SetTheSidesOfPlacedBoxes(story, width, leftMargin);
        return story;
    }

    TStory ReadNotes(const TNotes& notes, bool areFootnotes) {
        const std::optional<TPackagePart> part = FDocument.ByType(notes.Type);
        if (!part || notes.Numbers.empty())
            return {};
        TDocXMLEngine engine;
        engine.LoadFromStream(AsBytes(part->Content()));
        std::map<int, const TDocXMLItem*> ordered;
        for (const auto& note : engine.RootItem().Items)
            if (const auto number = notes.Numbers.find(TextOf(*note, "id")); number != notes.Numbers.end())
                ordered[number->second] = note.get();
        TStory story;
        const TMarkState outerMarks = std::exchange(FMarks, {});
        const auto restoreMarks = qScopeGuard([&] { FMarks = outerMarks; });
        for (const auto& [number, note] : ordered) {
            TStory text =
                ReadStory(*note, {&*part, {}, FModel.Page.TextWidth(), false, FormatNumber(number, notes.Format)});
            if (areFootnotes)
                MarkFootnote(text, number);
            else
                MarkEndnote(text, number);
            AppendStory(story, std::move(text));
        }
        return story;
    }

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

} // namespace

TDocumentModel ReadDocx(TBytes bytes) {
    const TZipArchive package(bytes);
    const TPackagePart document =
        TPackagePart(package, {}).ByType("officeDocument").value_or(TPackagePart(package, "word/document.xml"));
    TDocumentModel model = TDocxReader(document).Read();
    if (const std::optional<TPackagePart> core = TPackagePart(package, {}).ByType("core-properties"))
        ReadOptionalPart([&] { ReadPackageProperties(core->Content(), model.Properties); });
    if (const std::optional<TPackagePart> custom = TPackagePart(package, {}).ByType("custom-properties"))
        ReadOptionalPart([&] { model.CustomProperties = ReadCustomProperties(custom->Content()); });
    // The package writes its moments in universal time.
    for (QDateTime* moment : {&model.Properties.Created, &model.Properties.LastSaved})
        if (moment->isValid())
            moment->setTimeSpec(Qt::UTC);
    return model;
}
