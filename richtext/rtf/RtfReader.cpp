#include "richtext/rtf/RtfReader.h"

#include "base/CompoundFile.h"
#include "base/CompoundWriter.h"
#include "base/Errors.h"
#include "base/Limits.h"
#include "base/SymbolFonts.h"
#include "richtext/model/ObjectStorage.h"
#include "richtext/model/Picture.h"
#include "richtext/rtf/RtfFormatting.h"
#include "richtext/rtf/RtfShapes.h"

#include <unordered_set>

using enum TRtfToken::TKind;

namespace {

constexpr int DefaultHalfPoints = 24;

const std::unordered_map<std::string_view, char16_t> Characters = {
    {"tab", u'\t'},      {"line", LineBreak}, {"page", PageBreak}, {"column", ColumnBreak},
    {"emdash", u'—'},    {"endash", u'–'},    {"lquote", u'‘'},    {"rquote", u'’'},
    {"ldblquote", u'“'}, {"rdblquote", u'”'}, {"bullet", u'•'},    {"emspace", 0x2003},
    {"enspace", 0x2002}, {"qmspace", 0x2005}, {"zwj", 0x200D},     {"zwnj", 0x200C},
    {"ltrmark", 0x200E}, {"rtlmark", 0x200F}, {"~", 0xA0},         {"-", SoftHyphen},
    {"_", NoBreakHyphen}};

const std::unordered_map<std::string_view, int> CharacterSets = {
    {"mac", CodePage::MacRoman}, {"pc", 437}, {"pca", 850}};

const std::unordered_map<std::string_view, void (TRtfTables::*)(TRtfTokenizer&)> TableReaders = {
    {"fonttbl", &TRtfTables::ReadFonts},
    {"colortbl", &TRtfTables::ReadColors},
    {"listtable", &TRtfTables::ReadLists},
    {"listoverridetable", &TRtfTables::ReadListOverrides}};

const std::unordered_map<std::string_view, int> PageBorderSides = {
    {"pgbrdrt", TopSide}, {"pgbrdrl", LeftSide}, {"pgbrdrb", BottomSide}, {"pgbrdrr", RightSide}};
/// The words that begin a paragraph's border or end the section's properties, after which the border words no
/// longer speak of a page border.
const std::unordered_set<std::string_view> PageBorderEnds = {"brdrt",   "brdrl", "brdrb", "brdrr", "brdrbtw", "box",
                                                             "brdrbar", "pard",  "par",   "sectd", "sect"};
const std::unordered_map<std::string_view, TStory TSectionSetup::*> MarginStories = {
    {"header", &TSectionSetup::Header},       {"headerr", &TSectionSetup::Header},
    {"headerf", &TSectionSetup::FirstHeader}, {"headerl", &TSectionSetup::EvenHeader},
    {"footer", &TSectionSetup::Footer},       {"footerr", &TSectionSetup::Footer},
    {"footerf", &TSectionSetup::FirstFooter}, {"footerl", &TSectionSetup::EvenFooter}};

/// Groups that are not shown although they are not marked as optional. Formatting is repeated where a style is used.
const std::unordered_set<std::string_view> UnshownGroups = {
    "stylesheet", "nonshppict", "nonesttables", "shprslt", "xe",      "tc",       "sn",       "ftnsep",
    "ftnsepc",    "aftnsep",    "aftnsepc",     "pn",      "filetbl", "template", "generator"};

/// Optional groups that are read like any other.
const std::unordered_set<std::string_view> ShownGroups = {"shppict", "shpinst", "nesttableprops", "shp",   "shpgrp",
                                                          "do",      "ud",      "mmath",          "moMath"};

/// An embedded object that is being read.
struct TRtfObject {
    bool IsEmbedded = false;
    QString ClassName;
    QByteArray Data; ///< Its header and native data, in the older form of objects.
    QSize Size;
    QSize Scale = {100, 100}; ///< In percent.
};

/// The storage that the data of an embedded object holds: its native data, which is the storage's compound file
/// itself, or else an object of the older kind, which its storage keeps as the stream "\1Ole10Native".
std::optional<TObjectStorage> ObjectStorageOf(const TRtfObject& object) {
    constexpr uint32_t Embedded = 2;
    const QByteArray& data = object.Data;
    qsizetype at = 0;
    const auto number = [&]() -> std::optional<uint32_t> {
        if (at > data.size() - 4)
            return std::nullopt;
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | uint8_t(data[at + i]);
        at += 4;
        return value;
    };
    const auto skipString = [&] {
        const std::optional<uint32_t> length = number();
        if (!length || *length > uint32_t(data.size() - at))
            return false;
        at += qsizetype(*length);
        return true;
    };
    if (!object.IsEmbedded || !number() || number() != Embedded || !skipString() || !skipString() || !skipString())
        return std::nullopt;
    const std::optional<uint32_t> size = number();
    if (!size || *size == 0 || *size > uint32_t(data.size() - at))
        return std::nullopt;
    TObjectStorage storage{object.ClassName, data.mid(at, qsizetype(*size))};
    if (!TCompoundFile::HasSignature(AsBytes(storage.Storage))) {
        TCompoundStorage root;
        root.AddStream(QStringLiteral("\x01Ole10Native"), data.mid(at - 4, qsizetype(*size) + 4));
        storage.Storage = WriteCompoundFile(root);
    }
    return storage;
}

/// The bookmarks and the ranges of comments that are open where text is read, by their names, and the empty ones that
/// the next text holds.
struct TMarkState {
    struct TOpen {
        std::shared_ptr<TTextMark> Mark;
        bool HasText = false;
    };
    std::map<QString, TOpen> Bookmarks;
    std::map<QString, TOpen> Comments;
    TMarkList Points;
};

/// A story that is being read.
struct TOpenStory {
    TStoryBuilder Builder;
    TParagraph Paragraph;
    TStory Boxes; ///< The text boxes that are anchored in the open paragraph.
    TRtfRow Row;
    TRtfRow NestedRow;
    bool IsNestedRowCurrent = false;
    bool EndsWithRow = false;     ///< No paragraph of its own has come after the last row of a table.
    std::vector<TStoryRun> Label; ///< In its own look; shown if the paragraph turns out to be in no known list.
};

class TRtfReader {
public:
    explicit TRtfReader(TBytes bytes) : FIn(bytes) {
        FModel.Page.Margins = WordDefaultMargins;
        FDocumentPaper.Margins = WordDefaultMargins;
        FModel.Page.AddsParagraphSpaces = true;
        // Word's options that the format turns the other way by a word of their own: lines that end in a line break
        // are spread, and spaces past the end of a line are left without their underline, only where it says so.
        FModel.Page.SpreadsBrokenLines = false;
        FModel.Page.UnderlinesTrailingSpaces = true;
        ResetCharacters();
    }

