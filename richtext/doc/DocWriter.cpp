#include "richtext/doc/DocWriter.h"
#include "richtext/model/Drawing.h"

#include "base/CompoundWriter.h"
#include "richtext/OptionalPart.h"
#include "richtext/doc/DocComments.h"
#include "richtext/doc/DocPictures.h"
#include "richtext/doc/DocTables.h"
#include "richtext/doc/SprmWriter.h"
#include "richtext/doc/UserProperties.h"
#include "richtext/model/Catalog.h"
#include "richtext/model/ObjectStorage.h"
#include "richtext/model/Picture.h"

#include <QScopeGuard>
#include <deque>
#include <map>
#include <numeric>
#include <optional>
#include <set>

using namespace WordCharacter;

namespace {

// After the file information block of Word 2002, whose tables hold the dates of the comments.
constexpr uint32_t TextStart = 1536;

/// A paragraph with more modifiers than fit on a formatting page keeps them in the data stream.
constexpr int MaxSprmsOnPage = 400;

constexpr TClassId WordClassId = {0x06, 0x09, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};

QString WordText(QString text) {
    return text.replace(LineBreak, LineEnd).replace(NoBreakHyphen, FixedHyphen).replace(SoftHyphen, OptionalHyphen);
}

QByteArray DepthSprms(int depth) {
    return depth > 0 ? Sprm(TSprm::InTable, 1) + Sprm(TSprm::TableDepth, depth) : QByteArray();
}

/// The picture of a box that holds nothing else, as a floating picture is read.
const TStoryRun* FloatingPicture(const TStoryTable& box) {
    if (box.CellPadding > 0 || box.Rows.size() != 1 || box.Rows[0].Cells.size() != 1)
        return nullptr;
    const TStory& content = box.Rows[0].Cells[0].Content;
    const TParagraph* paragraph = content.size() == 1 ? content[0].Paragraph() : nullptr;
    return paragraph && paragraph->Runs.size() == 1 && paragraph->Runs[0].Picture ? &paragraph->Runs[0] : nullptr;
}

class TDocWriter {
public:
    QByteArray Write(const TDocumentModel& model) {
        FFontTable = &model.Fonts;
        FFonts.Number(TCharStyle().Font);
        // The style sheet comes first, as Word writes it: readers take a table at the start of the stream for none.
        AddTable(TWordTable::Styles, PlainStyleSheet(NormalLook(model.Body)));
        FFib.Tables[size_t(TWordTable::OriginalStyles)] = FFib.Table(TWordTable::Styles);
        WriteBody(model);
        EndStory(TWordStory::Main, TWordTable::MainFields);
        const uint32_t mainLength = FText.size();
        EndBookmarks();
        const bool hasFootnotes = WriteNotes(mainLength, false);
        const bool hasMargins = WriteMargins(model.Page);
        const uint32_t headersLength = FFib.StoryLengths[int(TWordStory::Headers)];
        const bool hasComments = WriteComments(mainLength);
        const bool hasNotes = WriteNotes(mainLength, true) || hasFootnotes || hasComments;
        const bool hasBoxes = WriteTextBoxes(false, model.Page);
        const bool hasHeaderBoxes = WriteTextBoxes(true, model.Page);
        // The last story is followed by a paragraph mark of none.
        if (hasNotes || hasMargins || hasBoxes || hasHeaderBoxes)
            WriteParagraph({}, 0, false);
        WriteBookmarks();

        TByteWriter main;
        main.Fill(TextStart).Utf16(FText);
        FFib.Flags =
            TFIB::SecondTableFlag | TFIB::ExtendedCharactersFlag | (FData.Size() > 0 ? TFIB::HasPicturesFlag : 0);
        FFib.TextStart = TextStart;
        FFib.TextEnd = Offset();
        AddTable(TWordTable::CharacterPages, WriteFormattingPages(main, TextStart, FCharacterRuns, false));
        AddTable(TWordTable::ParagraphPages, WriteFormattingPages(main, TextStart, FParagraphRuns, true));
        WriteSections(main, model.Page);
        WriteDefinitions(model.Properties, model.Page, model.EndnoteNumbers.value_or(TNumberFormat::LowerRoman));
        WriteAuthors(model.Authors);
        if (!FShapes[0].empty() || !FShapes[1].empty() || model.Page.Background.isValid()) {
            const auto [drawings, anchors, headerAnchors] =
                WriteTextBoxDrawings(FShapes[0], mainLength, FShapes[1], headersLength, main, model.Page.Background);
            AddTable(TWordTable::Drawings, drawings);
            if (!FShapes[0].empty())
                AddTable(TWordTable::ShapeAnchors, anchors);
            if (!headerAnchors.isEmpty())
                AddTable(TWordTable::HeaderShapeAnchors, headerAnchors);
        }

        TCompoundStorage root = {.ClassId = WordClassId};
        const QByteArray fib = WriteFib(FFib, main.Size());
        root.AddStream("WordDocument", main.Take().replace(0, fib.size(), fib));
        root.AddStream(FFib.TableStreamName(), FTables.Take());
        if (FData.Size() > 0)
            root.AddStream("Data", FData.Take());
        if (const QByteArray summary = model.Properties.WriteSummaryStream(); !summary.isEmpty())
            root.AddStream(QStringLiteral("\u0005SummaryInformation"), summary);
        if (const QByteArray named = WriteUserPropertiesStream(model.CustomProperties); !named.isEmpty())
            root.AddStream(QStringLiteral("\u0005DocumentSummaryInformation"), named);
        if (!FObjectPool.Storages.empty()) {
            FObjectPool.Name = QStringLiteral("ObjectPool");
            root.Storages.push_back(std::move(FObjectPool));
        }
        return WriteCompoundFile(root);
    }

private:
    uint32_t Offset() const { return TextStart + 2 * uint32_t(FText.size()); }

    /// The font and size of the look that most paragraphs of the body have from their style, which sizes a paragraph
    /// of spaces only, for the Normal style: each run names its own.
    QByteArray NormalLook(const TStory& body) {
        const std::optional<TCharStyle> look = CommonStyleLook(body);
        if (!look)
            return {};
        FFallbacks.try_emplace(look->Font, look->Fallback);
        const int number = FFonts.Number(look->Font);
        return Sprm(TSprm::Font, number) + Sprm(TSprm::OtherFont, number) + Sprm(TSprm::FontSize, look->HalfPoints);
    }

