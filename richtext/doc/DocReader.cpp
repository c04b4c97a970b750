#include "richtext/doc/DocReader.h"

#include "base/CompoundFile.h"
#include "base/Limits.h"
#include "richtext/doc/DocComments.h"
#include "richtext/doc/DocFormatting.h"
#include "richtext/doc/DocPictures.h"
#include "richtext/doc/UserProperties.h"
#include "richtext/model/FieldStack.h"
#include "richtext/model/ObjectStorage.h"
#include "richtext/model/Picture.h"

#include <QScopeGuard>
#include <set>

using namespace WordCharacter;

namespace {

constexpr int SectionEntrySize = 12;

/// What a control character of the text is shown as; 0 for nothing.
char16_t ShownControl(char16_t c) {
    constexpr std::pair<char16_t, char16_t> Shown[] = {
        {u'\t', u'\t'},       {LineEnd, LineBreak},         {ColumnEnd, ColumnBreak},
        {PageEnd, PageBreak}, {FixedHyphen, NoBreakHyphen}, {OptionalHyphen, SoftHyphen}};
    const auto found = std::ranges::find(Shown, c, &std::pair<char16_t, char16_t>::first);
    return found == std::end(Shown) ? 0 : found->second;
}

/// A story that is being read.
struct TOpenStory {
    bool IsMargin = false; ///< A header or a footer.
    QString NoteNumber;
    TStoryBuilder Builder;
    TFieldStack Fields;
    TMarkList EmptyFields; ///< Fields that show nothing, which the next text holds.
    /// Empty bookmarks that stand where nothing is shown, such as before a field's instruction, which the next text
    /// holds.
    TMarkList PointsBefore;
    TParagraph Paragraph;
    TStory Boxes;                ///< The text boxes that are anchored in the open paragraph.
    TStory BoxesBefore;          ///< Those that stand in line at its start, which come before it.
    bool DropsLineBreak = false; ///< A line break would end the line that such a box has taken.
    /// The storage of the object that the next picture shows, as the separator of its EMBED field names it.
    std::optional<uint32_t> ObjectNumber;
};

/// Reads a control character that means the same in every version.
void ReadControl(char16_t c, const TCharStyle& style, TOpenStory& story) {
    if (c == FieldBegin)
        story.Fields.Begin({true});
    else if (c == FieldMiddle)
        story.Fields.Separate();
    else if (c == FieldEnd) {
        if (std::shared_ptr<const TTextMark> empty = story.Fields.End(story.Paragraph, style))
            story.EmptyFields.push_back(std::move(empty));
    } else if (!story.Fields.IsInInstruction())
        story.Paragraph.AddText(QString(ShownControl(c)), style);
}

void ReadText(QStringView text, const TCharStyle& style, TOpenStory& story) {
    if (story.Fields.IsInInstruction())
        story.Fields.AddInstruction(text);
    else
        story.Paragraph.AddText(text, style);
}

/// The text of a document from before Word 97, with the cells of a row on one line.
TStory ReadUnformatted(QString text) {
    text.replace(QString(2, CellEnd), QChar(ParagraphEnd)).replace(CellEnd, u'\t');
    TOpenStory story;
    for (const QStringView line : QStringView(text).split(ParagraphEnd)) {
        for (const QChar& c : line)
            c < u' ' ? ReadControl(c.unicode(), {}, story) : ReadText({&c, 1}, {}, story);
        story.Builder.Add(std::exchange(story.Paragraph, {}), 0);
    }
    return story.Builder.Finish();
}

class TDocReader {
public:
    TDocReader(const TDocFile& file, const TWordText& text)
        : FFile(file), FText(text), FCharacters(text.Characters()), FFormatting(file), FDrawings(file),
          FCharacterPages(file, TWordTable::CharacterPages), FParagraphPages(file, TWordTable::ParagraphPages) {}

    TDocumentModel Read() {
        TDocumentModel model;
        model.Page.Margins = WordDefaultMargins;
        ReadOptionalPart([&] { ReadSections(model.Page); });
        FTextWidth = model.Page.TextWidth();
        FLeftMargin = model.Page.Margins.left();
        // The bookmarks count over the text of every story, the notes' too.
        std::vector<TDocComment> comments;
        ReadOptionalPart([&] { comments = ReadDocComments(FFile); });
        AddCommentRanges(comments);
        ReadOptionalPart([&] { ReadBookmarks(); });
        IndexBookmarks();
        TStory footnotes = ReadNotes(TWordTable::FootnoteReferences, TWordTable::FootnoteTexts, TWordStory::Footnotes,
                                     TNumberFormat::Decimal);
        model.EndnoteNumbers = ReadEndnoteNumbers();
        TStory endnotes = ReadNotes(TWordTable::EndnoteReferences, TWordTable::EndnoteTexts, TWordStory::Endnotes,
                                    model.EndnoteNumbers.value_or(TNumberFormat::LowerRoman));
        ReadCommentTexts(comments);
        model.Body = ReadStory(0, FText.StoryEnd(TWordStory::Main), {});
        PlaceFrames(model.Body, false, FTextWidth, FLeftMargin);
        FindRowRevisions(model.Body);
        model.AppendNotes(std::move(endnotes), std::move(footnotes));
        ReadMargins(model.Page);
        ReadOptionalPart([&] { ReadBackground(model.Page); });
        model.Properties = FFile.Properties;
        model.Fonts = FFormatting.FontFacts();
        ReadOptionalPart([&] { model.CustomProperties = ReadUserProperties(AsBytes(FFile.DocumentSummaryStream)); });
        ReadOptionalPart([&] { model.Authors = ReadAuthors(FFile.Table(TWordTable::RevisionAuthors)); });
        return model;
    }