    TDocumentModel Read() {
        while (FIn.Next().Kind == Text) {
        }
        FModel.Body = ReadStory();
        // The first section's grid is the document's.
        FModel.Page.LinePitch = FGrid.Kind != TRtfGrid::None ? FGrid.LinePitch : 0;
        FModel.Page.CharGrid = FGrid.Kind == TRtfGrid::LinesAndChars ? TCharGrid::EastAsian
                               : FGrid.Kind == TRtfGrid::SnapToChars ? TCharGrid::All
                                                                     : TCharGrid::None;
        FModel.Page.CharPitch = CharPitchOf(FNormalHalfPoints, FGrid.CharSpace);
        PlaceFrames(FModel.Body, false, FModel.Page.TextWidth(), FModel.Page.Margins.left());
        FindRowRevisions(FModel.Body);
        FModel.AppendNotes(std::move(FNotes), std::move(FFootnotes));
        FModel.Fonts = FTables.FontFacts();
        return std::move(FModel);
    }

private:
    /// Reads the rest of the open group as a story of its own.
    /// `ownsMarks` for a note, a header or footer, or a box: the empty bookmarks and fields in it are its own, and
    /// those after its last text stand at the end of its last paragraph, which they make one.
    TStory ReadStory(bool ownsMarks = false) {
        if (++FNesting > Limits::MaxNesting)
            throw EFormatError("The RTF document is nested too deeply.");
        const auto story = std::make_unique<TOpenStory>();
        TOpenStory* outer = std::exchange(FStory, story.get());
        FState.TableDepth = 0;
        TMarkList outerPoints = ownsMarks ? std::exchange(FMarks.Points, {}) : TMarkList();
        ReadGroupContent();
        // Word ends every story with a paragraph: one that ends with a table's row gets an empty one after it, in the
        // formatting that stands at its end, as a footer of Word's whose table is its last.
        if (!story->Paragraph.Runs.empty() || !story->Boxes.empty() || story->EndsWithRow ||
            (ownsMarks && !FMarks.Points.empty()))
            EndParagraph(0);
        if (ownsMarks)
            FMarks.Points = std::move(outerPoints);
        FStory = outer;
        --FNesting;
        return story->Builder.Finish();
    }

    void ReadGroupContent() {
        constexpr size_t MaxGroupDepth = 10000;
        std::vector<TRtfState> outer;
        bool startsGroup = false;
        for (TRtfToken token = FIn.Next(); token.Kind != End; token = FIn.Next()) {
            // Some writers put the mark of an optional group into the middle of one, where it means nothing.
            if (!std::exchange(startsGroup, token.Kind == Open) && token.Kind == Word && token.Text == "*")
                continue;
            if (token.Kind == Text || token.Kind == Byte) {
                AddBytes(token);
                continue;
            }
            FlushBytes();
            if (token.Kind == Open) {
                if (outer.size() > MaxGroupDepth)
                    throw EFormatError("The RTF document is nested too deeply.");
                outer.push_back(FState);
            } else if (token.Kind == Close || (token.Kind == Word && ConsumesGroup(token))) {
                if (outer.empty())
                    return;
                // A field whose result holds no text shows nothing, but is kept.
                if (FState.EmptyField && FState.EmptyField != outer.back().EmptyField &&
                    FState.TextCountAtField == FTextCount)
                    FMarks.Points.push_back(FState.EmptyField);
                FState = std::move(outer.back());
                outer.pop_back();
                // The look before a tracked change of it is the change's, in the group around it.
                if (FCharBefore)
                    FState.Char.LookChange.Before = std::make_shared<const TCharStyle>(*std::exchange(FCharBefore, {}));
                if (FParaBefore)
                    FState.Para.LookChange.Before = std::make_shared<const TParaStyle>(*std::exchange(FParaBefore, {}));
                // The default font is named before the table that defines it.
                if (token.Text == "fonttbl")
                    FState.SetFont(FDefaultFont, FTables);
            }
            if (token.Kind != Word)
                FSubstitutes = 0;
        }
        FlushBytes();
    }