    void AddTable(TWordTable table, const QByteArray& content) {
        FFib.Tables.resize(std::max(FFib.Tables.size(), size_t(table) + 1));
        FFib.Tables[size_t(table)] = {uint32_t(FTables.Align(2).Size()), uint32_t(content.size())};
        FTables.Bytes(content);
    }

    /// [MS-DOC] PlcfSed: where each section starts, and its modifiers in the main stream.
    void WriteSections(TByteWriter& main, const TPageSetup& page) {
        TByteWriter starts;
        TByteWriter descriptions;
        for (size_t index = 0; index < FSectionStarts.size(); ++index) {
            const auto [position, startsPage] = FSectionStarts[index];
            // Every section keeps to the grid that the whole document keeps to.
            const TSectionSetup& section = index == 0 ? page : page.LaterSections[index - 1];
            const QByteArray sprms =
                SectionSprms(section, startsPage) + GridSprms(page, TCharStyle().HalfPoints) + PageBorderSprms(section);
            starts.U32(position);
            descriptions.U16(0).U32(main.Size()).U16(0).U32(UINT32_MAX);
            main.U16(sprms.size()).Bytes(sprms);
        }
        AddTable(TWordTable::Sections, starts.U32(FText.size()).Take() + descriptions.Take());
    }

    /// The body's text. The last paragraph of each section but the last ends in a section mark.
    void WriteBody(const TDocumentModel& model) {
        const size_t laterCount = model.Page.LaterSections.size();
        FSectionStarts = {{0, true}};
        FPlacesBoxes = true;
        TFootnotes footnotes(model.Body);
        FFootnotes = std::move(footnotes.Notes);
        FEndnotes = std::move(footnotes.Endnotes);
        FBody = WithSectionsOnTheirPages(std::move(footnotes.Body));
        FindRangeEnds(FBody, FRangeEnds);
        WalkForWord(
            FBody,
            [&](const TParagraph& paragraph, bool) {
                if (paragraph.Style.StartsSection && FSectionStarts.size() <= laterCount)
                    EndSection(paragraph.Style.PageBreakBefore);
                WriteParagraph(paragraph, 0, false);
            },
            [&](const TStoryTable& table) {
                if (VisitInLineBox(table, 0))
                    return;
                // A field does not reach into a table.
                CloseFields(0, {});
                if (const TParagraph* mark = MarkParagraph(table);
                    mark && mark->Style.StartsSection && FSectionStarts.size() <= laterCount)
                    EndSection(mark->Style.PageBreakBefore);
                for (const TStoryRow& row : table.Rows)
                    WriteRow(table, row, 1);
            },
            [&](const TStoryTable& box) { VisitBox(box, 0); });
        FPlacesBoxes = false;
        // A comment's range whose last text is in no paragraph of the main text ends with it.
        if (!FOpenComments.empty()) {
            std::vector<size_t> open;
            for (const auto& [mark, index] : std::exchange(FOpenComments, {}))
                open.push_back(index);
            std::ranges::sort(open);
            for (const size_t index : open) {
                FComments[index].End = FComments[index].Reference = uint32_t(FText.size());
                AddText(QString(AnnotationReference), SprmsOf({}) + Sprm(TSprm::IsSpecial, 1));
            }
            WriteParagraph({}, 0, false);
        }
        // Sections that no paragraph starts are kept, each with an empty paragraph.
        while (FSectionStarts.size() <= laterCount) {
            EndSection(true);
            WriteParagraph({}, 0, false);
        }
    }

    /// [MS-DOC] PlcffndRef and PlcffndTxt, or PlcfendRef and PlcfendTxt: where the main text refers to each footnote
    /// or endnote, each numbered by Word, and where each note's text starts in its story, then a guard. False where
    /// there are none.
    bool WriteNotes(uint32_t mainLength, bool areEndnotes) {
        const auto& noteReferences = areEndnotes ? FEndnoteReferences : FNoteReferences;
        if (noteReferences.empty())
            return false;
        constexpr uint16_t IsNumbered = 1;
        TByteWriter references;
        TByteWriter numbering;
        TByteWriter starts;
        for (const auto& [position, number, mark] : noteReferences) {
            references.U32(position);
            numbering.U16(IsNumbered);
            starts.U32(FText.size() - FStoryStart);
            FNoteMark = mark;
            WriteStory((areEndnotes ? FEndnotes : FFootnotes).at(number), 0);
            FNoteMark.reset();
        }
        starts.U32(FText.size() - FStoryStart);
        WriteParagraph({}, 0, false);
        AddTable(areEndnotes ? TWordTable::EndnoteReferences : TWordTable::FootnoteReferences,
                 references.U32(mainLength).Take() + numbering.Take());
        AddTable(areEndnotes ? TWordTable::EndnoteTexts : TWordTable::FootnoteTexts,
                 starts.U32(FText.size() - FStoryStart).Take());
        EndStory(areEndnotes ? TWordStory::Endnotes : TWordStory::Footnotes,
                 areEndnotes ? TWordTable::EndnoteFields : TWordTable::FootnoteFields);
        return true;
    }

    /// The comments' story: the text of each comment in the order of their references, then a guard, and the
    /// tables of their references, authors, dates and ranges. False where there are none.
    bool WriteComments(uint32_t mainLength) {
        if (FComments.empty())
            return false;
        std::ranges::stable_sort(FComments, {}, &TDocCommentPlace::Reference);
        TByteWriter starts;
        for (const TDocCommentPlace& place : FComments) {
            starts.U32(FText.size() - FStoryStart);
            FCommentMark = true;
            WriteStory(place.Comment->Content, 0);
            // A comment holds a paragraph at least, which starts with the mark.
            if (FCommentMark)
                WriteParagraph({}, 0, false);
        }
        starts.U32(FText.size() - FStoryStart);
        WriteParagraph({}, 0, false);
        AddTable(TWordTable::AnnotationTexts, starts.U32(FText.size() - FStoryStart).Take());
        const TDocCommentTables tables = WriteDocComments(FComments, mainLength);
        AddTable(TWordTable::AnnotationReferences, tables.References);
        AddTable(TWordTable::AnnotationAuthors, tables.Authors);
        AddTable(TWordTable::AnnotationDates, tables.Dates);
        if (!tables.BookmarkNames.isEmpty()) {
            AddTable(TWordTable::AnnotationBookmarkNames, tables.BookmarkNames);
            AddTable(TWordTable::AnnotationBookmarkStarts, tables.BookmarkStarts);
            AddTable(TWordTable::AnnotationBookmarkEnds, tables.BookmarkEnds);
        }
        EndStory(TWordStory::Annotations, TWordTable::AnnotationFields);
        return true;
    }