    /// [MS-DOC] SttbfBkmk, PlcfBkf and PlcfBkl: each bookmark's name, its start with the index of its end, and the
    /// ends.
    void ReadBookmarks() {
        // Word holds no more.
        constexpr size_t MostBookmarks = 16379;
        const std::vector<QString> names = ReadAuthors(FFile.Table(TWordTable::BookmarkNames));
        const TPlex starts(FFile.Table(TWordTable::BookmarkStarts), 4);
        const TPlex ends(FFile.Table(TWordTable::BookmarkEnds), 0);
        for (size_t i = 0; i < starts.Count() && i < names.size() && FBookmarks.size() < MostBookmarks; ++i) {
            const uint16_t end = starts.Entry(i).U16();
            if (end >= ends.Count() || names[i].isEmpty())
                continue;
            const uint32_t from = starts.Position(i);
            const uint32_t to = std::max(from, ends.Position(end));
            FBookmarks.push_back({std::make_shared<const TTextMark>(
                                      TTextMark{TTextMark::TKind::Bookmark, names[i], from == to, nullptr, {}}),
                                  from, to});
        }
    }

    /// A comment marks its range as a bookmark does. One that marks none stands before the text after its reference,
    /// which is where it was made; the replies to a comment have their references after its reference.
    /// Comments belong to the main text alone: a range that reached into a comment's own text would hold the comment
    /// in itself.
    void AddCommentRanges(const std::vector<TDocComment>& comments) {
        const uint32_t mainEnd = FText.StoryEnd(TWordStory::Main);
        for (const TDocComment& comment : comments) {
            if (comment.Reference >= mainEnd)
                continue;
            uint32_t after = comment.Reference + 1;
            while (after < uint32_t(FCharacters.size()) && FCharacters[after] == AnnotationReference)
                ++after;
            const bool hasRange =
                comment.Range && comment.Range->second > comment.Range->first && comment.Range->second <= mainEnd;
            const auto [from, to] = hasRange ? *comment.Range : std::pair(after, after);
            FBookmarks.push_back({std::make_shared<const TTextMark>(
                                      TTextMark{TTextMark::TKind::Comment, {}, from == to, comment.Comment, {}}),
                                  from, to});
        }
    }

    /// [MS-DOC] PlcfandTxt: each comment's text, which starts with the mark of its reference.
    void ReadCommentTexts(const std::vector<TDocComment>& comments) {
        const TPlex texts(FFile.Table(TWordTable::AnnotationTexts), 0);
        for (size_t i = 0; i < comments.size(); ++i)
            ReadOptionalPart(
                [&] { comments[i].Comment->Content = ReadPart(texts, i, TWordStory::Annotations, {}, 0); });
    }

    /// Orders the bookmarks and the ranges of the comments by their starts, and notes their edges.
    void IndexBookmarks() {
        std::ranges::stable_sort(FBookmarks, {}, &TBookmark::Start);
        for (const TBookmark& bookmark : FBookmarks) {
            FBookmarkEdges.push_back(bookmark.Start);
            FBookmarkEdges.push_back(bookmark.End);
        }
        std::ranges::sort(FBookmarkEdges);
        FBookmarkEdges.erase(std::ranges::unique(FBookmarkEdges).begin(), FBookmarkEdges.end());
    }

    /// The first place after `position` and before `end` where a bookmark starts or ends; else `end`.
    uint32_t NextBookmarkEdge(uint32_t position, uint32_t end) const {
        const auto edge = std::ranges::upper_bound(FBookmarkEdges, position);
        return edge != FBookmarkEdges.end() && *edge < end ? *edge : end;
    }

    /// Adds the bookmarks that hold the text at `position`, and the empty ones that stand there. The stories are read
    /// one after another, each from its start on, so the bookmarks that have started are kept from one call to the
    /// next until the text goes back.
    void AddBookmarks(uint32_t position, TMarkList& marks) {
        if (position < FBookmarkPosition) {
            FStartedBookmarks = 0;
            FOpenBookmarks.clear();
        }
        FBookmarkPosition = position;
        for (; FStartedBookmarks < FBookmarks.size() && FBookmarks[FStartedBookmarks].Start <= position;
             ++FStartedBookmarks)
            FOpenBookmarks.push_back(&FBookmarks[FStartedBookmarks]);
        std::erase_if(FOpenBookmarks, [&](const TBookmark* bookmark) {
            return bookmark->End <= position && !(bookmark->Start == position && bookmark->End == position);
        });
        for (const TBookmark* bookmark : FOpenBookmarks)
            if (marks.size() < size_t(Limits::MaxNesting))
                marks.push_back(bookmark->Mark);
    }