    void AddBytes(const TRtfToken& token) {
        const char byte = char(token.Value);
        const std::string_view bytes = token.Kind == Byte ? std::string_view(&byte, 1) : token.Text;
        const size_t skipped = std::min(FSubstitutes, bytes.size());
        FSubstitutes -= skipped;
        FBytes.append(bytes.substr(skipped));
    }

    void FlushBytes() {
        if (!FBytes.empty())
            AddText(DecodeText(AsBytes(std::exchange(FBytes, {})), TextCodePage()));
    }

    int TextCodePage() const {
        if (IsSymbolFont(FState.Char.Font))
            return CodePage::Latin1;
        return FState.FontCodePage ? FState.FontCodePage : FTables.CodePage;
    }

    TCharStyle Style() const {
        TCharStyle style = FState.Char;
        FState.Field.ApplyTo(style);
        style.Marks = FMarks.Points;
        for (const auto* open : {&FMarks.Bookmarks, &FMarks.Comments})
            for (const auto& [name, range] : *open)
                style.Marks.push_back(range.Mark);
        return style;
    }

    void AddText(const QString& text) {
        // The text of a shape's properties is not for showing.
        if (FIsInShapeProperty)
            return;
        FStory->Paragraph.AddText(text, Style());
        ++FTextCount;
        FMarks.Points.clear();
        for (auto* open : {&FMarks.Bookmarks, &FMarks.Comments})
            for (auto& [name, range] : *open)
                range.HasText = true;
    }

    /// The start or the end of a bookmark or of a comment's range, named by the group's text. Whether `name` is one.
    bool ReadRangeMark(std::string_view name) {
        const bool isBookmark = name == "bkmkstart" || name == "bkmkend";
        if (!isBookmark && name != "atrfstart" && name != "atrfend")
            return false;
        const QString id = ReadRtfGroupText(FIn, TextCodePage()).trimmed();
        auto& open = isBookmark ? FMarks.Bookmarks : FMarks.Comments;
        if (name.ends_with("start")) {
            if (id.isEmpty() || open.size() >= size_t(Limits::MaxNesting))
                return true;
            auto mark = std::make_shared<TTextMark>();
            mark->Name = id;
            if (!isBookmark) {
                // The comment's text follows the end of its range.
                auto comment = std::make_shared<TStoryComment>();
                FRangedComments[id] = comment;
                mark->Kind = TTextMark::TKind::Comment;
                mark->Comment = std::move(comment);
            }
            open[id] = {std::move(mark)};
        } else if (const auto range = open.find(id); range != open.end()) {
            if (!range->second.HasText) {
                range->second.Mark->IsPoint = true;
                FMarks.Points.push_back(range->second.Mark);
            }
            open.erase(range);
        }
        return true;
    }

    /// A comment's text, after its author and initials. It belongs to the range that it names, or else stands where it
    /// is.
    void ReadAnnotation() {
        const TMarkState outerMarks = std::exchange(FMarks, {});
        FAnnotationReference.clear();
        FAnnotationTime = 0;
        TStory content = ReadStory();
        FMarks = outerMarks;
        std::shared_ptr<TStoryComment> comment;
        if (const auto ranged = FRangedComments.find(FAnnotationReference); ranged != FRangedComments.end()) {
            comment = ranged->second;
            FRangedComments.erase(ranged);
        } else {
            comment = std::make_shared<TStoryComment>();
            FMarks.Points.push_back(
                std::make_shared<const TTextMark>(TTextMark{TTextMark::TKind::Comment, {}, true, comment, {}}));
        }
        comment->Author = std::exchange(FAnnotationAuthor, {});
        comment->Initials = std::exchange(FAnnotationInitials, {});
        comment->Time = FromDttm(FAnnotationTime);
        comment->Content = std::move(content);
    }

    void ResetCharacters() {
        FState.Char = {.HalfPoints = DefaultHalfPoints};
        FState.SetFont(FDefaultFont, FTables);
    }