    void EndSection(bool nextStartsPage) {
        if (FText.isEmpty() || FText.back() != ParagraphEnd)
            WriteParagraph({}, 0, false);
        FText.back() = PageEnd;
        FSectionStarts.emplace_back(uint32_t(FText.size()), nextStartsPage);
    }

    void WriteDefinitions(const TWordSummaryInformation& counts, const TPageSetup& page, TNumberFormat endnoteNumbers) {
        constexpr uint8_t PieceEntry = 2;
        constexpr uint32_t OnePieceSize = 16;
        AddTable(TWordTable::Pieces, TByteWriter()
                                         .U8(PieceEntry)
                                         .U32(OnePieceSize)
                                         .U32(0)
                                         .U32(FText.size())
                                         .U16(0)
                                         .U32(TextStart)
                                         .U16(0)
                                         .Take());
        // The lists' labels name fonts too.
        const auto [heads, levels] =
            ListDefinitions(FLists.Items(), [&](const QString& font) { return FFonts.Number(font); });
        // A font of the document's font table as the table says it.
        std::vector<TFontFacts> facts;
        for (const QString& font : FFonts.Items()) {
            const TFontFallback& fallback = FFallbacks[font];
            const auto said = FFontTable->find(font);
            facts.push_back(said != FFontTable->end()
                                ? said->second
                                : TFontFacts{fallback.Alternative, fallback.Family,
                                             fallback.IsFixedPitch                     ? TFontPitch::Fixed
                                             : fallback.Family == TFontFamily::Unknown ? TFontPitch::Default
                                                                                       : TFontPitch::Variable});
        }
        AddTable(TWordTable::Fonts, FontTable(FFonts.Items(), facts));
        AddTable(TWordTable::Properties,
                 DocumentProperties(counts, page.AddsParagraphSpaces, page.DropsSpaceAfterBreak,
                                    page.SpreadsBrokenLines, page.UnderlinesTrailingSpaces, page.HasEvenPages,
                                    page.ShowsRevisions, page.TabWidth, endnoteNumbers, page.Background.isValid()));
        if (FLists.Items().empty())
            return;
        AddTable(TWordTable::Lists, heads);
        FTables.Bytes(levels);
        AddTable(TWordTable::ListOverrides, ListInstances(FLists.Items()));
    }

    /// [MS-DOC] SttbfRMark: the authors of the tracked changes, which name them by their place in it.
    void WriteAuthors(const std::vector<QString>& authors) {
        if (authors.empty())
            return;
        TByteWriter table;
        table.U16(0xFFFF).U16(uint16_t(std::min<size_t>(authors.size(), UINT16_MAX))).U16(0);
        for (size_t i = 0; i < std::min<size_t>(authors.size(), UINT16_MAX); ++i) {
            const QString name = authors[i].left(UINT16_MAX);
            table.U16(uint16_t(name.size())).Utf16(name);
        }
        AddTable(TWordTable::RevisionAuthors, table.Take());
    }

    void EndStory(TWordStory story, TWordTable fieldTable) {
        const uint32_t length = FFib.StoryLengths[int(story)] = FText.size() - FStoryStart;
        if (FFieldMarks.Size() > 0)
            AddTable(fieldTable, FFieldPositions.U32(length).Take() + FFieldMarks.Take());
        FStoryStart = FText.size();
    }

    /// [MS-DOC] Plcfhdd: the separators of the notes, then six stories for each section. Each header and footer is
    /// followed by an empty paragraph, and so is the whole text when it has any. A later section's story that is
    /// empty takes the one of the section before, so one that has none where that section has one gets an empty
    /// paragraph, which other readers take for a story of its own where a lone guard is none.
    bool WriteMargins(const TPageSetup& page) {
        constexpr int SeparatorCount = 6;
        static constexpr TStory TSectionSetup::*Kinds[] = {&TSectionSetup::EvenHeader,  &TSectionSetup::Header,
                                                           &TSectionSetup::EvenFooter,  &TSectionSetup::Footer,
                                                           &TSectionSetup::FirstHeader, &TSectionSetup::FirstFooter};
        std::vector<const TSectionSetup*> sections = {&page};
        for (const TSectionSetup& section : page.LaterSections)
            sections.push_back(&section);
        const bool hasAny = std::ranges::any_of(sections, [](const TSectionSetup* section) {
            return std::ranges::any_of(Kinds, [&](auto kind) { return !(section->*kind).empty(); });
        });
        if (!hasAny)
            return false;
        const TStory none;
        TByteWriter starts;
        starts.Fill(4 * SeparatorCount);
        for (size_t index = 0; index < sections.size(); ++index) {
            for (const auto kind : Kinds) {
                starts.U32(FText.size() - FStoryStart);
                const TStory& story = sections[index]->*kind;
                if (story.empty() && (index == 0 || (sections[index - 1]->*kind).empty()))
                    continue;
                WriteMarginStory(story);
                WriteStory(none, 0);
            }
        }
        starts.U32(FText.size() - FStoryStart);
        WriteStory(none, 0);
        AddTable(TWordTable::Headers, starts.U32(FText.size() - FStoryStart + 1).Take());
        EndStory(TWordStory::Headers, TWordTable::HeaderFields);
        return true;
    }

    /// A header or a footer, whose boxes float at their places as those of the main text do.
    void WriteMarginStory(const TStory& story) {
        FPlacesBoxes = FIsInMargins = true;
        FindRangeEnds(story, FRangeEnds);
        const std::vector<const TStoryField*> outerFields = std::exchange(FOpenFields, {});
        const auto restoreFields = qScopeGuard([&] { FOpenFields = outerFields; });
        WalkForWord(
            story, [&](const TParagraph& paragraph, bool) { WriteParagraph(paragraph, 0, false); },
            [&](const TStoryTable& table) {
                if (VisitInLineBox(table, 0))
                    return;
                for (const TStoryRow& row : table.Rows)
                    WriteRow(table, row, 1);
            },
            [&](const TStoryTable& box) { VisitBox(box, 0); });
        FPlacesBoxes = FIsInMargins = false;
        EndBookmarks();
    }