    /// [MS-DOC] SttbfRMark: a table of strings of UTF-16 characters, each after its length.
    static std::vector<QString> ReadAuthors(TBytes table) {
        std::vector<QString> authors;
        if (table.size() < 6)
            return authors;
        TByteReader in(table);
        if (in.U16() != 0xFFFF)
            return authors;
        const uint16_t count = in.U16();
        in.U16();
        for (uint16_t i = 0; i < count && in.Remaining() >= 2; ++i) {
            const uint16_t length = in.U16();
            if (in.Remaining() < size_t(length) * 2)
                break;
            authors.push_back(in.Utf16(length));
        }
        return authors;
    }

private:
    /// The first section gives the whole document its page.
    void ReadSections(TPageSetup& page) {
        const TPlex sections(FFile.Table(TWordTable::Sections), SectionEntrySize);
        for (size_t i = 0; i < sections.Count(); ++i) {
            TBytes sprms;
            if (const uint32_t offset = sections.Entry(i).At(2).U32(); offset != UINT32_MAX) {
                TByteReader in = TByteReader(AsBytes(FFile.MainStream)).At(offset);
                sprms = in.Bytes(in.U16());
            }
            TPageSetup later;
            TSectionStart& start = FSectionStarts[sections.Position(i)];
            start.StartsPage =
                ApplySectionSprms(sprms, i == 0 ? page : later, FFormatting.Paragraph({}, {}).RunStyle.HalfPoints);
            start.Index = i;
            start.HasTitlePage = (i == 0 ? page : later).HasTitlePage;
            start.Columns = (i == 0 ? page : later).Columns;
            start.StartsOn = (i == 0 ? page : later).StartsOn;
            start.Flow = (i == 0 ? page : later).Flow;
            start.FirstPageNumber = (i == 0 ? page : later).FirstPageNumber;
            start.PageNumbers = (i == 0 ? page : later).PageNumbers;
            start.Paper = i == 0 ? page : later;
            const TSectionSetup& setup = i == 0 ? page : later;
            start.PageBorders = setup.PageBorders;
            start.PageBorderSpaces = setup.PageBorderSpaces;
            start.PageBordersFromEdge = setup.PageBordersFromEdge;
            start.PageBorderPages = setup.PageBorderPages;
        }
    }

    /// Dop97's nfcEdnRef, where it is one of the first five kinds of the lists' numbers and not Word's own lower-case
    /// Roman numerals.
    std::optional<TNumberFormat> ReadEndnoteNumbers() const {
        constexpr size_t EndnoteNumbersStart = 494;
        TByteReader properties(FFile.Table(TWordTable::Properties));
        if (properties.Size() < EndnoteNumbersStart + 2)
            return std::nullopt;
        const int value = properties.At(EndnoteNumbersStart).U16();
        if (value > int(TNumberFormat::LowerLetter) || value == int(TNumberFormat::LowerRoman))
            return std::nullopt;
        return TNumberFormat(value);
    }

    /// The pages show the fill of the background shape where Dop2003's fDispBkSpSaved says so.
    void ReadBackground(TPageSetup& page) const {
        constexpr size_t BackgroundFlags = 598;
        constexpr uint8_t ShowsBackground = 0x80;
        TByteReader properties(FFile.Table(TWordTable::Properties));
        if (properties.Size() > BackgroundFlags && properties.At(BackgroundFlags).U8() & ShowsBackground)
            page.Background = ReadDocBackground(FFile);
    }

    /// [MS-DOC] Plcfhdd: the separators of the notes come first, and then six stories for each section, in
    /// this order. A section whose story is empty has the one of the section before.
    void ReadMargins(TPageSetup& page) {
        // fFacingPages, the first bit of the document's properties.
        TByteReader properties(FFile.Table(TWordTable::Properties));
        page.HasEvenPages = properties.Size() >= 2 && (properties.U16() & 1) != 0;
        // fRMView: the marks of tracked changes are shown.
        constexpr size_t RevisionFlags = 7;
        constexpr uint8_t ShowsRevisions = 0x08;
        page.ShowsRevisions =
            properties.Size() <= RevisionFlags || (properties.At(RevisionFlags).U8() & ShowsRevisions) != 0;
        // [MS-DOC] Copts, whose flags follow those of Copts80 from Word 2000 on: fDontUseHTMLParagraphAutoSpacing.
        constexpr size_t SpacingFlags = 512;
        constexpr uint8_t AddsSpaces = 0x04;
        page.AddsParagraphSpaces =
            properties.Size() > SpacingFlags && (properties.At(SpacingFlags).U8() & AddsSpaces) != 0;
        // fSuppressSpbfAfterPageBreak of Copts60, which Copts80 starts with: in Dop2000 and later at byte 508, in
        // Dop95 at 84, in DopBase at 8.
        // fExpShRtn of the same: lines of justified paragraphs that end in a line break are spread too; and
        // fDntULTrlSpc: spaces past the end of a line are not underlined.
        constexpr size_t OptionPlaces[] = {508, 84, 8};
        constexpr uint16_t DropsSpace = 0x0004;
        constexpr uint16_t SpreadsBrokenLines = 0x2000;
        constexpr uint16_t KeepsTrailingSpacesBare = 0x4000;
        page.SpreadsBrokenLines = false;
        page.UnderlinesTrailingSpaces = true;
        for (const size_t place : OptionPlaces)
            if (properties.Size() >= place + 2) {
                const uint16_t options = properties.At(place).U16();
                page.DropsSpaceAfterBreak = (options & DropsSpace) != 0;
                page.SpreadsBrokenLines = (options & SpreadsBrokenLines) != 0;
                page.UnderlinesTrailingSpaces = (options & KeepsTrailingSpacesBare) == 0;
                break;
            }
        // dxaTab, the distance between the default tab stops.
        constexpr size_t TabWidthOffset = 10;
        if (properties.Size() >= TabWidthOffset + 2)
            page.TabWidth = properties.At(TabWidthOffset).U16();
        static constexpr TStory TSectionSetup::*Kinds[] = {&TSectionSetup::EvenHeader,  &TSectionSetup::Header,
                                                           &TSectionSetup::EvenFooter,  &TSectionSetup::Footer,
                                                           &TSectionSetup::FirstHeader, &TSectionSetup::FirstFooter};
        constexpr size_t SeparatorCount = 6;
        const TPlex parts(FFile.Table(TWordTable::Headers), 0);
        TSectionSetup margins;
        for (const auto& [position, start] : FSectionStarts) {
            margins.HasTitlePage = start.HasTitlePage;
            margins.Columns = start.Columns;
            margins.StartsOn = start.StartsOn;
            margins.Flow = start.Flow;
            margins.FirstPageNumber = start.FirstPageNumber;
            margins.PageNumbers = start.PageNumbers;
            static_cast<TPaper&>(margins) = start.Paper;
            margins.PageBorders = start.PageBorders;
            margins.PageBorderSpaces = start.PageBorderSpaces;
            margins.PageBordersFromEdge = start.PageBordersFromEdge;
            margins.PageBorderPages = start.PageBorderPages;
            for (size_t kind = 0; kind < std::size(Kinds); ++kind) {
                const size_t index = SeparatorCount + start.Index * std::size(Kinds) + kind;
                if (index < parts.Count() && parts.Position(index + 1) > parts.Position(index)) {
                    margins.*Kinds[kind] = ReadPart(parts, index, TWordStory::Headers, {.IsMargin = true}, 1);
                    PlaceFrames(margins.*Kinds[kind], true, FTextWidth, FLeftMargin);
                }
            }
            if (start.Index == 0)
                static_cast<TSectionSetup&>(page) = margins;
            else if (start.IsMarked)
                page.LaterSections.push_back(margins);
        }
    }