    void EndParagraph(int depth) {
        FStory->EndsWithRow &= depth > 0;
        TParagraph paragraph = std::exchange(FStory->Paragraph, {});
        paragraph.Style = FState.Paragraph();
        paragraph.Style.StartsSection = FNesting == 1 && std::exchange(FSectionBegins, false);
        paragraph.Style.PageBreakBefore |= paragraph.Style.StartsSection && FSectionBreaksPage;
        if (paragraph.Style.StartsSection)
            FModel.Page.LaterSections.push_back(FSectionMargins);
        paragraph.MarkStyle = FState.Char;
        // The look of the Normal style sizes a paragraph of spaces only in it, as in a Word package.
        if (paragraph.Style.NamedStyle == 0)
            paragraph.StyleLook = FNormalLook;
        // Empty ranges after the last text stand at the paragraph's end.
        paragraph.MarkStyle.Marks = std::exchange(FMarks.Points, {});
        if (std::vector<TStoryRun> label = std::exchange(FStory->Label, {}); !paragraph.Style.List)
            paragraph.Runs.insert(paragraph.Runs.begin(), label.begin(), label.end());
        // A box that is placed stands before its anchor, whose text flows beside it or under it.
        TStory boxes = std::exchange(FStory->Boxes, {});
        const auto isPlaced = [](const TStoryBlock& block) {
            return block.Table() && block.Table()->Float != TFloat::None;
        };
        for (TStoryBlock& block : boxes)
            if (isPlaced(block))
                FStory->Builder.Add(std::move(block), depth);
        FStory->Builder.Add(std::move(paragraph), depth);
        for (TStoryBlock& block : boxes)
            if (!isPlaced(block))
                FStory->Builder.Add(std::move(block), depth);
    }

    /// Acts on a control word. True when that has consumed the rest of its group.
    bool ConsumesGroup(TRtfToken word) {
        const bool isOptional = word.Text == "*";
        if (isOptional) {
            TRtfTokenizer ahead = FIn;
            if (word = ahead.Next(); word.Kind != Word)
                return false;
            FIn = ahead;
        }
        if (ReadDestination(word.Text))
            return true;
        if (UnshownGroups.contains(word.Text) || (isOptional && !ShownGroups.contains(word.Text))) {
            if (word.Text == "stylesheet") {
                const auto [font, halfPoints] = NormalLook(FIn);
                FNormalHalfPoints = halfPoints;
                TRtfState normal;
                normal.Char.HalfPoints = halfPoints;
                normal.SetFont(font.value_or(FDefaultFont), FTables);
                FNormalLook = normal.Char;
            }
            FIn.SkipGroup();
            return true;
        }
        FSubstitutes = 0;
        FStory->IsNestedRowCurrent |= word.Text == "nesttableprops";
        TRtfRow& row = FStory->IsNestedRowCurrent ? FStory->NestedRow : FStory->Row;
        if (FShape && FShape->Apply(word))
            return false;
        if (FObject && ApplyObjectWord(word))
            return false;
        if (!ApplyContentWord(word) && !ApplyDocumentWord(word) && !row.Apply(word, FTables))
            FState.Apply(word, FTables);
        return false;
    }

    bool ReadDestination(std::string_view name) {
        if (const auto reader = TableReaders.find(name); reader != TableReaders.end()) {
            (FTables.*reader->second)(FIn);
        } else if (const auto margin = MarginStories.find(name); margin != MarginStories.end()) {
            TStory story = ReadStory(true);
            PlaceFrames(story, true, FModel.Page.TextWidth(), FModel.Page.Margins.left());
            (FIsFirstSection ? FModel.Page : FSectionMargins).*margin->second = std::move(story);
        } else if (name == "revtbl") {
            // The authors of tracked changes, each ended by a semicolon, in the order of their numbers.
            QStringList authors = ReadRtfGroupText(FIn, FTables.CodePage).split(u';');
            authors.removeLast();
            for (const QString& author : authors)
                FModel.Authors.push_back(author.trimmed());
        } else if (name == "oldcprops" || name == "oldpprops") {
            // The look before a tracked change, given from a plain one. It holds no other.
            if (FIsInOldLook)
                return FIn.SkipGroup(), true;
            FIsInOldLook = true;
            const TRtfState outer = FState;
            const bool isChar = name == "oldcprops";
            if (isChar)
                ResetCharacters();
            else
                FState.Apply({Word, "pard"}, FTables);
            ReadGroupContent();
            if (isChar)
                FCharBefore = FState.Char;
            else
                FParaBefore = FState.Paragraph();
            FState = outer;
            FIsInOldLook = false;
        } else if (name == "info") {
            ReadRtfInfo(FIn, FTables.CodePage, FModel.Properties);
        } else if (name == "userprops") {
            FModel.CustomProperties = ReadRtfUserProperties(FIn, FTables.CodePage);
        } else if (name == "background") {
            ReadBackground();
        } else if (name == "object") {
            ReadObject();
        } else if (name == "objclass" && FObject) {
            FObject->ClassName = ReadRtfGroupText(FIn, TextCodePage()).trimmed();
        } else if (name == "objdata" && FObject) {
            FObject->Data = ReadRtfData(FIn);
        } else if (name == "pict") {
            const TStoryRun run = ReadRtfPicture(FIn);
            FStory->Paragraph.AddPicture(run.Picture, run.PictureSize, Style());
        } else if (name == "footnote") {
            const bool wasEndnote = std::exchange(FIsEndnote, false);
            TStory note = ReadStory(true);
            if (std::exchange(FIsEndnote, wasEndnote)) {
                // The reference just read is an endnote's.
                // The reference just read is an endnote's, which is counted apart from the footnotes, as is the
                // number that the note starts with.
                if (FNesting == 1 && !FStory->Paragraph.Runs.empty() &&
                    FStory->Paragraph.Runs.back().Style.Footnote == FNoteCount && FNoteCount > 0) {
                    TStoryRun& reference = FStory->Paragraph.Runs.back();
                    const QString counted = QString::number(FNoteCount--);
                    const QString number =
                        FormatNumber(++FEndnoteCount, FModel.EndnoteNumbers.value_or(TNumberFormat::LowerRoman));
                    reference.Style.Footnote = 0;
                    reference.Style.Endnote = FEndnoteCount;
                    if (reference.Text == counted)
                        reference.Text = number;
                    if (TParagraph* first = note.empty() ? nullptr : note.front().Paragraph();
                        first && !first->Runs.empty() && first->Runs.front().Text.startsWith(counted))
                        first->Runs.front().Text.replace(0, counted.size(), number);
                    MarkEndnote(note, FEndnoteCount);
                }
                AppendStory(FNotes, std::move(note));
            } else {
                MarkFootnote(note, std::max(FNoteCount, 1));
                AppendStory(FFootnotes, std::move(note));
            }
        } else if (name == "shp" || name == "shpgrp") {
            ReadShape();
        } else if (name == "shptxt" || name == "dptxbxtext") {
            TRtfShape* shape = std::exchange(FShape, nullptr);
            AppendStory(shape ? shape->Text : FStory->Boxes, ReadStory(true));
            FShape = shape;
        } else if (name == "sn" && FShape) {
            FShape->Property = ReadRtfGroupText(FIn, TextCodePage()).trimmed().toStdString();
        } else if (name == "sv" && FShape && TRtfShape::IsPlacing(FShape->Property)) {
            FShape->ApplyProperty(FShape->Property, ReadRtfGroupText(FIn, TextCodePage()).trimmed());
        } else if (name == "fldinst") {
            FInstruction = ReadRtfGroupText(FIn, TextCodePage());
        } else if (ReadRangeMark(name)) {
        } else if (name == "atnid" || name == "atnauthor" || name == "atnref" || name == "atndate") {
            const QString text = ReadRtfGroupText(FIn, TextCodePage()).trimmed();
            if (name == "atnid")
                FAnnotationInitials = text;
            else if (name == "atnauthor")
                FAnnotationAuthor = text;
            else if (name == "atnref")
                FAnnotationReference = text;
            else
                FAnnotationTime = text.toUInt();
        } else if (name == "annotation") {
            ReadAnnotation();
        } else if (name == "listtext" || name == "pntext") {
            ReadLabel();
        } else if (name == "sv") {
            ReadShapeProperty();
        } else {
            return false;
        }
        return true;
    }