    /// A text box floats at its place, as a shape of the drawing whose text stands in the text box story, and so do
    /// a floating picture and a straight line, as shapes of their own. A frame as wide as its text, which a shape
    /// cannot be, is kept as paragraphs with a frame; a box in a text box, whose story holds no shapes, stays a table.
    void VisitBox(const TStoryTable& box, int depth) {
        if (IsTextFrame(box)) {
            const TStoryTable* outer = std::exchange(FFrame, &box);
            for (const TStoryBlock& block : box.Rows[0].Cells[0].Content)
                WriteParagraph(*block.Paragraph(), depth, false);
            FFrame = outer;
            return;
        }
        // The text box story holds no shapes: the boxes in a box float beside it.
        if (std::vector<TStoryTable> lifted = LiftInnerBoxes(box); !lifted.empty()) {
            for (TStoryTable& made : lifted)
                VisitBox(FMadeBoxes.emplace_back(std::move(made)), depth);
            return;
        }
        if (!box.Place.FitsWidth || FloatingPicture(box) || IsStraightLine(box))
            return FBoxes.push_back(&box);
        if (FText.size() == FLastRowEnd)
            WriteParagraph({}, depth, false);
        for (const TStoryRow& row : box.Rows)
            WriteRow(box, row, depth + 1);
    }

    /// A box in the line, which Word 97 has no form for, floats at the top of the next paragraph where boxes float.
    /// False for any other table.
    bool VisitInLineBox(const TStoryTable& table, int depth) {
        if (!FPlacesBoxes || !IsInLineBox(table))
            return false;
        VisitBox(FMadeBoxes.emplace_back(FloatedInLineBox(table)), depth);
        return true;
    }

    /// Where a box stands, from the edges that its place counts from, where the file aligns it.
    static QRect BoundsOf(const TStoryTable& box, const TPaper& paper) {
        const QSize size(box.Rows[0].Cells[0].Width, box.Rows[0].Height);
        const TBoxPlace& place = box.Place;
        const int across = place.Across == TBoxPlace::TFrom::Page ? paper.Size.width() : paper.TextWidth();
        const int down = place.Down == TBoxPlace::TFrom::Page
                             ? paper.Size.height()
                             : paper.Size.height() - paper.Margins.top() - paper.Margins.bottom();
        QPoint offset = place.Offset;
        const Qt::Alignment alignment = place.Alignment;
        // A box that keeps to the right of the text with no place of its own stands at the right margin.
        if (alignment & Qt::AlignHCenter)
            offset.setX((across - size.width()) / 2);
        else if (alignment & Qt::AlignRight ||
                 (!(alignment & Qt::AlignHorizontal_Mask) && box.Float == TFloat::Right && offset.x() == 0))
            offset.setX(across - size.width());
        if (place.Down != TBoxPlace::TFrom::Anchor && alignment & Qt::AlignVCenter)
            offset.setY((down - size.height()) / 2);
        else if (place.Down != TBoxPlace::TFrom::Anchor && alignment & Qt::AlignBottom)
            offset.setY(down - size.height());
        return {offset, size};
    }

    /// [MS-DOC] PlcftxbxTxt and PlcfTxbxBkd, or those of the headers and footers: the text of each text box in the
    /// order of their anchors, then a guard; and the shapes, whose drawing is written with the main stream. False
    /// when the main text, or the headers and footers, have no text boxes.
    bool WriteTextBoxes(bool ofMargins, const TPaper& paper) {
        const auto& textBoxes = FTextBoxes[ofMargins];
        if (textBoxes.empty())
            return false;
        const uint32_t firstShape = ofMargins ? FirstHeaderShape : FirstTextBoxShape;
        TByteWriter starts;
        TByteWriter descriptions;
        TByteWriter breaks;
        std::vector<TDocTextBox> boxes;
        int textBoxCount = 0;
        for (size_t index = 0; index < textBoxes.size(); ++index) {
            const auto& [position, box] = textBoxes[index];
            const TStoryCell& cell = box->Rows[0].Cells[0];
            TDocTextBox& shape = boxes.emplace_back(
                TDocTextBox{position, 0, BoundsOf(*box, paper), box->Place, box->Float, cell.Background});
            if (const TStoryRun* picture = FloatingPicture(*box)) {
                if (const TDrawnShape* art = TextArtOf(picture->Picture->Drawing())) {
                    // WordArt's bounds are its frame, unturned.
                    shape.Art = *art;
                    shape.Bounds = TextArtRect(*art, picture->Picture->Drawing()->Size, QSizeF(shape.Bounds.size()))
                                       .translated(shape.Bounds.topLeft())
                                       .toRect();
                    shape.Fill = {};
                    continue;
                }
                shape.Picture = picture->Picture->ForWriting(true);
                shape.Bounds.setSize(picture->PictureSize);
                shape.Fill = {};
                continue;
            }
            if (IsStraightLine(*box)) {
                const bool isAcross = cell.Borders[TopSide].Width > 0;
                shape.IsLine = true;
                shape.Outline = cell.Borders[isAcross ? TopSide : LeftSide];
                shape.Fill = {};
                if (isAcross)
                    shape.Bounds.setHeight(0);
                else
                    shape.Bounds.setWidth(0);
                continue;
            }
            shape.TextBox = ++textBoxCount;
            shape.Flow = cell.Flow;
            shape.Insets = InsetsOf(*box);
            starts.U32(FText.size() - FStoryStart);
            descriptions.I32(1).I32(0).U16(0).U32(0).U32(firstShape + index).U32(0);
            breaks.U16(textBoxCount - 1).U16(0).U16(0);
            // Word ends each box's text with a paragraph mark of none, which readers drop: the last paragraph of
            // the text may be empty.
            WriteStory(cell.Content, 0);
            WriteParagraph({}, 0, false);
            const TBoxLook look = BoxLookOf(*box);
            shape.Fill = look.Fill;
            shape.Outline = look.Outline;
        }
        if (textBoxCount > 0) {
            starts.U32(FText.size() - FStoryStart);
            // The guard has a description of none.
            descriptions.Fill(22);
            breaks.U16(textBoxCount).U16(0).U16(0);
            WriteParagraph({}, 0, false);
            const QByteArray ends = starts.U32(FText.size() - FStoryStart).Take();
            AddTable(ofMargins ? TWordTable::HeaderTextBoxTexts : TWordTable::TextBoxTexts, ends + descriptions.Take());
            AddTable(ofMargins ? TWordTable::HeaderTextBoxBreaks : TWordTable::TextBoxBreaks, ends + breaks.Take());
            if (ofMargins)
                EndStory(TWordStory::HeaderTextBoxes, TWordTable::HeaderTextBoxFields);
            else
                EndStory(TWordStory::TextBoxes, TWordTable::TextBoxFields);
        }
        FShapes[ofMargins] = std::move(boxes);
        return textBoxCount > 0;
    }