    TStory ReadNotes(TWordTable referenceTable, TWordTable textTable, TWordStory kind, TNumberFormat format) {
        const TPlex references(FFile.Table(referenceTable), 2);
        TStory notes;
        for (size_t i = 0, count = 0; i < references.Count(); ++i) {
            const bool isNumbered = references.Entry(i).U16() != 0;
            const QString& number = FNoteNumbers[references.Position(i)] =
                isNumbered ? FormatNumber(int(++count), format) : QString();
            TStory note = ReadPart(TPlex(FFile.Table(textTable), 0), i, kind, {.NoteNumber = number}, 0);
            if (kind == TWordStory::Footnotes) {
                FFootnotes[references.Position(i)] = int(i) + 1;
                MarkFootnote(note, int(i) + 1);
            } else {
                FEndnotes[references.Position(i)] = int(i) + 1;
                MarkEndnote(note, int(i) + 1);
            }
            AppendStory(notes, std::move(note));
        }
        return notes;
    }

    /// One of the parts into which `parts` divides a story, without its `guards` last characters.
    TStory ReadPart(const TPlex& parts, size_t index, TWordStory kind, TOpenStory story, uint32_t guards) {
        if (index >= parts.Count())
            return {};
        const uint64_t start = uint64_t(FText.StoryStart(kind)) + parts.Position(index);
        const uint64_t end = uint64_t(FText.StoryStart(kind)) + parts.Position(index + 1);
        // In a sound file no text is read twice.
        if (start + guards >= end || end > FText.StoryEnd(kind) ||
            (FPartsLength += end - start) > uint64_t(FCharacters.size()))
            return {};
        const bool hasGuard = guards > 0 && FCharacters[qsizetype(end) - 2] < u' ';
        return ReadStory(uint32_t(start), uint32_t(end) - hasGuard, std::move(story));
    }

    TStory ReadStory(uint32_t start, uint32_t end, TOpenStory story) {
        std::vector<std::pair<size_t, TSectionStart*>> sections;
        while (start < end) {
            if (const auto section = FSectionStarts.find(start); section != FSectionStarts.end())
                sections.emplace_back(story.Builder.Story().size(), &section->second);
            uint32_t mark = start;
            while (mark + 1 < end && !EndsParagraph(mark))
                ++mark;
            ReadParagraph(start, mark, story);
            start = mark + 1;
        }
        for (const auto& [index, section] : sections)
            section->IsMarked |= MarkSectionStart(story.Builder.Story(), index, section->StartsPage);
        return story.Builder.Finish();
    }

    bool EndsParagraph(uint32_t position) const {
        const QChar c = FCharacters[position];
        return c == ParagraphEnd || c == CellEnd || (c == PageEnd && FSectionStarts.contains(position + 1));
    }

    const TWordText::TPiece& PieceAt(uint32_t position) const {
        return std::ranges::upper_bound(FText.Pieces(), position, {}, &TWordText::TPiece::Position)[-1];
    }

    static uint32_t OffsetOf(const TWordText::TPiece& piece, uint32_t position) {
        return piece.Offset + (position - piece.Position) * (piece.IsWide ? 2 : 1);
    }

    /// The formatting at a position, and where it ends.
    std::pair<TDocCharacter, uint32_t> RunAt(uint32_t position, const TCharStyle& base) const {
        const TWordText::TPiece& piece = PieceAt(position);
        const uint32_t offset = OffsetOf(piece, position);
        const TFormattingPages::TRange range = FCharacterPages.At(offset);
        const uint32_t length =
            std::clamp((range.End - offset) / (piece.IsWide ? 2 : 1), 1u, piece.Position + piece.Length - position);
        return {FFormatting.Character(base, range.Sprms, AsBytes(piece.Modifiers)), position + length};
    }

