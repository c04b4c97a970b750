#include "richtext/docx/DocxReader.h"

#include "base/Errors.h"
#include "base/Limits.h"
#include "base/XmlTokenizer.h"
#include "readers/documents/word/WordXDocument.h"
#include "richtext/OptionalPart.h"
#include "richtext/chart/Chart.h"
#include "richtext/docx/AlternateContent.h"
#include "richtext/docx/DocumentReader.h"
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

} // namespace

namespace Docx {

TDocumentModel TDocxReader::Read() {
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

TStory TDocxReader::ReadStory(const TDocXMLItem& parent, const TContext& context) {
    TFieldStack outer = std::exchange(FFields, {});
    TStory story;
    for (const auto& item : parent.Items)
        ReadBlock(*item, context, story);
    FFields = std::move(outer);
    return story;
}

void TDocxReader::ReadBlock(const TDocXMLItem& item, const TContext& context, TStory& story) {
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

bool TDocxReader::ReadMoveRange(const TDocXMLItem& item) {
    const std::string_view name = item.LocalName();
    const bool isFrom = name.starts_with("moveFromRange");
    if (!isFrom && !name.starts_with("moveToRange"))
        return false;
    int& open = isFrom ? FMoveFrom : FMoveTo;
    open = name.ends_with("Start") ? MoveNumber(TextOf(item, "name")) : 0;
    return true;
}

int TDocxReader::MoveNumber(std::string_view name) {
    return FMoveNames.emplace(std::string(name), int(FMoveNames.size()) + 1).first->second;
}

TRevisionMark TDocxReader::MoveOf(const TDocXMLItem& item, bool isFrom) {
    TRevisionMark mark = RevisionOf(item, isFrom ? TRevision::Deleted : TRevision::Inserted);
    const int open = isFrom ? FMoveFrom : FMoveTo;
    mark.Move = open != 0 ? open : MoveNumber({});
    return mark;
}

TRevisionMark TDocxReader::MarkRevisionOf(const TDocXMLItem& mark) {
    if (mark["moveFrom"] || mark["moveTo"])
        return MoveOf(mark["moveFrom"] ? mark["moveFrom"] : mark["moveTo"], bool(mark["moveFrom"]));
    if (mark["del"] || mark["ins"])
        return RevisionOf(mark["del"] ? mark["del"] : mark["ins"],
                          mark["del"] ? TRevision::Deleted : TRevision::Inserted);
    return {};
}

void TDocxReader::ReadParagraph(const TDocXMLItem& item, const TContext& context, TStory& story) {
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
        std::erase_if(open.Boxes, [](const TStoryBlock& box) { return box.Table() && IsStraightLine(*box.Table()); });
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

void TDocxReader::ReadContent(const TDocXMLItem& parent, const TContext& context, TOpenParagraph& open,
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

void TDocxReader::ReadRunItem(const TDocXMLItem& item, const TContext& context, TOpenParagraph& open,
                              TCharStyle style) {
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

TRevisionMark TDocxReader::RevisionOf(const TDocXMLItem& item, TRevision kind) {
    QDateTime time = QDateTime::fromString(FromUtf8(TextOf(item, "date")), Qt::ISODate);
    if (time.isValid() && time.timeSpec() == Qt::LocalTime)
        time.setTimeZone(QTimeZone::utc());
    return {kind, FModel.AuthorIndex(FromUtf8(TextOf(item, "author"))), time.toUTC()};
}

void TDocxReader::ReadFieldMark(const TDocXMLItem& mark, TOpenParagraph& open, const TCharStyle& style) {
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

void TDocxReader::ReadDrawing(const TDocXMLItem& item, const TContext& context, TOpenParagraph& open,
                              const TCharStyle& style, QSize size) {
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
            ReadOptionalPart([&] { drawn = ReadChart(AsBytes(parts->Chart.Content), FStyles.ThemeColors(), size); });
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

void TDocxReader::EndSection(const TDocXMLItem& properties) {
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

void TDocxReader::ReadSettings() {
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
        FModel.Page.ShowsRevisions = std::ranges::none_of(std::array{"markup", "insDel"}, [&](const char* attribute) {
            const std::string_view value = TextOf(view, attribute);
            return value == "0" || value == "false" || value == "off";
        });
}

void TDocxReader::ReadEndnoteNumbers(const TDocXMLItem& properties) {
    const std::string_view name = TextOf(properties["numFmt"], "val");
    if (std::ranges::find(Docx::NumberFormats, name, &Docx::TName<TNumberFormat>::first) ==
        std::end(Docx::NumberFormats))
        return;
    const TNumberFormat before = std::exchange(FEndnotes.Format, Docx::ValueOf(Docx::NumberFormats, name));
    FModel.EndnoteNumbers = FEndnotes.Format;
    if (before != FEndnotes.Format)
        RenumberEndnotes(FModel.Body, before);
}

void TDocxReader::RenumberEndnotes(TStory& story, TNumberFormat before) {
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

void TDocxReader::ReadComments() {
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

TMarkList TDocxReader::OpenMarks() const {
    TMarkList marks = FMarks.Points;
    for (const auto* open : {&FMarks.Bookmarks, &FMarks.Comments})
        for (const auto& [id, range] : *open)
            marks.push_back(range.Mark);
    for (const TMarkState::TOpen& control : FMarks.Controls)
        marks.push_back(control.Mark);
    return marks;
}

void TDocxReader::MarkTextRead() {
    FMarks.Points.clear();
    for (auto* open : {&FMarks.Bookmarks, &FMarks.Comments})
        for (auto& [id, range] : *open)
            range.HasText = true;
    for (TMarkState::TOpen& control : FMarks.Controls)
        control.HasText = true;
}

bool TDocxReader::ReadRangeMark(const TDocXMLItem& item) {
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
            if (comment == FComments.end() || FMarks.CommentsPlaced.contains(id) || open.size() >= Limits::MaxNesting)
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

void TDocxReader::ReadControl(const TDocXMLItem& item, const std::function<void(const TDocXMLItem&)>& readChild,
                              bool isBlock) {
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

TStory TDocxReader::ReadMarginStory(std::string_view id, int width, int leftMargin) {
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

TStory TDocxReader::ReadNotes(const TNotes& notes, bool areFootnotes) {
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

} // namespace Docx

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