    void WriteStory(const TStory& story, int depth) {
        const bool placesBoxes = std::exchange(FPlacesBoxes, FPlacesBoxes && depth > 0);
        // The fields of a story, or of a cell, are its own: those of the text around it stay open.
        FindRangeEnds(story, FRangeEnds);
        const std::vector<const TStoryField*> outerFields = std::exchange(FOpenFields, {});
        const auto restoreFields = qScopeGuard([&] { FOpenFields = outerFields; });
        WalkForWord(
            story,
            [&](const TParagraph& paragraph, bool isLast) { WriteParagraph(paragraph, depth, isLast && depth > 0); },
            [&](const TStoryTable& table) {
                if (VisitInLineBox(table, depth))
                    return;
                CloseFields(0, {});
                for (const TStoryRow& row : table.Rows)
                    WriteRow(table, row, depth + 1);
            },
            FPlacesBoxes ? [&](const TStoryTable& box) { VisitBox(box, depth); }
                         : std::function<void(const TStoryTable&)>());
        FPlacesBoxes = placesBoxes;
        // A note, a comment or a box is a story of its own: no bookmark goes on into the next.
        if (depth == 0)
            EndBookmarks();
    }

    void WriteRow(const TStoryTable& table, const TStoryRow& row, int depth) {
        if (row.Cells.size() > MaxDocCells)
            throw EError("A table has more columns than a Word 97-2003 document can hold.");
        for (const TStoryCell& cell : row.Cells)
            WriteStory(cell.Content, depth);
        const QByteArray marks =
            depth == 1 ? Sprm(TSprm::EndsRow, 1) : Sprm(TSprm::EndsInnerCell, 1) + Sprm(TSprm::EndsInnerRow, 1);
        EndParagraph(depth == 1 ? CellEnd : ParagraphEnd, {}, DepthSprms(depth) + marks + RowSprms(table, row));
        FLastRowEnd = FText.size();
    }

    void WriteParagraph(const TParagraph& paragraph, int depth, bool endsCell) {
        for (const TStoryTable* box : std::exchange(FBoxes, {})) {
            // Shapes of the headers are anchored in their story.
            FTextBoxes[FIsInMargins].emplace_back(uint32_t(FText.size() - (FIsInMargins ? FStoryStart : 0)), box);
            AddText(QString(Shape), SprmsOf(paragraph.MarkStyle) + Sprm(TSprm::IsSpecial, 1));
        }
        const std::optional<QString> noteMark = std::exchange(FNoteMark, std::nullopt);
        if (std::exchange(FCommentMark, false))
            AddText(QString(AnnotationReference),
                    SprmsOf(paragraph.Runs.empty() ? paragraph.MarkStyle : paragraph.Runs.front().Style) +
                        Sprm(TSprm::IsSpecial, 1));
        for (const TStoryRun& run : paragraph.Runs) {
            if (&run != &paragraph.Runs.front()) {
                CloseFieldsAfter(*(&run - 1));
                EndComments(*(&run - 1));
            }
            WriteFieldChanges(run.Style);
            // A reference comes before the empty bookmarks there, which the text after it holds.
            StartComments(run.Style);
            MarkBookmarks(run.Style, false);
            // The number that a note starts with is the one that Word counts.
            if (&run == &paragraph.Runs.front() && noteMark && run.Text == *noteMark && !run.Picture)
                AddText(QString(NoteNumber), SprmsOf(run.Style) + Sprm(TSprm::IsSpecial, 1));
            else
                WriteRun(run);
        }
        if (!paragraph.Runs.empty()) {
            CloseFieldsAfter(paragraph.Runs.back());
            EndComments(paragraph.Runs.back());
        }
        StartComments(paragraph.MarkStyle);
        MarkBookmarks(paragraph.MarkStyle, true);
        WriteEmptyFields(paragraph.MarkStyle);
        const TParaStyle& style = paragraph.Style;
        QByteArray sprms = DepthSprms(depth) + ParagraphSprms(style, style.List ? FLists.Number(style.List) + 1 : 0);
        if (FFrame)
            sprms += FrameSprms(*FFrame);
        if (endsCell && depth > 1)
            sprms += Sprm(TSprm::EndsInnerCell, 1);
        EndParagraph(endsCell && depth == 1 ? CellEnd : ParagraphEnd, paragraph.MarkStyle, sprms);
    }

    void EndParagraph(char16_t mark, const TCharStyle& markStyle, QByteArray sprms) {
        FCharacterRunEnded = true;
        AddText(QString(mark), SprmsOf(markStyle));
        FCharacterRunEnded = true;
        if (sprms.size() > MaxSprmsOnPage) {
            const QByteArray reference = Sprm(TSprm::InDataStream, FData.Align(2).Size());
            FData.U16(sprms.size()).Bytes(sprms);
            sprms = reference;
        }
        FParagraphRuns.push_back({Offset(), QByteArray(sizeof(uint16_t), 0) + sprms});
    }

    QByteArray SprmsOf(const TCharStyle& style) {
        // Text of the default style may come first, knowing nothing of the font: the first that knows it counts.
        if (const auto [fallback, isNew] = FFallbacks.try_emplace(style.Font, style.Fallback);
            !isNew && fallback->second == TFontFallback())
            fallback->second = style.Fallback;
        return CharacterSprms(style, FFonts.Number(style.Font));
    }