    void ReadParagraph(uint32_t start, uint32_t mark, TOpenStory& story) {
        const TWordText::TPiece& piece = PieceAt(mark);
        const TDocParagraph format =
            FFormatting.Paragraph(FParagraphPages.At(OffsetOf(piece, mark)).Sprms, AsBytes(piece.Modifiers));
        const uint32_t textEnd = EndsParagraph(mark) ? mark : mark + 1;
        while (start < textEnd) {
            const auto [character, runEnd] = RunAt(start, format.RunStyle);
            ReadRun(start, std::min(runEnd, textEnd), character, story);
            start = runEnd;
        }
        if (format.EndsRow)
            return story.Builder.EndRow(format.Row, format.TableDepth);
        const bool endsCell = format.TableDepth > 0 && (FCharacters[mark] == CellEnd || format.EndsInnerCell);
        TCharStyle markStyle = RunAt(mark, format.RunStyle).first.Style;
        // Empty bookmarks after the last text stand at the paragraph's end.
        TMarkList atMark = std::exchange(story.PointsBefore, {});
        AddBookmarks(mark, atMark);
        std::ranges::copy_if(atMark, std::back_inserter(markStyle.Marks),
                             [](const auto& bookmark) { return bookmark->IsPoint; });
        const bool isMarkHidden = markStyle.Hidden || (story.Fields.IsInInstruction() && story.Paragraph.Runs.empty());
        // A text box that floats stands before its anchor, whose text flows beside it.
        TStory boxes = std::exchange(story.Boxes, {});
        const auto isPlaced = [](const TStoryBlock& block) {
            return block.Table() && block.Table()->Float != TFloat::None;
        };
        for (TStoryBlock& block : std::exchange(story.BoxesBefore, {}))
            story.Builder.Add(std::move(block), format.TableDepth);
        story.DropsLineBreak = false;
        for (TStoryBlock& block : boxes)
            if (isPlaced(block))
                story.Builder.Add(std::move(block), format.TableDepth);
        if (endsCell || !isMarkHidden || !story.Paragraph.Runs.empty()) {
            // Fields that show nothing after the last text stand at the paragraph's end, as empty bookmarks do: the
            // last paragraph of a story has no text after it to hold them.
            for (std::shared_ptr<const TTextMark>& field : std::exchange(story.EmptyFields, {}))
                if (std::ranges::count(markStyle.Marks, field) == 0)
                    markStyle.Marks.push_back(std::move(field));
            TParaStyle style = format.Style;
            style.ApplyUnits(markStyle.HalfPoints * (TwipsPerPoint / 2.0));
            // The look of the paragraph's style sizes a paragraph of spaces only, as in a Word package.
            story.Builder.Add(
                TParagraph{std::move(style), markStyle, std::exchange(story.Paragraph.Runs, {}), format.RunStyle},
                format.TableDepth);
        }
        for (TStoryBlock& block : boxes)
            if (!isPlaced(block))
                story.Builder.Add(std::move(block), format.TableDepth);
        if (endsCell)
            story.Builder.EndCell(format.TableDepth);
    }

    /// Bookmarks start and end within the runs of one look.
    void ReadRun(uint32_t position, uint32_t end, const TDocCharacter& character, TOpenStory& story) {
        while (position < end) {
            const uint32_t edge = NextBookmarkEdge(position, end);
            ReadRunPiece(position, edge, character, story);
            position = edge;
        }
    }

    void ReadRunPiece(uint32_t position, uint32_t end, const TDocCharacter& character, TOpenStory& story) {
        while (position < end) {
            TCharStyle style = character.Style;
            story.Fields.ApplyTo(style);
            const size_t runs = story.Paragraph.Runs.size();
            const auto takeFields = qScopeGuard([&] {
                if (story.Paragraph.Runs.size() != runs) {
                    story.EmptyFields.clear();
                    story.PointsBefore.clear();
                    return;
                }
                for (const auto& mark : style.Marks)
                    if (mark->Kind == TTextMark::TKind::Bookmark && mark->IsPoint &&
                        std::ranges::count(story.PointsBefore, mark) == 0)
                        story.PointsBefore.push_back(mark);
            });
            style.Marks = story.EmptyFields;
            for (const auto& mark : story.PointsBefore)
                if (std::ranges::count(style.Marks, mark) == 0)
                    style.Marks.push_back(mark);
            AddBookmarks(position, style.Marks);
            uint32_t textEnd = position;
            while (textEnd < end && FCharacters[textEnd] >= u' ')
                ++textEnd;
            if (textEnd == position) {
                ReadSpecial(position++, character, style, story);
            } else if (character.IsSpecial && !character.Symbol.isNull()) {
                style.Font = character.SymbolFont;
                ReadText(QString(textEnd - position, character.Symbol), style, story);
                position = textEnd;
            } else {
                ReadText(QStringView(FCharacters).sliced(position, textEnd - position), style, story);
                position = textEnd;
            }
        }
    }

    /// The picture of the object whose storage has `number`, which keeps the object where the pool holds it. The
    /// EMBED field around it names the object's class, or the storage's class stream where the field does not.
    void AddObjectPicture(const TDocShape& shape, uint32_t number, const TCharStyle& style, TOpenStory& story) {
        const auto preview = FFile.ObjectPreviews.find(number);
        const QStringList instruction = story.Fields.ResultInstruction().split(u' ', Qt::SkipEmptyParts);
        const bool isEmbedded = !instruction.empty() && instruction[0].compare(u"EMBED", Qt::CaseInsensitive) == 0;
        const QString className = isEmbedded && instruction.size() >= 2
                                      ? instruction[1]
                                      : (preview != FFile.ObjectPreviews.end() ? preview->second.ClassName : QString());
        if (isEmbedded && !className.isEmpty() && shape.Picture && preview != FFile.ObjectPreviews.end() &&
            !preview->second.Storage.isEmpty()) {
            story.Paragraph.AddPicture(
                TStoryPicture::WithObject(*shape.Picture,
                                          EmbeddedObjectOf({className, preview->second.Storage}, shape.Picture.get(),
                                                           shape.Size, ++FObjectCount)),
                shape.Size, style);
        } else {
            story.Paragraph.AddPicture(shape.Picture, shape.Size, style);
        }
    }