    bool ApplyObjectWord(TRtfToken word) {
        if (word.Text == "objemb")
            FObject->IsEmbedded = true;
        else if (word.Text == "objw" || word.Text == "objh")
            (word.Text == "objw" ? FObject->Size.rwidth() : FObject->Size.rheight()) = word.Value;
        else if (word.Text == "objscalex" || word.Text == "objscaley")
            (word.Text == "objscalex" ? FObject->Scale.rwidth() : FObject->Scale.rheight()) = word.Value;
        else
            return false;
        return true;
    }

    /// Reads the rest of an object's group: the picture of its result shows it, and keeps it where it is embedded.
    /// An object with no picture there is held by an empty one of its size.
    void ReadObject() {
        if (FObject)
            return ReadGroupContent();
        TRtfObject object;
        FObject = &object;
        std::vector<TStoryRun>& runs = FStory->Paragraph.Runs;
        const size_t before = runs.size();
        const size_t boxes = FStory->Boxes.size();
        ReadGroupContent();
        FObject = nullptr;
        const std::optional<TObjectStorage> storage = ObjectStorageOf(object);
        if (!storage || runs.size() < before)
            return;
        const auto picture = std::find_if(runs.begin() + qsizetype(before), runs.end(),
                                          [](const TStoryRun& run) { return run.Picture && !run.Picture->Object(); });
        const auto scaled = [](int length, int percent) {
            return int(std::clamp<qint64>(qint64(length) * percent / 100, 0, MaxLength));
        };
        QSize size(scaled(object.Size.width(), object.Scale.width()),
                   scaled(object.Size.height(), object.Scale.height()));
        if (picture != runs.end() && (size.width() <= 0 || size.height() <= 0))
            size = picture->PictureSize;
        size = size.expandedTo({1, 1}).boundedTo({MaxLength, MaxLength});
        if (picture != runs.end())
            picture->Picture = TStoryPicture::WithObject(
                *picture->Picture, EmbeddedObjectOf(*storage, picture->Picture.get(), size, ++FObjectCount));
        else if (runs.size() == before && FStory->Boxes.size() == boxes)
            FStory->Paragraph.AddPicture(
                TStoryPicture::WithObject(TStoryPicture(QByteArray()),
                                          EmbeddedObjectOf(*storage, nullptr, size, ++FObjectCount)),
                size, Style());
    }