    void AddText(const QString& text, const QByteArray& sprms) {
        FText += text;
        if (FCharacterRuns.empty() || FCharacterRunEnded || FCharacterRuns.back().Sprms != sprms)
            FCharacterRuns.push_back({0, sprms});
        FCharacterRunEnded = false;
        FCharacterRuns.back().End = Offset();
    }

    void AddFieldMark(char16_t mark, uint8_t detail, const QByteArray& sprms) {
        FFieldPositions.U32(FText.size() - FStoryStart);
        FFieldMarks.U8(mark).U8(detail);
        AddText(QString(mark), sprms + Sprm(TSprm::IsSpecial, 1));
    }

    /// Word's number of a field, by the first word of its instruction; 0 for others.
    static uint8_t FieldType(const QString& instruction) {
        static const std::map<QString, uint8_t> Types = {
            {"REF", 3},       {"STYLEREF", 10},  {"SEQ", 12},        {"TOC", 13},      {"TITLE", 15},
            {"SUBJECT", 16},  {"AUTHOR", 17},    {"KEYWORDS", 18},   {"COMMENTS", 19}, {"CREATEDATE", 21},
            {"SAVEDATE", 22}, {"PRINTDATE", 23}, {"DATE", 31},       {"TIME", 32},     {"PAGEREF", 37},
            {"FORMTEXT", 70}, {"NOTEREF", 72},   {"DOCPROPERTY", 85}};
        const auto type = Types.find(instruction.section(u' ', 0, 0, QString::SectionSkipEmpty).toUpper());
        return type == Types.end() ? 0 : type->second;
    }

    /// Notes where the bookmarks start and end: each starts before the first text that holds it and ends after the
    /// last. `onlyPoints` takes only empty ones, as a paragraph's mark holds them. The positions count over the text
    /// of every story, as the bookmark tables do.
    void MarkBookmarks(const TCharStyle& style, bool onlyPoints) {
        // The text of a run comes after the position at its start; its end is known once it is written.
        for (auto& [mark, range] : FOpenBookmarks)
            range.second = uint32_t(FText.size());
        for (const auto& mark : style.Marks) {
            if (mark->Kind != TTextMark::TKind::Bookmark || (onlyPoints && !mark->IsPoint) ||
                FBookmarkRanges.contains(mark.get()))
                continue;
            const uint32_t here = uint32_t(FText.size());
            FBookmarkRanges[mark.get()] = FBookmarks.size();
            FBookmarks.push_back({mark->Name, here, here});
            if (!mark->IsPoint)
                FOpenBookmarks[mark.get()] = {FBookmarks.size() - 1, here};
        }
        // A paragraph's mark does not end the bookmarks of its text, which may go on in the next paragraph.
        std::erase_if(FOpenBookmarks, [&](const auto& open) {
            if (onlyPoints || std::ranges::count(style.Marks, open.first, &std::shared_ptr<const TTextMark>::get) > 0)
                return false;
            FBookmarks[open.second.first].End = open.second.second;
            return true;
        });
    }

    /// Ends the bookmarks whose text goes on to the end of the story that has been written.
    void EndBookmarks() {
        for (const auto& [mark, open] : std::exchange(FOpenBookmarks, {}))
            FBookmarks[open.first].End = uint32_t(FText.size());
    }

    /// [MS-DOC] SttbfBkmk, PlcfBkf with an FBKF for each, and PlcfBkl: in the order of their starts, those of every
    /// story, which follow one another in the text as the stories do.
    void WriteBookmarks() {
        EndBookmarks();
        if (FBookmarks.empty())
            return;
        std::vector<size_t> byEnd(FBookmarks.size());
        std::iota(byEnd.begin(), byEnd.end(), 0);
        std::ranges::stable_sort(byEnd, {}, [&](size_t index) { return FBookmarks[index].End; });
        std::vector<uint16_t> endIndex(FBookmarks.size());
        for (size_t i = 0; i < byEnd.size(); ++i)
            endIndex[byEnd[i]] = uint16_t(i);
        TByteWriter names;
        names.U16(0xFFFF).U16(uint16_t(FBookmarks.size())).U16(0);
        TByteWriter starts;
        TByteWriter descriptions;
        for (size_t i = 0; i < FBookmarks.size(); ++i) {
            // Word's names are at most 40 characters long.
            const QString name = FBookmarks[i].Name.left(40);
            names.U16(uint16_t(name.size()));
            for (const QChar c : name)
                names.U16(c.unicode());
            starts.U32(FBookmarks[i].Start);
            descriptions.U16(endIndex[i]).U16(0);
        }
        TByteWriter ends;
        for (const size_t index : byEnd)
            ends.U32(FBookmarks[index].End);
        AddTable(TWordTable::BookmarkNames, names.Take());
        const uint32_t guard = uint32_t(FText.size()) + 1;
        AddTable(TWordTable::BookmarkStarts, starts.U32(guard).Take() + descriptions.Take());
        AddTable(TWordTable::BookmarkEnds, ends.U32(guard).Take());
    }

    /// Notes where the comments of the main text that start before a run of `style` start; one on no range has its
    /// reference here, before the text that holds it. Word keeps no comments in other stories.
    void StartComments(const TCharStyle& style) {
        for (const auto& mark : style.Marks) {
            if (mark->Kind != TTextMark::TKind::Comment || !mark->Comment || !FWrittenMarks.insert(mark.get()).second ||
                FStoryStart != 0 || FIsInMargins)
                continue;
            const uint32_t here = uint32_t(FText.size());
            if (!mark->IsPoint) {
                FOpenComments[mark.get()] = FComments.size();
                FComments.push_back({here, here, here, true, mark->Comment.get()});
                continue;
            }
            FComments.push_back({here, here, here, false, mark->Comment.get()});
            AddText(QString(AnnotationReference), SprmsOf(style) + Sprm(TSprm::IsSpecial, 1));
        }
    }

    /// Ends the ranges of the comments that end with `run`, each followed by its reference.
    void EndComments(const TStoryRun& run) {
        for (const auto& mark : run.Style.Marks) {
            const auto open = FOpenComments.find(mark.get());
            if (open == FOpenComments.end())
                continue;
            if (const auto end = FRangeEnds.find(mark.get()); end != FRangeEnds.end() && end->second != &run)
                continue;
            TDocCommentPlace& place = FComments[open->second];
            place.End = place.Reference = uint32_t(FText.size());
            AddText(QString(AnnotationReference), SprmsOf(run.Style) + Sprm(TSprm::IsSpecial, 1));
            FOpenComments.erase(open);
        }
    }