    void ReadSpecial(uint32_t position, const TDocCharacter& character, const TCharStyle& style, TOpenStory& story) {
        const char16_t c = FCharacters[position].unicode();
        // The comment's mark is its range's, which its reference follows. The empty ranges that stand before the
        // reference, which shows nothing, stand before the text after it.
        if (c == AnnotationReference) {
            for (const auto& mark : style.Marks)
                if (mark->IsPoint && std::ranges::find(story.EmptyFields, mark) == story.EmptyFields.end())
                    story.EmptyFields.push_back(mark);
            return;
        }
        if (c == FieldEnd)
            story.ObjectNumber.reset();
        if (c == Picture && character.IsFormData && character.DataOffset) {
            ReadOptionalPart([&] { ReadFormField(*character.DataOffset, character.Style, story); });
        } else if (story.Fields.IsInInstruction() || style.Hidden) {
            if (c == FieldMiddle)
                story.ObjectNumber = character.IsObject ? character.DataOffset : std::nullopt;
            ReadControl(c, style, story);
        } else if (c == Picture && character.IsObject && character.DataOffset &&
                   FFile.ObjectPreviews.contains(*character.DataOffset) &&
                   !FFile.ObjectPreviews.at(*character.DataOffset).Metafile.isEmpty()) {
            // An object's picture that is not in the data stream is kept beside the object.
            const auto [known, isNew] = FObjectPictures.try_emplace(*character.DataOffset);
            if (isNew)
                ReadOptionalPart([&, shape = &known->second] {
                    *shape = ReadObjectPreview(FFile.ObjectPreviews.at(*character.DataOffset));
                });
            AddObjectPicture(known->second, *character.DataOffset, style, story);
        } else if (c == Picture && character.DataOffset) {
            const auto [known, isNew] = FInlinePictures.try_emplace(*character.DataOffset);
            if (isNew)
                ReadOptionalPart([&, shape = &known->second] {
                    *shape = ReadInlinePicture(AsBytes(FFile.DataStream), *character.DataOffset);
                });
            // The picture of an object, kept the way of other pictures, follows the separator that names the object.
            if (const std::optional<uint32_t> number = std::exchange(story.ObjectNumber, std::nullopt))
                AddObjectPicture(known->second, *number, style, story);
            else
                story.Paragraph.AddPicture(known->second.Picture, known->second.Size, style);
        } else if (c == Shape) {
            // Word keeps a shape that stands in line with the text in the result of a SHAPE field.
            const bool isInline = story.Fields.IsInResultOf(u"SHAPE");
            const size_t known = story.Boxes.size();
            for (TDocShape shape : FDrawings.At(position)) {
                if (isInline) {
                    shape.IsOverText = shape.IsBehindText = false;
                    shape.IsBetweenText = shape.IsInLine = true;
                    shape.Place.Offset = {};
                }
                ReadShape(shape, style, story);
            }
            if (isInline && story.Paragraph.Runs.empty() && story.Boxes.size() > known) {
                std::move(story.Boxes.begin() + qsizetype(known), story.Boxes.end(),
                          std::back_inserter(story.BoxesBefore));
                story.Boxes.resize(known);
                story.DropsLineBreak = true;
            }
        } else if (c == NoteNumber) {
            TCharStyle reference = style;
            reference.Footnote = story.NoteNumber.isEmpty() ? FFootnotes.value(position) : 0;
            reference.Endnote = story.NoteNumber.isEmpty() ? FEndnotes.value(position) : 0;
            story.Paragraph.AddText(FNoteNumbers.value(position, story.NoteNumber), reference);
        } else if (c == LineEnd && story.DropsLineBreak && story.Paragraph.Runs.empty()) {
            story.DropsLineBreak = false;
        } else {
            ReadControl(c, style, story);
        }
    }

    /// A check box or a drop-down list of a form has no result but its state in its data ([MS-DOC] 2.9.78): whether
    /// it is checked, or which of its entries is chosen, which is shown.
    void ReadFormField(uint32_t offset, TCharStyle style, TOpenStory& story) const {
        enum { CheckBoxType = 1, DropDownType = 2 };
        constexpr int AsDefault = 25;
        TByteReader in = TByteReader(AsBytes(FFile.DataStream)).At(offset);
        in.Skip(in.At(uint64_t(offset) + 4).U16());
        const bool isFormField = in.U32() == UINT32_MAX;
        const uint16_t flags = in.U16();
        const int type = flags & 3;
        if (!isFormField || (type != CheckBoxType && type != DropDownType))
            return;
        const auto skipText = [&] { in.Skip(2 * uint64_t(in.U16()) + 2); };
        in.Skip(4);
        skipText();
        const int state = flags >> 2 & 0x1F;
        const int byDefault = in.U16();
        const int chosen = state == AsDefault ? byDefault : state;
        style.Hidden = false;
        if (type == CheckBoxType) {
            story.Paragraph.AddText(chosen ? u"☒" : u"☐", style);
            return;
        }
        // Its format, help, status and two macros, then its entries.
        for (int i = 0; i < 5; ++i)
            skipText();
        if (in.U16() != UINT16_MAX)
            return;
        const int count = in.U16();
        const int extra = in.U16();
        for (int i = 0; i < std::min(chosen, count); ++i)
            in.Skip(2 * uint64_t(in.U16()) + extra);
        if (chosen < count)
            story.Paragraph.AddText(in.Utf16(in.U16()), style);
    }