    /// The shape that fills the paper, whose fill is the colour of the page: [MS-ODRAW] fillColor, as 0x00BBGGRR.
    void ReadBackground() {
        std::string property;
        bool isFilled = true;
        QColor fill;
        for (int depth = 1; depth > 0;) {
            const TRtfToken token = FIn.Next();
            if (token.Kind == End)
                break;
            if (token.Kind == Open) {
                ++depth;
            } else if (token.Kind == Close) {
                --depth;
            } else if (token.Kind == Word && (token.Text == "sn" || token.Text == "sv")) {
                // That consumes the group of the name or of the value.
                const QString text = ReadRtfGroupText(FIn, TextCodePage()).trimmed();
                --depth;
                if (token.Text == "sn")
                    property = text.toStdString();
                else if (const int value = text.toInt(); property == "fillColor")
                    fill = QColor(value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF);
                else if (property == "fFilled")
                    isFilled = value != 0;
            }
        }
        if (isFilled && fill.isValid())
            FModel.Page.Background = fill;
    }

    void ReadLabel() {
        for (const TStoryBlock& block : ReadStory())
            if (const TParagraph* paragraph = block.Paragraph())
                for (const TStoryRun& run : paragraph->Runs)
                    if (!run.Picture)
                        FStory->Label.push_back({run.Style, run.Text});
    }

    /// Reads the rest of a shape's group, and places what it holds.
    void ReadShape() {
        if (FShapeDepth >= Limits::MaxNesting)
            return FIn.SkipGroup();
        ++FShapeDepth;
        TRtfShape shape(FShape);
        TRtfShape* outer = std::exchange(FShape, &shape);
        std::vector<TStoryRun>& runs = FStory->Paragraph.Runs;
        const size_t before = runs.size();
        ReadGroupContent();
        FShape = outer;
        --FShapeDepth;
        // The pictures among its properties are its own.
        const auto own = std::ranges::stable_partition(runs.begin() + std::min(before, runs.size()), runs.end(),
                                                       [](const TStoryRun& run) { return !run.Picture; });
        std::ranges::move(own, std::back_inserter(shape.Pictures));
        runs.erase(own.begin(), own.end());
        shape.Finish(FStory->Boxes, FStory->Paragraph, FModel.Page.TextWidth(), FModel.Page.Margins.left());
    }

    /// The value of a shape's property may be its picture.
    void ReadShapeProperty() {
        const bool wasInProperty = std::exchange(FIsInShapeProperty, true);
        for (const TStoryBlock& block : ReadStory())
            if (const TParagraph* paragraph = block.Paragraph())
                std::ranges::copy(paragraph->Runs, std::back_inserter(FStory->Paragraph.Runs));
        FIsInShapeProperty = wasInProperty;
    }

    bool ApplyContentWord(const TRtfToken& word) {
        const std::string_view name = word.Text;
        if (const auto character = Characters.find(name); character != Characters.end()) {
            AddText(QChar(character->second));
        } else if (name == "u") {
            AddText(QChar(char16_t(word.Value)));
            FSubstitutes = FState.SubstituteCount;
        } else if (name == "par") {
            EndParagraph(FState.TableDepth);
        } else if (name == "cell" || name == "nestcell") {
            const int depth = name == "cell" ? 1 : std::max(FState.TableDepth, 2);
            EndParagraph(depth);
            FStory->Builder.EndCell(depth);
        } else if (name == "row") {
            FStory->Builder.EndRow(FStory->Row.Definition(), 1);
            FStory->EndsWithRow = true;
        } else if (name == "nestrow") {
            FStory->Builder.EndRow(FStory->NestedRow.Definition(), std::max(FState.TableDepth, 2));
            FStory->IsNestedRowCurrent = false;
        } else if (name == "chftn") {
            TCharStyle style = Style();
            if (FNesting == 1)
                style.Footnote = ++FNoteCount;
            if (!FIsInShapeProperty)
                FStory->Paragraph.AddText(QString::number(FNoteCount), style);
        } else if (name == "ftnalt") {
            FIsEndnote = true;
        } else if (name == "chpgn") {
            TCharStyle style = Style();
            style.Field = TPageField::Number;
            FStory->Paragraph.AddText(u"1", style);
        } else if (name == "fldrslt") {
            const TFieldEffect field = TFieldEffect::Parse(std::exchange(FInstruction, {}), true);
            if (field.Link.isEmpty() && field.Field == TPageField::None && !field.Others.empty()) {
                FState.EmptyField = std::make_shared<const TTextMark>(
                    TTextMark{TTextMark::TKind::EmptyField, field.Others.front()->Instruction, true, nullptr, {}});
                FState.TextCountAtField = FTextCount;
            }
            FState.Field = FState.Field.Around(field);
        } else if (name == "plain") {
            ResetCharacters();
        } else {
            return false;
        }
        return true;
    }