    /// Ends the fields that end with `run`, and those within them.
    void CloseFieldsAfter(const TStoryRun& run) {
        const auto endsHere = [&](const TStoryField* field) {
            const auto end = FRangeEnds.find(field);
            return end == FRangeEnds.end() || end->second == &run;
        };
        if (const auto end = std::ranges::find_if(FOpenFields, endsHere); end != FOpenFields.end())
            CloseFields(size_t(end - FOpenFields.begin()), SprmsOf(run.Style));
    }

    /// Ends the open fields from the `kept` outermost on.
    void CloseFields(size_t kept, const QByteArray& sprms) {
        constexpr uint8_t HasSeparator = 0x80;
        for (; FOpenFields.size() > kept; FOpenFields.pop_back())
            AddFieldMark(FieldEnd, HasSeparator, sprms);
    }

    /// Ends and begins, before a run of `style`, the fields whose result it is, and puts in those that show nothing.
    void WriteFieldChanges(const TCharStyle& style) {
        const QByteArray sprms = SprmsOf(style);
        size_t kept = 0;
        while (kept < FOpenFields.size() && kept < style.Fields.size() && FOpenFields[kept] == style.Fields[kept].get())
            ++kept;
        CloseFields(kept, sprms);
        WriteEmptyFields(style);
        for (size_t i = kept; i < style.Fields.size(); ++i) {
            const QString& instruction = style.Fields[i]->Instruction;
            FOpenFields.push_back(style.Fields[i].get());
            AddFieldMark(FieldBegin, FieldType(instruction), sprms);
            AddText(u' ' + instruction + u' ', sprms);
            AddFieldMark(FieldMiddle, 0, sprms);
        }
    }

    void WriteEmptyFields(const TCharStyle& style) {
        const QByteArray sprms = SprmsOf(style);
        for (const auto& mark : style.Marks) {
            if (mark->Kind != TTextMark::TKind::EmptyField || !FWrittenMarks.insert(mark.get()).second)
                continue;
            AddFieldMark(FieldBegin, FieldType(mark->Name), sprms);
            AddText(u' ' + mark->Name + u' ', sprms);
            AddFieldMark(FieldEnd, 0, sprms);
        }
    }

    void WriteRun(const TStoryRun& run) {
        // Word's numbers for HYPERLINK, PAGE and NUMPAGES, by TPageField.
        constexpr uint8_t FieldTypes[] = {88, 33, 26};
        constexpr uint8_t HasSeparator = 0x80;
        const QByteArray sprms = SprmsOf(run.Style);
        if (const int note = run.Style.Footnote; note > 0 && FStoryStart == 0 && !FIsInMargins && !run.Picture &&
                                                 FFootnotes.contains(note) && FWrittenNotes.insert(note).second) {
            FNoteReferences.emplace_back(uint32_t(FText.size()), note, run.Text);
            return AddText(QString(NoteNumber), sprms + Sprm(TSprm::IsSpecial, 1));
        }
        if (const int note = run.Style.Endnote; note > 0 && FStoryStart == 0 && !FIsInMargins && !run.Picture &&
                                                FEndnotes.contains(note) && FWrittenEndnotes.insert(note).second) {
            FEndnoteReferences.emplace_back(uint32_t(FText.size()), note, run.Text);
            return AddText(QString(NoteNumber), sprms + Sprm(TSprm::IsSpecial, 1));
        }
        const QString instruction = TFieldEffect::Instruction(run.Style);
        if (!instruction.isEmpty()) {
            AddFieldMark(FieldBegin, FieldTypes[int(run.Style.Field)], sprms);
            AddText(u' ' + instruction + u' ', sprms);
            AddFieldMark(FieldMiddle, 0, sprms);
        }
        if (run.Picture && WriteObject(run, sprms)) {
        } else if (run.Picture) {
            AddText(QString(Picture),
                    sprms + Sprm(TSprm::PictureOffset, FData.Align(4).Size()) + Sprm(TSprm::IsSpecial, 1));
            FData.Bytes(WriteInlinePicture(*run.Picture->ForWriting(true), run.PictureSize));
        } else {
            AddText(WordText(run.Text), sprms);
        }
        if (!instruction.isEmpty())
            AddFieldMark(FieldEnd, HasSeparator, sprms);
    }