    int64_t LeftInText(const TBoxPlace& place) const {
        return int64_t(place.Offset.x()) - (place.Across == TBoxPlace::TFrom::Page ? FLeftMargin : 0);
    }

    /// A box that floats beside the text stands at its place across the text.
    void PlaceAcross(TStoryTable& box) const {
        if (box.Rows.empty() || box.Rows[0].Cells.empty())
            return;
        const int room = int(std::clamp<int64_t>(int64_t(FTextWidth) - box.Rows[0].Cells[0].Width, 0, INT_MAX));
        const int left = int(std::clamp<int64_t>(LeftInText(box.Place), 0, room));
        if (box.Float == TFloat::Left)
            box.Rows[0].Left = std::clamp(left, 0, room);
        else if (box.Float == TFloat::Right)
            box.RightInset = room - std::clamp(left, 0, room);
    }

    TFloat SideOf(const TDocShape& shape) const {
        if (shape.IsInLine)
            return TFloat::None;
        // The members of a group lie over its drawing, which the text wraps around.
        if (shape.IsOverText || (shape.IsGroupMember && !shape.Frame.isEmpty()))
            return shape.IsBehindText ? TFloat::Under : TFloat::Over;
        // The box floats at the side away from the text; of equal rooms, the text takes the left one.
        // Places and sizes come from the file: in 64 bits, any of them may be as large as it likes.
        const int64_t left = LeftInText(shape.Place);
        switch (shape.TextSides) {
        case TTextSides::Left:
            return TFloat::Right;
        case TTextSides::Right:
            return TFloat::Left;
        case TTextSides::Larger:
            return left >= int64_t(FTextWidth) - left - shape.Size.width() ? TFloat::Right : TFloat::Left;
        case TTextSides::Both:
            break;
        }
        return left + shape.Size.width() / 2 > FTextWidth / 2 ? TFloat::Right : TFloat::Left;
    }

    static TBoxPlace PlaceOf(const TDocShape& shape) {
        TBoxPlace place = shape.Place;
        place.IsBetweenText = shape.IsBetweenText && !shape.IsInLine && !shape.IsOverText;
        return place;
    }

    /// A floating picture is held in a box of its own, unless it is one of a group that is not placed.
    void AddFloatingPicture(const TDocShape& shape, const TCharStyle& style, TOpenStory& story) {
        if (!shape.Picture || (shape.IsGroupMember && shape.Frame.isEmpty()) || shape.Size.isEmpty())
            return story.Paragraph.AddPicture(shape.Picture, shape.Size, style);
        TParagraph holder;
        holder.AddPicture(shape.Picture, shape.Size, style);
        TStory content = {std::move(holder)};
        std::optional<TStoryTable> box =
            TextBox(content, shape.Size, SideOf(shape), PlaceOf(shape), TTextFlow::Across, {0, 0, 0, 0});
        if (!box)
            return story.Paragraph.AddPicture(shape.Picture, shape.Size, style);
        AlignBetweenText(*box, FTextWidth, FLeftMargin);
        PlaceAcross(*box);
        story.Boxes.emplace_back(std::move(*box));
    }

    /// A straight line across or down the page is drawn as the edge of an empty box over or under the text.
    static void AddLine(const TDocShape& shape, TOpenStory& story) {
        if (std::optional<TStoryTable> line = StraightLine(shape.Size, shape.Outline, shape.IsBehindText, shape.Place))
            story.Boxes.emplace_back(std::move(*line));
    }

    /// A rectangle over or under the text, without text or picture, is an empty box of its outline and fill.
    static void AddRectangle(const TDocShape& shape, TOpenStory& story) {
        if (!shape.IsOverText || shape.Size.isEmpty() || (shape.Outline.Width <= 0 && !shape.Fill.isValid()))
            return;
        TStoryTable box = {
            .Float = shape.IsBehindText ? TFloat::Under : TFloat::Over, .Place = shape.Place, .CellPadding = 0};
        TStoryRow row = {0, shape.Size.height()};
        TStoryCell& cell = row.Cells.emplace_back(TStoryCell{.Width = shape.Size.width(), .Content = {TParagraph()}});
        // A shaded one is drawn as its shape, which a cell's background of one colour cannot show.
        const bool isShaded = !shape.Gradient.Stops.empty();
        if (shape.Outline.Width > 0 && !isShaded)
            cell.Borders.fill(shape.Outline);
        if (!isShaded)
            cell.Background = shape.Fill;
        box.Rows.push_back(std::move(row));
        if (isShaded) {
            TDocShape drawn = shape;
            drawn.Preset = QStringLiteral("rect");
            SetBackdrop(box, DrawingOf(drawn));
        }
        story.Boxes.emplace_back(std::move(box));
    }