    bool ApplyDocumentWord(const TRtfToken& word) {
        const std::string_view name = word.Text;
        if (FPageBorderSide >= 0 && PageBorderEnds.contains(name))
            FPageBorderSide = -1;
        if (name == "ansicpg") {
            FTables.CodePage = word.Value;
        } else if (const auto set = CharacterSets.find(name); set != CharacterSets.end()) {
            FTables.CodePage = set->second;
        } else if (name == "deff") {
            FDefaultFont = word.Value;
        } else if (FNesting > 1) {
            // Only the body has sections: a header, a footer, a note or a shape's text that repeats a section's
            // words keeps to the section it stands in.
            return false;
        } else if (name == "sect") {
            if (!FStory->Paragraph.Runs.empty())
                EndParagraph(0);
            // A section has the headers and footers of the one before, where it names none of its own.
            if (std::exchange(FIsFirstSection, false))
                FSectionMargins = FModel.Page;
            else if (!FSectionBegins && !FModel.Page.LaterSections.empty())
                FSectionMargins = FModel.Page.LaterSections.back();
            FSectionBegins = true;
        } else if (const auto side = PageBorderSides.find(name); side != PageBorderSides.end()) {
            FPageBorderSide = side->second;
            FPageBorder = {};
        } else if (name == "pgbrdropt") {
            ApplyPageBorderOptions(word.Value, FIsFirstSection ? FModel.Page : FSectionMargins);
        } else if (FPageBorderSide >= 0 && ApplyBorderWord(word, FTables, FPageBorder)) {
            // Each section has its own page borders, with their spaces beside them.
            TSectionSetup& section = FIsFirstSection ? FModel.Page : FSectionMargins;
            section.PageBorderSpaces[FPageBorderSide] = FPageBorder.Space;
            section.PageBorders[FPageBorderSide] = FPageBorder;
            section.PageBorders[FPageBorderSide].Space = 0;
        } else if (name == "sectd" || name == "sbknone") {
            FSectionBreaksPage = name == "sectd";
            FSectionMargins.HasTitlePage &= name == "sbknone";
            // A later section that starts anew has the document's paper.
            if (name == "sectd" && !FIsFirstSection) {
                static_cast<TPaper&>(FSectionMargins) = FDocumentPaper;
                FSectionMargins.PageBorders = {};
                FSectionMargins.PageBorderSpaces = {};
                FSectionMargins.PageBordersFromEdge = false;
                FSectionMargins.PageBorderPages = TBorderPages::All;
            }
            if (name == "sectd" && FIsFirstSection)
                FGrid = {};
            if (name == "sectd") {
                TSectionSetup& section = FIsFirstSection ? FModel.Page : FSectionMargins;
                section.Columns = {};
                section.StartsOn = TStartPage::Next;
                section.Flow = TTextFlow::Across;
                section.FirstPageNumber.reset();
                section.PageNumbers = TNumberFormat::Decimal;
                FPageNumberStart = 1;
            }
        } else if (const auto format = RtfEndnoteNumbers.find(name); format != RtfEndnoteNumbers.end()) {
            FModel.EndnoteNumbers = format->second;
        } else if (const auto format = RtfPageNumbers.find(name); format != RtfPageNumbers.end()) {
            (FIsFirstSection ? FModel.Page : FSectionMargins).PageNumbers = format->second;
        } else if (name == "pgnrestart" || name == "pgnstarts" || name == "pgncont") {
            // The number that a section starts at counts where it numbers its pages anew, in either order.
            std::optional<int>& number = (FIsFirstSection ? FModel.Page : FSectionMargins).FirstPageNumber;
            if (name == "pgnstarts")
                FPageNumberStart = word.Value;
            if (name == "pgncont")
                number.reset();
            else if (name == "pgnrestart" || number)
                number = FPageNumberStart;
        } else if (name == "sbkodd" || name == "sbkeven" || name == "sbkpage") {
            FSectionBreaksPage = true;
            (FIsFirstSection ? FModel.Page : FSectionMargins).StartsOn = name == "sbkodd"    ? TStartPage::Odd
                                                                         : name == "sbkeven" ? TStartPage::Even
                                                                                             : TStartPage::Next;
        } else if (name == "stextflow") {
            // Across, down, up; the others run across.
            (FIsFirstSection ? FModel.Page : FSectionMargins).Flow = word.Value == 1 || word.Value == 5
                                                                         ? TTextFlow::Downward
                                                                     : word.Value == 2 ? TTextFlow::Upward
                                                                                       : TTextFlow::Across;
        } else if (name == "cols" || name == "colsx" || name == "linebetcol") {
            TColumns& columns = (FIsFirstSection ? FModel.Page : FSectionMargins).Columns;
            constexpr int MostColumns = 45;
            if (name == "cols")
                columns.Count = std::clamp(word.Value, 1, MostColumns);
            else if (name == "colsx")
                columns.Spacing = std::clamp(word.Value, 0, MaxLength);
            else
                columns.HasSeparator = word.IsOn();
        } else if (name == "sectlinegrid" || name == "sectexpand" || name == "sectdefaultcl" ||
                   name == "sectspecifyl" || name == "sectspecifycl" || name == "sectspecifygen") {
            if (FIsFirstSection)
                ApplyGridWord(word);
        } else if (name == "titlepg" && !FIsFirstSection) {
            FSectionMargins.HasTitlePage = true;
        } else if (name == "facingp") {
            FModel.Page.HasEvenPages = true;
        } else if (name == "deftab") {
            FModel.Page.TabWidth = word.Value;
        } else if (name == "htmautsp") {
            FModel.Page.AddsParagraphSpaces = false;
        } else if (name == "sprsspbf") {
            FModel.Page.DropsSpaceAfterBreak = true;
        } else if (name == "expshrtn") {
            FModel.Page.SpreadsBrokenLines = true;
        } else if (name == "noultrlspc") {
            FModel.Page.UnderlinesTrailingSpaces = false;
        } else {
            // A later section has a paper of its own, which starts as the one before.
            static const std::unordered_set<std::string_view> DocumentWords = {"paperw", "paperh", "margl",
                                                                               "margr",  "margt",  "margb"};
            if (DocumentWords.contains(name))
                ApplyRtfPageWord(word, FDocumentPaper);
            return ApplyRtfPageWord(word, FIsFirstSection ? FModel.Page : FSectionMargins);
        }
        return true;
    }