    /// An embedded object that the document can keep: an EMBED field whose separator names its storage in the object
    /// pool, with the picture that shows it in its result, kept the way of other pictures. The storage holds the
    /// object's own and its class stream, and a Windows metafile picture beside them too, with the header that gives
    /// its size, for the programs that look for it there. False for an object that cannot be kept so.
    bool WriteObject(const TStoryRun& run, const QByteArray& sprms) {
        constexpr uint8_t EmbedField = 58;
        constexpr uint8_t HasSeparator = 0x80;
        constexpr int PictureHeaderSize = 68;
        constexpr int FullScale = 1000;
        constexpr uint16_t Anisotropic = 8;
        constexpr double HundredthsOfMillimetrePerTwip = 2540.0 / TwipsPerInch;
        if (!run.Picture->Object())
            return false;
        const std::optional<TObjectStorage> object = ObjectStorageOf(*run.Picture->Object());
        if (!object)
            return false;
        const bool isMetafile = run.Picture->Kind() == TPictureKind::Wmf;
        const uint32_t number = 1000 + uint32_t(FObjectPool.Storages.size());
        TCompoundStorage storage;
        ReadOptionalPart([&] {
            const TCompoundFile file(AsBytes(object->Storage));
            storage = TCompoundStorage::CopyOf(file, file.Root());
        });
        storage.Name = u'_' + QString::number(number);
        const auto has = [&](const QString& name) {
            return std::ranges::count(storage.Streams, name, &TCompoundStorage::TStream::Name) > 0;
        };
        if (!has(QStringLiteral("\u0001CompObj")))
            storage.AddStream(QStringLiteral("\u0001CompObj"), ClassStream(object->ClassName));
        if (!has(QStringLiteral("\u0003ObjInfo")))
            storage.AddStream(QStringLiteral("\u0003ObjInfo"), QByteArray("\0\0\3\0\4\0", 6));
        const QSize size = run.PictureSize;
        if (isMetafile) {
            TByteWriter header;
            header.U32(PictureHeaderSize).U16(PictureHeaderSize).Fill(14).I32(size.width()).I32(size.height());
            header.Fill(16).I32(FullScale).I32(FullScale).Fill(PictureHeaderSize - 52);
            storage.AddStream(QStringLiteral("\u0003PIC"), header.Take());
            TByteWriter metafile;
            metafile.U16(Anisotropic)
                .U16(uint16_t(std::min(size.width() * HundredthsOfMillimetrePerTwip, 32767.0)))
                .U16(uint16_t(std::min(size.height() * HundredthsOfMillimetrePerTwip, 32767.0)))
                .U16(0)
                .Bytes(run.Picture->BareData());
            storage.AddStream(QStringLiteral("\u0003META"), metafile.Take());
        }
        FObjectPool.Storages.push_back(std::move(storage));
        AddFieldMark(FieldBegin, EmbedField, sprms);
        AddText(QStringLiteral(" EMBED ") + object->ClassName + u' ', sprms);
        // The field's separator names the storage, and the picture in its result shows the object.
        AddFieldMark(FieldMiddle, 0,
                     sprms + Sprm(TSprm::PictureOffset, number) + Sprm(TSprm::IsObject, 1) +
                         Sprm(TSprm::IsObjectPicture, 1));
        AddText(QString(Picture),
                sprms + Sprm(TSprm::PictureOffset, FData.Align(4).Size()) + Sprm(TSprm::IsSpecial, 1));
        FData.Bytes(WriteInlinePicture(*run.Picture->ForWriting(true), size));
        AddFieldMark(FieldEnd, HasSeparator, sprms);
        return true;
    }

    /// The class stream of an object whose storage has none: the class's name, which is also the name shown.
    static QByteArray ClassStream(const QString& className) {
        constexpr uint32_t StreamVersion = 0xFFFE0001;
        constexpr uint32_t WrittenBy = 0x00000A03;
        constexpr uint32_t UnicodeMarker = 0x71B239F4;
        const QByteArray name = className.toLatin1();
        TByteWriter out;
        out.U32(StreamVersion).U32(WrittenBy).U32(0xFFFFFFFF).Fill(16);
        out.U32(name.size() + 1).Bytes(name).U8(0);
        out.U32(0);
        out.U32(name.size() + 1).Bytes(name).U8(0);
        out.U32(UnicodeMarker).U32(0).U32(0).U32(0);
        return out.Take();
    }

    TFIB FFib;
    TCompoundStorage FObjectPool;
    std::vector<const TStoryField*> FOpenFields; ///< The outermost first.
    TRangeEnds FRangeEnds;
    std::set<const TTextMark*> FWrittenMarks; ///< The fields that show nothing and the comments, each written once.
    std::vector<TDocCommentPlace> FComments;  ///< Of the main text.
    std::map<const TTextMark*, size_t> FOpenComments; ///< Whose range goes on, by their place in FComments.
    bool FCommentMark = false; ///< The paragraph that is written next is a comment's first, which starts with the mark.
    struct TBookmark {
        QString Name;
        uint32_t Start = 0;
        uint32_t End = 0;
    };
    std::vector<TBookmark> FBookmarks; ///< Of every story, in the order of their starts.
    std::map<const TTextMark*, size_t> FBookmarkRanges;
    /// Those whose text goes on: each one's place in FBookmarks, and where its text written so far ends.
    std::map<const TTextMark*, std::pair<size_t, uint32_t>> FOpenBookmarks;
    QString FText;
    qsizetype FStoryStart = 0;
    std::vector<TSprmRun> FCharacterRuns;
    /// A paragraph mark is a run of its own: other readers drop the formatting of a paragraph before a table
    /// when its mark shares a run with its text.
    bool FCharacterRunEnded = false;
    std::vector<TSprmRun> FParagraphRuns;
    /// Where each section starts in the main text, and whether it starts on a new page.
    std::vector<std::pair<uint32_t, bool>> FSectionStarts;
    TByteWriter FTables;
    TByteWriter FData;
    TByteWriter FFieldPositions;
    TByteWriter FFieldMarks;
    TCatalog<QString> FFonts;
    std::map<QString, TFontFallback> FFallbacks;               ///< The first that a font is met with.
    const std::map<QString, TFontFacts>* FFontTable = nullptr; ///< The document's.
    TCatalog<std::shared_ptr<const TStoryList>> FLists;
    TStory FBody;                     ///< Which holds the text boxes until their text is written.
    std::map<int, TStory> FFootnotes; ///< By their numbers, until their text is written.
    std::set<int> FWrittenNotes;
    /// Where the main text refers to each footnote, its number, and the text of the reference.
    std::vector<std::tuple<uint32_t, int, QString>> FNoteReferences;
    std::map<int, TStory> FEndnotes; ///< Likewise.
    std::set<int> FWrittenEndnotes;
    std::vector<std::tuple<uint32_t, int, QString>> FEndnoteReferences;
    std::optional<QString> FNoteMark; ///< The reference of the note that is being written, until its first paragraph.
    bool FPlacesBoxes = false;        ///< While the main text is written, where text boxes float.
    std::vector<const TStoryTable*> FBoxes; ///< Anchored in the next paragraph.
    const TStoryTable* FFrame = nullptr;    ///< Of the paragraphs that are being written.
    std::deque<TStoryTable> FMadeBoxes;     ///< Those that stand for boxes that the format has no form for.
    bool FIsInMargins = false;              ///< While the headers and footers are written.
    /// Each shape of the main text, then of the headers and footers, and the position of its anchor there.
    std::array<std::vector<std::pair<uint32_t, const TStoryTable*>>, 2> FTextBoxes;
    /// Of the main text, then of the headers and footers, whose drawings are written after the text.
    std::array<std::vector<TDocTextBox>, 2> FShapes;
    qsizetype FLastRowEnd = -1; ///< Where the last row of a table ended, which a table just after would continue.
};

} // namespace

QByteArray WriteDoc(const TDocumentModel& model) {
    return TDocWriter().Write(model);
}