    void ReadShape(const TDocShape& shape, const TCharStyle& style, TOpenStory& story) {
        constexpr int TextBoxEntrySize = 22;
        if (shape.IsLine && !shape.Picture && shape.TextBox <= 0)
            return AddLine(shape, story);
        if (!shape.Picture && shape.TextBox <= 0 && !shape.IsGroupMember)
            return AddRectangle(shape, story);
        // A watermark lies behind the text at its own place; one that the text would wrap around is left out, as it
        // would push the text of the page aside.
        const TFloat side = SideOf(shape);
        if (!(story.IsMargin && shape.IsBehindText && IsWatermarkSize(shape.Size) && side != TFloat::Under &&
              side != TFloat::Over))
            AddFloatingPicture(shape, style, story);
        if (shape.TextBox <= 0 || FIsInTextBox)
            return;
        // Linked boxes share one text, which the first of them that the text anchors holds; the layout lets it
        // flow on from box to box.
        const bool holdsText = FReadTextBoxes.emplace(story.IsMargin, shape.TextBox).second;
        FIsInTextBox = true;
        const TPlex boxes(FFile.Table(story.IsMargin ? TWordTable::HeaderTextBoxTexts : TWordTable::TextBoxTexts),
                          TextBoxEntrySize);
        TStory content = holdsText
                             ? ReadPart(boxes, shape.TextBox - 1,
                                        story.IsMargin ? TWordStory::HeaderTextBoxes : TWordStory::TextBoxes, {}, 1)
                             : TStory{TParagraph()};
        // A text box shows though empty, as a later box of a chain may be.
        if (content.empty())
            content.emplace_back(TParagraph());
        if (std::optional<TStoryTable> box =
                TextBox(content, shape.Size, SideOf(shape), PlaceOf(shape), shape.Flow, shape.Insets)) {
            // A box of another shape than a rectangle is drawn behind its text where it lies over or under the text.
            if ((!shape.Preset.isEmpty() || !shape.Gradient.Stops.empty()) && !shape.Size.isEmpty() &&
                (box->Float == TFloat::Over || box->Float == TFloat::Under)) {
                TDocShape drawn = shape;
                if (drawn.Preset.isEmpty())
                    drawn.Preset = QStringLiteral("rect");
                SetBackdrop(*box, DrawingOf(drawn));
            } else {
                TStoryCell& cell = box->Rows[0].Cells[0];
                cell.Borders.fill(shape.Outline);
                cell.Background = shape.Fill;
            }
            AlignBetweenText(*box, FTextWidth, FLeftMargin);
            PlaceAcross(*box);
            box->Chain = shape.TextBox;
            box->ChainOrder = shape.TextBoxOrder;
            story.Boxes.emplace_back(std::move(*box));
        } else if (holdsText)
            AppendStory(story.Boxes, std::move(content));
        FIsInTextBox = false;
    }

    const TDocFile& FFile;
    const TWordText& FText;
    const QString& FCharacters;
    struct TBookmark {
        std::shared_ptr<const TTextMark> Mark;
        uint32_t Start = 0;
        uint32_t End = 0;
    };
    std::vector<TBookmark> FBookmarks;            ///< In the order of their starts.
    std::vector<uint32_t> FBookmarkEdges;         ///< Where they start and end, ascending.
    std::vector<const TBookmark*> FOpenBookmarks; ///< Those that hold the text last read, or stand before it.
    size_t FStartedBookmarks = 0;
    uint32_t FBookmarkPosition = 0;
    TDocFormatting FFormatting;
    TDocDrawings FDrawings;
    TFormattingPages FCharacterPages;
    TFormattingPages FParagraphPages;
    struct TSectionStart {
        size_t Index = 0;
        bool StartsPage = false;
        bool HasTitlePage = false;
        TColumns Columns;
        TStartPage StartsOn = TStartPage::Next;
        TTextFlow Flow = TTextFlow::Across;
        std::optional<int> FirstPageNumber;
        TNumberFormat PageNumbers = TNumberFormat::Decimal;
        TPaper Paper;
        std::array<TStoryBorder, SideCount> PageBorders;
        std::array<int, SideCount> PageBorderSpaces = {};
        bool PageBordersFromEdge = false;
        TBorderPages PageBorderPages = TBorderPages::All;
        bool IsMarked = false; ///< Its first paragraph in the body says that it starts there.
    };
    std::map<uint32_t, TSectionStart> FSectionStarts; ///< By the position of their first character.
    std::map<uint32_t, TDocShape> FInlinePictures;
    std::map<uint32_t, TDocShape> FObjectPictures; ///< By the number of the object.
    int FObjectCount = 0;
    QHash<uint32_t, QString> FNoteNumbers;
    QHash<uint32_t, int> FFootnotes; ///< The number of each footnote, by the position of its reference.
    QHash<uint32_t, int> FEndnotes;  ///< The number of each endnote, by the position of its reference.
    std::set<std::pair<bool, int>> FReadTextBoxes;
    uint64_t FPartsLength = 0;
    bool FIsInTextBox = false;
    int FTextWidth = 0;
    int FLeftMargin = 0; ///< Of the first section's page, from which boxes placed across the page are measured.
};

} // namespace

bool IsDoc(TBytes bytes) {
    return TCompoundFile::HasSignature(bytes) || TFIB::HasBareSignature(bytes);
}

TDocumentModel ReadDoc(TBytes bytes) {
    const TDocFile file(bytes);
    const TWordText text(file.Fib, AsBytes(file.MainStream), AsBytes(file.TableStream),
                         CodePageOfLanguage(file.Fib.Language));
    if (text.Characters().isEmpty())
        throw EFormatError("The Word document has no text.");
    if (file.Fib.IsWord97())
        return TDocReader(file, text).Read();
    TDocumentModel model = {{}, ReadUnformatted(text.Story(TWordStory::Main)), file.Properties};
    ReadOptionalPart([&] { model.CustomProperties = ReadUserProperties(AsBytes(file.DocumentSummaryStream)); });
    if (const QString notes = text.Story(TWordStory::Footnotes) + text.Story(TWordStory::Endnotes); !notes.isEmpty())
        model.AppendNotes(ReadUnformatted(notes));
    return model;
}