    /// A section's grid: of lines only, of lines and East Asian characters, or of lines and every character.
    struct TRtfGrid {
        enum { None, Lines, LinesAndChars, SnapToChars } Kind = None;
        int LinePitch = 0;
        int64_t CharSpace = 0; ///< As the binary format keeps it, in 4096ths of a point.
    };

    void ApplyGridWord(const TRtfToken& word) {
        const std::string_view name = word.Text;
        if (name == "sectlinegrid")
            FGrid.LinePitch = std::max(word.Value, 0);
        else if (name == "sectexpand")
            FGrid.CharSpace = word.Value;
        else if (name == "sectdefaultcl")
            FGrid.Kind = TRtfGrid::None;
        else if (name == "sectspecifyl")
            FGrid.Kind = TRtfGrid::Lines;
        else if (name == "sectspecifycl")
            FGrid.Kind = FGrid.Kind == TRtfGrid::SnapToChars ? FGrid.Kind : TRtfGrid::LinesAndChars;
        else if (word.IsOn())
            FGrid.Kind = TRtfGrid::SnapToChars;
    }

    /// The font, where it names one, and the size of the text of the stylesheet's Normal style, style 0 of
    /// paragraphs, which the grid of characters counts from.
    static std::pair<std::optional<int>, int> NormalLook(TRtfTokenizer in) {
        int depth = 1, size = DefaultHalfPoints;
        std::optional<int> font;
        bool isNormal = true;
        for (TRtfToken token = in.Next(); token.Kind != End && depth > 0; token = in.Next()) {
            if (token.Kind == Open && ++depth == 2) {
                isNormal = true;
                size = DefaultHalfPoints;
                font.reset();
            } else if (token.Kind == Close && depth-- == 2 && isNormal) {
                return {font, size};
            } else if (token.Kind == Word && depth == 2) {
                if (token.Text == "s" || token.Text == "cs" || token.Text == "ds" || token.Text == "ts")
                    isNormal &= token.Text == "s" && token.Value == 0;
                else if (token.Text == "fs" && token.Value > 0)
                    size = token.Value;
                else if (token.Text == "f")
                    font = token.Value;
            }
        }
        return {std::nullopt, DefaultHalfPoints};
    }

    TRtfTokenizer FIn;
    TRtfTables FTables;
    TRtfState FState;
    // The look before a tracked change, from its group, until the group around it takes it on.
    std::optional<TCharStyle> FCharBefore;
    std::optional<TParaStyle> FParaBefore;
    bool FIsInOldLook = false;
    TDocumentModel FModel;
    TOpenStory* FStory = nullptr;
    TStory FNotes; ///< The endnotes.
    TStory FFootnotes;
    int FEndnoteCount = 0;
    bool FIsEndnote = false; ///< The note being read is an endnote.
    std::string FBytes;
    QString FInstruction;
    size_t FSubstitutes = 0;
    int FDefaultFont = 0;
    int FNesting = 0;
    int FNoteCount = 0;
    int FPageBorderSide = -1;      ///< The side of the page that the border words speak of; -1 for none.
    TStoryBorder FPageBorder;      ///< That side's border as the words describe it.
    TSectionSetup FSectionMargins; ///< Those of the section after the first that is being read.
    TSectionSetup FDocumentPaper;  ///< Only the paper: that of the document, which each section has by default.
    bool FIsFirstSection = true;
    bool FSectionBegins = false;
    bool FSectionBreaksPage = true;
    int FPageNumberStart = 1; ///< Of the section, where it numbers its pages anew.
    TRtfGrid FGrid;           ///< Of the first section.
    int FNormalHalfPoints = DefaultHalfPoints;
    std::optional<TCharStyle> FNormalLook; ///< Where the file has a stylesheet.
    bool FIsInShapeProperty = false;
    TMarkState FMarks;
    size_t FTextCount = 0; ///< The pieces of text read.
    /// The comments whose ranges were read, by their names, until their text is.
    std::map<QString, std::shared_ptr<TStoryComment>> FRangedComments;
    QString FAnnotationInitials;
    QString FAnnotationAuthor;
    QString FAnnotationReference;
    uint32_t FAnnotationTime = 0;
    TRtfShape* FShape = nullptr;   ///< The innermost shape that is being read.
    TRtfObject* FObject = nullptr; ///< The embedded object that is being read.
    int FObjectCount = 0;
    int FShapeDepth = 0;
};

} // namespace

bool IsRtf(TBytes bytes) {
    const size_t start = AsText(bytes).find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return start != std::string_view::npos && StartsWith(bytes.subspan(start), "{\\rtf");
}

TDocumentModel ReadRtf(TBytes bytes) {
    if (!IsRtf(bytes))
        throw EFormatError("The file is not an RTF document.");
    return TRtfReader(bytes).Read();
}
