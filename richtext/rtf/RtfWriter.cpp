#include "richtext/rtf/RtfWriter.h"

#include "richtext/model/Drawing.h"

#include "base/Rounding.h"
#include "readers/documents/Escaping.h"
#include "richtext/model/Catalog.h"
#include "richtext/model/Lists.h"
#include "richtext/model/ObjectStorage.h"
#include "richtext/model/Picture.h"
#include "richtext/rtf/RtfOutput.h"
#include "richtext/rtf/RtfTables.h"

#include <deque>
#include <optional>
#include <set>

namespace {

// In the order of the model's enumerations.
constexpr const char* Alignments[] = {"ql", "qc", "qr", "qj"};
constexpr const char* RowAlignments[] = {"trql", "trqc", "trqr", "trql"};
constexpr const char* TabKinds[] = {nullptr, "tqc", "tqr", "tqdec"};
constexpr const char* TabLeaders[] = {nullptr, "tldot", "tlhyph", "tlul", "tlth", "tlmdot"};
constexpr const char* Scripts[] = {nullptr, "super", "sub"};
constexpr const char* CellAlignments[] = {"clvertalt", "clvertalc", "clvertalb"};
/// By TTextFlow.
constexpr const char* CellFlows[] = {nullptr, "cltxbtlr", "cltxtbrl"};
constexpr const char* Sides[] = {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"};
/// By TBorderStyle.
constexpr const char* BorderStyles[] = {"brdrs",          "brdrdb",       "brdrdot",     "brdrdash",     "brdrth",
                                        "brdrdashd",      "brdrdashdd",   "brdrtriple",  "brdrtnthsg",   "brdrthtnsg",
                                        "brdrtnthtnsg",   "brdrtnthmg",   "brdrthtnmg",  "brdrtnthtnmg", "brdrtnthlg",
                                        "brdrthtnlg",     "brdrtnthtnlg", "brdrwavy",    "brdrwavydb",   "brdrdashsm",
                                        "brdrdashdotstr", "brdremboss",   "brdrengrave", "brdroutset",   "brdrinset"};
static_assert(std::size(BorderStyles) == BorderStyleCount);

constexpr std::pair<bool TCharStyle::*, const char*> Switches[] = {
    {&TCharStyle::Bold, "b"},        {&TCharStyle::Italic, "i"},  {&TCharStyle::Underline, "ul"},
    {&TCharStyle::Strike, "strike"}, {&TCharStyle::Caps, "caps"}, {&TCharStyle::SmallCaps, "scaps"}};
constexpr std::pair<int TParaStyle::*, const char*> Measures[] = {{&TParaStyle::LeftIndent, "li"},
                                                                  {&TParaStyle::RightIndent, "ri"},
                                                                  {&TParaStyle::FirstIndent, "fi"},
                                                                  {&TParaStyle::SpaceBefore, "sb"},
                                                                  {&TParaStyle::SpaceAfter, "sa"}};

class TRtfWriter : public TRtfOutput {
public:
    QByteArray Write(const TDocumentModel& model) {
        FFonts.Number(TCharStyle().Font);
        FNormalLook = CommonStyleLook(model.Body).value_or(TCharStyle());
        FFallbacks.try_emplace(FNormalLook.Font, FNormalLook.Fallback);
        FFonts.Number(FNormalLook.Font);
        WritePage(model.Page);
        WriteBody(model);
        const QByteArray body = std::exchange(FOut, {});
        // The lists' labels name fonts and colours too.
        WriteLists();
        const QByteArray lists = std::exchange(FOut, {});
        const QByteArray styles = StyleSheet();
        FOut += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
        WriteFonts(model.Fonts);
        WriteColors();
        FOut += styles + lists;
        WriteAuthors(model.Authors);
        WriteInfo(model.Properties);
        WriteUserProperties(model.CustomProperties);
        WriteBackground(model.Page.Background);
        return FOut + body + "}\n";
    }

private:
    /// A picture bullet's size in twips, which readers scale to the label's text: twelve points high.
    static QSize PictureBulletSize(const TStoryPicture& picture) {
        constexpr int Height = 240;
        const QSize own = picture.PixelSize();
        return {own.isEmpty() ? Height : Round(double(Height) * own.width() / own.height()), Height};
    }

    /// `picture` is the place of the level's picture bullet in the list table, or -1.
    void WriteLevel(const TListLevel& level, int picture) {
        const auto byte = [](qsizetype value) { return "\\'" + QByteArray(1, char(value)).toHex(); };
        FOut += "{\\listlevel";
        Word("levelnfc", int(level.Format));
        if (picture >= 0)
            Word("levelpicture", picture);
        Word("levelstartat", level.Start);
        Word("levelfollow", level.TabFollows ? 0 : 1);
        Word("leveljc", int(level.Alignment));
        Word("leveljcn", int(level.Alignment));
        FOut += "{\\leveltext" + byte(level.Pattern.size());
        QByteArray places;
        for (int place = 1; const QChar c : level.Pattern) {
            if (c.unicode() < ListLevelCount) {
                FOut += byte(c.unicode());
                places += byte(place);
            } else {
                Text(c);
            }
            ++place;
        }
        FOut += ";}{\\levelnumbers" + places + ";}";
        const TLabelLook& look = level.Look;
        if (look.Font)
            Word("f", FFonts.Number(*look.Font));
        for (const auto& [name, on] : {std::pair("b", look.Bold), {"i", look.Italic}, {"caps", look.Caps}})
            if (on)
                Word(name, *on ? 1 : 0);
        if (look.HalfPoints)
            Word("fs", *look.HalfPoints);
        if (look.Color)
            Word("cf", look.Color->isValid() ? FColors.Number(*look.Color) + 1 : 0);
        FOut += '}';
    }

    void WriteLists() {
        if (FLists.Items().empty())
            return;
        QByteArray overrides;
        FOut += "{\\*\\listtable\n";
        // The picture bullets come first, and the levels name them by their place.
        std::map<const TStoryPicture*, int> pictures;
        for (const auto& list : FLists.Items())
            for (const TListLevel& level : list->Levels)
                if (level.Picture && pictures.try_emplace(level.Picture.get(), int(pictures.size())).second) {
                    // Readers take a picture bullet from the group of a shape's picture.
                    FOut += pictures.size() == 1 ? "{\\*\\listpicture{\\*\\shppict" : "{\\*\\shppict";
                    WritePicture(*level.Picture->ForWriting(true), PictureBulletSize(*level.Picture));
                    FOut += '}';
                }
        FOut += pictures.empty() ? "" : "}\n";
        for (int number = 1; const auto& list : FLists.Items()) {
            const QByteArray id = QByteArray::number(number++);
            FOut += "{\\list\\listtemplateid" + id;
            for (const TListLevel& level : list->Levels)
                WriteLevel(level, level.Picture ? pictures[level.Picture.get()] : -1);
            FOut += "\\listid" + id + "}\n";
            overrides += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
        }
        FOut += "}{\\*\\listoverridetable" + overrides + "}\n";
    }

    void WritePage(const TPageSetup& page) {
        const std::pair<const char*, int> measures[] = {
            {"paperw", page.Size.width()},    {"paperh", page.Size.height()},  {"margl", page.Margins.left()},
            {"margt", page.WrittenTop()},     {"margr", page.Margins.right()}, {"margb", page.WrittenBottom()},
            {"headery", page.HeaderDistance}, {"footery", page.FooterDistance}};
        for (const auto& [name, value] : measures)
            Word(name, value);
        Word(page.HasTitlePage ? "titlepg" : nullptr);
        WriteTextFlow(page);
        WriteNumbering(page);
        Word(page.HasEvenPages ? "facingp" : nullptr);
        Word("deftab", page.TabWidth);
        Word(page.AddsParagraphSpaces ? nullptr : "htmautsp");
        Word(page.DropsSpaceAfterBreak ? "sprsspbf" : nullptr);
        Word(page.SpreadsBrokenLines ? "expshrtn" : nullptr);
        Word(page.UnderlinesTrailingSpaces ? nullptr : "noultrlspc");
        WritePageBorders(page);
        if (page.Columns.Count > 1) {
            Word("cols", page.Columns.Count);
            Word("colsx", page.Columns.Spacing);
            Word(page.Columns.HasSeparator ? "linebetcol" : nullptr);
        }
        if (page.LinePitch > 0 || page.CharGrid != TCharGrid::None) {
            Word(page.CharGrid == TCharGrid::None ? "sectspecifyl" : "sectspecifycl");
            if (page.CharGrid == TCharGrid::All)
                Word("sectspecifygen", 1);
            Word("sectlinegrid", page.LinePitch);
            // The grid's cells count from the size of the Normal text.
            if (page.CharGrid != TCharGrid::None)
                Word("sectexpand", CharSpaceOf(page.CharPitch, FNormalLook.HalfPoints));
        }
        FHasEvenPages = page.HasEvenPages;
        WriteMargins(page, nullptr);
    }

    /// The body's text, with the properties of each later section where it starts.
    void WriteBody(const TDocumentModel& model) {
        const std::vector<TSectionSetup>& sections = model.Page.LaterSections;
        size_t section = 0;
        const TFootnotes footnotes(model.Body);
        FFootnotes = &footnotes.Notes;
        FEndnotes = &footnotes.Endnotes;
        // Endnotes stand at the end of the document, numbered as it says.
        if (!FEndnotes->empty() || model.EndnoteNumbers) {
            Word(FFootnotes->empty() ? "fet1" : "fet2");
            Word("aenddoc");
            for (const auto& [name, format] : RtfEndnoteNumbers)
                if (format == model.EndnoteNumbers.value_or(TNumberFormat::LowerRoman))
                    Word(name.data());
        }
        const TStory body = WithSectionsOnTheirPages(footnotes.Body);
        FindRangeEnds(body, FRangeEnds);
        // A field's group closes before a section or a table, which the field does not reach into.
        WalkForWord(
            body,
            [&](const TParagraph& paragraph, bool) {
                if (paragraph.Style.StartsSection && section < sections.size()) {
                    CloseFields(0);
                    WriteSection(model.Page, section++, paragraph.Style.PageBreakBefore);
                }
                WriteParagraph(paragraph, 0, "par");
            },
            [&](const TStoryTable& table) {
                if (VisitInLineBox(table, 0))
                    return;
                CloseFields(0);
                if (const TParagraph* mark = MarkParagraph(table);
                    mark && mark->Style.StartsSection && section < sections.size())
                    WriteSection(model.Page, section++, mark->Style.PageBreakBefore);
                for (const TStoryRow& row : table.Rows)
                    WriteRow(table, row, 1);
            },
            [&](const TStoryTable& box) { VisitBox(box, 0); });
        CloseFields(0);
        // Sections that no paragraph starts are kept, one after another.
        while (section < sections.size())
            WriteSection(model.Page, section++, true);
        FFootnotes = nullptr;
        FEndnotes = nullptr;
    }

    /// `index` counts the later sections from 0.
    void WriteSection(const TPageSetup& page, size_t index, bool startsPage) {
        const TSectionSetup& section = page.LaterSections[index];
        FOut += "\\sect\\sectd";
        Word(!startsPage                            ? "sbknone"
             : section.StartsOn == TStartPage::Odd  ? "sbkodd"
             : section.StartsOn == TStartPage::Even ? "sbkeven"
                                                    : nullptr);
        const std::pair<const char*, int> measures[] = {
            {"pgwsxn", section.Size.width()},      {"pghsxn", section.Size.height()},
            {"marglsxn", section.Margins.left()},  {"margtsxn", section.WrittenTop()},
            {"margrsxn", section.Margins.right()}, {"margbsxn", section.WrittenBottom()},
            {"headery", section.HeaderDistance},   {"footery", section.FooterDistance}};
        for (const auto& [name, value] : measures)
            Word(name, value);
        Word(section.Size.width() > section.Size.height() ? "lndscpsxn" : nullptr);
        if (section.Columns.Count > 1) {
            Word("cols", section.Columns.Count);
            Word("colsx", section.Columns.Spacing);
            Word(section.Columns.HasSeparator ? "linebetcol" : nullptr);
        }
        Word(section.HasTitlePage ? "titlepg" : nullptr);
        WriteTextFlow(section);
        WriteNumbering(section);
        WritePageBorders(section);
        WriteMargins(section, index == 0 ? &page : &page.LaterSections[index - 1]);
    }

    void WritePageBorders(const TSectionSetup& page) {
        constexpr const char* PageSides[] = {"pgbrdrt", "pgbrdrl", "pgbrdrb", "pgbrdrr"};
        bool hasAny = false;
        for (int side = 0; side < SideCount; ++side) {
            const TStoryBorder& border = page.PageBorders[side];
            if (border.Width <= 0)
                continue;
            hasAny = true;
            Word(PageSides[side]);
            Word(BorderStyles[int(border.Style)]);
            Word("brdrw", border.Width);
            ColorWord("brdrcf", border.Color);
            Word("brsp", page.PageBorderSpaces[side]);
        }
        if (hasAny && PageBorderOptions(page) != 0)
            Word("pgbrdropt", PageBorderOptions(page));
    }

    void WriteTextFlow(const TSectionSetup& section) {
        if (section.Flow != TTextFlow::Across)
            Word("stextflow", section.Flow == TTextFlow::Upward ? 2 : 1);
    }

    void WriteNumbering(const TSectionSetup& section) {
        for (const auto& [name, format] : RtfPageNumbers)
            if (format == section.PageNumbers && format != TNumberFormat::Decimal)
                Word(std::string(name).c_str());
        if (!section.FirstPageNumber)
            return;
        Word("pgnstarts", *section.FirstPageNumber);
        Word("pgnrestart");
    }

    /// A story that is empty in a later section has that of the section `before`, unless it replaces one.
    void WriteMargins(const TSectionSetup& page, const TSectionSetup* before) {
        // Where even pages have their own, the usual header and footer are those of odd pages.
        const std::pair<const char*, TStory TSectionSetup::*> stories[] = {
            {FHasEvenPages ? "headerr" : "header", &TSectionSetup::Header},
            {FHasEvenPages ? "footerr" : "footer", &TSectionSetup::Footer},
            {"headerf", &TSectionSetup::FirstHeader},
            {"footerf", &TSectionSetup::FirstFooter},
            {"headerl", &TSectionSetup::EvenHeader},
            {"footerl", &TSectionSetup::EvenFooter}};
        // Even pages show theirs only where the document has them, but they are kept for when it does.
        for (const auto& [name, kind] : stories) {
            const TStory& story = page.*kind;
            if (story.empty() && (!before || (before->*kind).empty()))
                continue;
            FOut += '{';
            Word(name);
            WriteStory(story, 0, "par");
            FOut += "}\n";
        }
    }

    /// A box floats as a shape, anchored in the next paragraph; a frame as wide as its text, which a shape cannot be,
    /// is kept as paragraphs with a frame.
    void VisitBox(const TStoryTable& box, int depth) {
        // The boxes in a box, which a shape's text holds as tables, float beside it.
        if (std::vector<TStoryTable> lifted = LiftInnerBoxes(box); !lifted.empty()) {
            for (TStoryTable& made : lifted)
                VisitBox(FMadeBoxes.emplace_back(std::move(made)), depth);
            return;
        }
        if (!IsTextFrame(box))
            return FBoxes.push_back(&box);
        const TStoryTable* outer = std::exchange(FFrame, &box);
        for (const TStoryBlock& block : box.Rows[0].Cells[0].Content)
            WriteParagraph(*block.Paragraph(), depth, "par");
        FFrame = outer;
    }

    /// A box in the line, which RTF has no form for, floats at the top of the next paragraph, but in a text box, which
    /// holds no other. False for any other table.
    bool VisitInLineBox(const TStoryTable& table, int depth) {
        if (FIsInBox || !IsInLineBox(table))
            return false;
        VisitBox(FMadeBoxes.emplace_back(FloatedInLineBox(table)), depth);
        return true;
    }

    /// `end` closes the story's last paragraph. A box in a text box stays a table.
    void WriteStory(const TStory& story, int depth, const char* end) override {
        const std::function<void(const TStoryTable&)> visitBox = [&](const TStoryTable& box) { VisitBox(box, depth); };
        FindRangeEnds(story, FRangeEnds);
        // The fields of a story are its own: the groups of those around it stay open.
        const std::vector<const TStoryField*> outerFields = std::exchange(FOpenFields, {});
        WalkForWord(
            story,
            [&](const TParagraph& paragraph, bool isLast) { WriteParagraph(paragraph, depth, isLast ? end : "par"); },
            [&](const TStoryTable& table) {
                if (VisitInLineBox(table, depth))
                    return;
                CloseFields(0);
                for (const TStoryRow& row : table.Rows)
                    WriteRow(table, row, depth + 1);
            },
            FIsInBox ? nullptr : visitBox);
        CloseFields(0);
        FOpenFields = outerFields;
    }

    /// Closes the groups of the open fields from the `kept` outermost on.
    void CloseFields(size_t kept) {
        for (; FOpenFields.size() > kept; FOpenFields.pop_back())
            FOut += "}}";
    }

    /// Closes the fields and the ranges that end with `run`.
    void CloseRanges(const TStoryRun& run) {
        const auto endsHere = [&](const void* range) {
            const auto end = FRangeEnds.find(range);
            return end == FRangeEnds.end() || end->second == &run;
        };
        // The text of a comment, written at the end of its range, has ranges of its own.
        std::vector<const TTextMark*> ended;
        std::erase_if(FOpenRanges, [&](const TTextMark* open) {
            if (endsHere(open))
                ended.push_back(open);
            return endsHere(open);
        });
        for (const TTextMark* mark : ended)
            WriteRangeEnd(*mark);
        if (const auto end = std::ranges::find_if(FOpenFields, endsHere); end != FOpenFields.end())
            CloseFields(size_t(end - FOpenFields.begin()));
    }

    /// Of a comment: the number that its range and its annotation share.
    int CommentNumber(const TStoryComment* comment) {
        return FCommentNumbers.try_emplace(comment, int(FCommentNumbers.size()) + 1).first->second;
    }

    void WriteRangeStart(const TTextMark& mark) {
        if (mark.Kind == TTextMark::TKind::Comment) {
            FOut += "{\\*\\atrfstart " + QByteArray::number(CommentNumber(mark.Comment.get())) + '}';
            return;
        }
        FOut += "{\\*\\bkmkstart ";
        Text(mark.Name);
        FOut += '}';
    }

    /// A comment's annotation follows the end of its range.
    void WriteRangeEnd(const TTextMark& mark) {
        if (mark.Kind == TTextMark::TKind::Bookmark) {
            FOut += "{\\*\\bkmkend ";
            Text(mark.Name);
            FOut += '}';
            return;
        }
        const TStoryComment& comment = *mark.Comment;
        const QByteArray number = QByteArray::number(CommentNumber(&comment));
        FOut += "{\\*\\atrfend " + number + "}{\\*\\atnid ";
        Text(comment.Initials);
        FOut += "}{\\*\\atnauthor ";
        Text(comment.Author);
        FOut += "}\\chatn {\\*\\annotation{\\*\\atnref " + number + '}';
        if (comment.Time.isValid())
            FOut += "{\\*\\atndate " + QByteArray::number(ToDttm(comment.Time)) + '}';
        // The ranges of the comment's own text are its own.
        const std::vector<const TTextMark*> outerRanges = std::exchange(FOpenRanges, {});
        WriteStory(comment.Content, 0, nullptr);
        FOpenRanges = outerRanges;
        FOut += '}';
    }

    /// Opens and closes, before a run of `style`, the fields whose result it is and the ranges of bookmarks and
    /// comments. A range is written once: where its text comes again, it is not opened again.
    void WriteMarkChanges(const TCharStyle& style) {
        size_t kept = 0;
        while (kept < FOpenFields.size() && kept < style.Fields.size() && FOpenFields[kept] == style.Fields[kept].get())
            ++kept;
        CloseFields(kept);
        for (size_t i = kept; i < style.Fields.size(); ++i) {
            FOpenFields.push_back(style.Fields[i].get());
            FOut += "{\\field{\\*\\fldinst ";
            Text(style.Fields[i]->Instruction);
            FOut += "}{\\fldrslt ";
        }
        for (const auto& mark : style.Marks) {
            if (mark->Kind == TTextMark::TKind::Control || !FWrittenMarks.insert(mark.get()).second)
                continue;
            if (mark->Kind == TTextMark::TKind::EmptyField) {
                FOut += "{\\field{\\*\\fldinst ";
                Text(mark->Name);
                FOut += "}{\\fldrslt }}";
                continue;
            }
            WriteRangeStart(*mark);
            if (mark->IsPoint)
                WriteRangeEnd(*mark);
            else
                FOpenRanges.push_back(mark.get());
        }
    }

    void ResetParagraph(int depth) {
        FOut += "\\pard\\plain ";
        if (depth > 0) {
            Word("intbl");
            Word("itap", depth);
        }
    }

    /// The frame of the paragraphs of `frame`, which leaves their width to their text.
    void WriteFrame(const TStoryTable& frame) {
        static constexpr const char* Across[] = {"phpg", "phmrg", "phcol"};
        static constexpr const char* Down[] = {"pvpg", "pvmrg", "pvpara"};
        const TBoxPlace& place = frame.Place;
        const Qt::Alignment across = place.Alignment & Qt::AlignHorizontal_Mask;
        const Qt::Alignment down = place.Alignment & Qt::AlignVertical_Mask;
        Word(Across[int(place.Across)]);
        Word(Down[int(place.Down)]);
        if (across)
            Word(across & Qt::AlignHCenter ? "posxc" : across & Qt::AlignRight ? "posxr" : "posxl");
        else
            Word(place.Offset.x() < 0 ? "posnegx" : "posx", place.Offset.x());
        if (down)
            Word(down & Qt::AlignVCenter ? "posyc" : down & Qt::AlignBottom ? "posyb" : "posyt");
        else
            Word(place.Offset.y() < 0 ? "posnegy" : "posy", place.Offset.y());
        // Negative for an exact height.
        if (const int height = frame.Rows[0].Height; height > 0)
            Word("absh", place.FitsHeight ? height : -height);
    }

    void WriteParagraph(const TParagraph& paragraph, int depth, const char* end) {
        ResetParagraph(depth);
        WriteStyle(paragraph.Style);
        if (FFrame)
            WriteFrame(*FFrame);
        for (const TStoryTable* box : std::exchange(FBoxes, {}))
            WriteBox(*box);
        if (paragraph.Style.List) {
            // For readers that know no lists.
            FOut += "{\\listtext ";
            Text(FCounter.Next(paragraph.Style.List, paragraph.Style.ListLevel));
            FOut += '}';
        }
        const std::optional<QString> noteMark = std::exchange(FNoteMark, std::nullopt);
        for (const TStoryRun& run : paragraph.Runs) {
            if (&run != &paragraph.Runs.front())
                CloseRanges(*(&run - 1));
            WriteMarkChanges(run.Style);
            // The number that a note starts with is the one that readers count.
            if (&run == &paragraph.Runs.front() && noteMark && run.Text == *noteMark && !run.Picture) {
                FOut += '{';
                WriteStyle(run.Style);
                FOut += "\\chftn}";
            } else {
                WriteRun(run);
            }
        }
        if (!paragraph.Runs.empty())
            CloseRanges(paragraph.Runs.back());
        // The empty ranges and fields that stand after the text.
        const std::vector<const TStoryField*> openFields = std::exchange(FOpenFields, {});
        TCharStyle points;
        for (const auto& mark : paragraph.MarkStyle.Marks)
            if (mark->IsPoint)
                points.Marks.push_back(mark);
        WriteMarkChanges(points);
        FOpenFields = openFields;
        WriteStyle(paragraph.MarkStyle);
        Word(end);
        FOut += '\n';
    }

    void WriteStyle(const TParaStyle& style) {
        Word(style.RightToLeft ? "rtlpar" : nullptr);
        Word(Alignments[int(style.Alignment)]);
        for (const auto& [measure, name] : Measures)
            if (style.*measure != 0)
                Word(name, style.*measure);
        if (style.LineRule != TLineRule::Multiple || style.LineSpacing != SingleLineSpacing) {
            Word("sl", style.LineRule == TLineRule::Exact ? -style.LineSpacing : style.LineSpacing);
            Word("slmult", style.LineRule == TLineRule::Multiple);
        }
        Word(style.PageBreakBefore ? "pagebb" : nullptr);
        Word(style.KeepWithNext ? "keepn" : nullptr);
        Word(style.KeepLines ? "keep" : nullptr);
        Word(style.WidowControl ? "widctlpar" : nullptr);
        constexpr const char* ParagraphSides[] = {"brdrt", "brdrl", "brdrb", "brdrr", "brdrbtw"};
        for (size_t side = 0; side < style.Borders.size(); ++side) {
            const TStoryBorder& border = style.Borders[side];
            if (border.Width <= 0)
                continue;
            Word(ParagraphSides[side]);
            Word(BorderStyles[int(border.Style)]);
            Word("brdrw", border.Width);
            ColorWord("brdrcf", border.Color);
            if (border.Space > 0)
                Word("brsp", border.Space);
        }
        ColorWord("cbpat", style.Background);
        if (style.HeadingLevel > 0)
            Word("outlinelevel", style.HeadingLevel - 1);
        for (const TTabStop& tab : style.Tabs) {
            Word(TabKinds[int(tab.Kind)]);
            Word(TabLeaders[int(tab.Leader)]);
            Word("tx", tab.Position);
        }
        if (style.List) {
            Word("ls", FLists.Number(style.List) + 1);
            Word("ilvl", style.ListLevel);
        }
        if (const TLookChange<TParaStyle>& change = style.LookChange; change.IsOn) {
            Word("prauth", std::max(change.Author, 0));
            if (const uint32_t time = ToDttm(change.Time))
                Word("prdate", int(time));
            if (change.Before) {
                FOut += "{\\*\\oldpprops\\pard";
                TParaStyle before = *change.Before;
                before.LookChange = {};
                WriteStyle(before);
                FOut += '}';
            }
        }
    }

    void WriteStyle(const TCharStyle& style) {
        // Text of the default style may come first, knowing nothing of the font: the first that knows it counts.
        if (const auto [fallback, isNew] = FFallbacks.try_emplace(style.Font, style.Fallback);
            !isNew && fallback->second == TFontFallback())
            fallback->second = style.Fallback;
        Word("f", FFonts.Number(style.Font));
        Word("fs", style.HalfPoints);
        if (style.Scale != 100)
            Word("charscalex", style.Scale);
        if (style.Spacing != 0)
            Word("expndtw", style.Spacing);
        if (style.KernsFrom > 0)
            Word("kerning", style.KernsFrom);
        for (const auto& [flag, name] : Switches)
            Word(style.*flag ? name : nullptr);
        Word(Scripts[int(style.Script)]);
        // In half-points.
        if (const int raise = std::clamp(style.Raise, -MaxRaise, MaxRaise) / 10)
            Word(raise > 0 ? "up" : "dn", std::abs(raise));
        ColorWord("cf", style.Color);
        ColorWord("chcbpat", style.Background);
        if (style.Revision.Kind != TRevision::None) {
            const bool isDeleted = style.Revision.Kind == TRevision::Deleted;
            Word(isDeleted ? "deleted" : "revised");
            Word(isDeleted ? "revauthdel" : "revauth", std::max(style.Revision.Author, 0));
            if (const uint32_t time = ToDttm(style.Revision.Time))
                Word(isDeleted ? "revdttmdel" : "revdttm", int(time));
        }
        if (const TLookChange<TCharStyle>& change = style.LookChange; change.IsOn) {
            Word("crauth", std::max(change.Author, 0));
            if (const uint32_t time = ToDttm(change.Time))
                Word("crdate", int(time));
            if (change.Before) {
                FOut += "{\\*\\oldcprops";
                TCharStyle before = *change.Before;
                before.Revision = {};
                before.LookChange = {};
                WriteStyle(before);
                FOut += '}';
            }
        }
    }

    /// A note's reference, followed by its text.
    void WriteNote(const TStoryRun& reference, const TStory& note, bool isEndnote) {
        FOut += '{';
        WriteStyle(reference.Style);
        FOut += isEndnote ? "\\chftn{\\footnote\\ftnalt " : "\\chftn{\\footnote ";
        FNoteMark = reference.Text;
        WriteStory(note, 0, nullptr);
        FNoteMark.reset();
        FOut += "}}";
    }

    void WriteRun(const TStoryRun& run) {
        if (const int note = run.Style.Footnote;
            note > 0 && FFootnotes && FFootnotes->contains(note) && !run.Picture && FWrittenNotes.insert(note).second)
            return WriteNote(run, FFootnotes->at(note), false);
        if (const int note = run.Style.Endnote;
            note > 0 && FEndnotes && FEndnotes->contains(note) && !run.Picture && FWrittenEndnotes.insert(note).second)
            return WriteNote(run, FEndnotes->at(note), true);
        const QString instruction = TFieldEffect::Instruction(run.Style);
        if (!instruction.isEmpty()) {
            FOut += "{\\field{\\*\\fldinst ";
            Text(instruction);
            FOut += "}{\\fldrslt ";
        }
        FOut += '{';
        WriteStyle(run.Style);
        if (run.Picture) {
            const std::optional<TObjectStorage> object =
                run.Picture->Object() ? ObjectStorageOf(*run.Picture->Object()) : std::nullopt;
            if (object)
                WriteObjectStart(*object, run.PictureSize);
            WritePicture(*run.Picture->ForWriting(true), run.PictureSize);
            if (object)
                FOut += "}}";
        }
        Text(run.Text);
        FOut += instruction.isEmpty() ? "}" : "}}}";
    }

    /// Where a table stands that the text flows beside; nothing for one in the flow.
    void WriteTablePlace(const TStoryTable& table) {
        if ((table.Float != TFloat::Left && table.Float != TFloat::Right) || IsFloatingBox(table))
            return;
        static constexpr const char* Across[] = {"tphpg", "tphmrg", "tphcol"};
        static constexpr const char* Down[] = {"tpvpg", "tpvmrg", "tpvpara"};
        const TBoxPlace& place = table.Place;
        const Qt::Alignment across = place.Alignment & Qt::AlignHorizontal_Mask;
        const Qt::Alignment down = place.Alignment & Qt::AlignVertical_Mask;
        Word(Across[int(place.Across)]);
        Word(Down[int(place.Down)]);
        // A table that keeps to the right of the text with no place of its own stands at the right.
        if (across & Qt::AlignHCenter)
            Word("tposxc");
        else if (across & Qt::AlignRight || (!across && table.Float == TFloat::Right && place.Offset.x() == 0))
            Word("tposxr");
        else
            Word(place.Offset.x() < 0 ? "tposnegx" : "tposx", place.Offset.x());
        if (down & Qt::AlignVCenter)
            Word("tposyc");
        else if (down & Qt::AlignBottom)
            Word("tposyb");
        else
            Word(place.Offset.y() < 0 ? "tposnegy" : "tposy", place.Offset.y());
        Word("tdfrmtxtLeft", place.FromText.left());
        Word("tdfrmtxtTop", place.FromText.top());
        Word("tdfrmtxtRight", place.FromText.right());
        Word("tdfrmtxtBottom", place.FromText.bottom());
    }

    void WriteRowDefinition(const TStoryTable& table, const TStoryRow& row) {
        Word("trowd");
        Word("trgaph", table.CellPadding);
        Word("trpaddfl3\\trpaddl", table.CellPadding);
        Word("trpaddfr3\\trpaddr", table.CellPadding);
        Word("trleft", row.Left);
        Word("trrh", row.IsExactHeight ? -row.Height : row.Height);
        Word(row.KeepsTogether ? "trkeep" : nullptr);
        Word(row.RepeatsAsHeader ? "trhdr" : nullptr);
        if (table.CellSpacing > 0)
            for (const char* side : {"l", "t", "r", "b"})
                // Each cell keeps half the room between two at each of its sides.
                FOut +=
                    QByteArray("\\trspd") + side + QByteArray::number(table.CellSpacing / 2) + "\\trspdf" + side + "3 ";
        Word(RowAlignments[int(table.Alignment)]);
        Word(table.RightToLeft ? "rtlrow" : nullptr);
        WriteTablePlace(table);
        int right = row.Left;
        for (const TStoryCell& cell : row.Cells) {
            Word(cell.ContinuesAbove ? "clvmrg" : IsContinuedBelow(table, row, cell) ? "clvmgf" : nullptr);
            Word(CellAlignments[int(cell.Alignment)]);
            Word(CellFlows[int(cell.Flow)]);
            // Word reads the left padding from \clpadt and the top from \clpadl.
            const std::pair<const char*, int> paddings[] = {
                {"clpadft3\\clpadt", cell.Padding},
                {"clpadfl3\\clpadl", cell.PaddingAbove},
                {"clpadfr3\\clpadr", cell.PaddingRight >= 0 ? cell.PaddingRight : cell.Padding},
                {"clpadfb3\\clpadb", cell.PaddingBelow}};
            for (const auto& [word, padding] : paddings)
                if (padding >= 0)
                    Word(word, padding);
            for (int side = 0; side < SideCount; ++side) {
                if (cell.Borders[side].Width <= 0)
                    continue;
                Word(Sides[side]);
                Word(BorderStyles[int(cell.Borders[side].Style)]);
                Word("brdrw", cell.Borders[side].Width);
                ColorWord("brdrcf", cell.Borders[side].Color);
            }
            ColorWord("clcbpat", cell.Background);
            Word("cellx", right += cell.Width);
        }
    }

    void WriteRow(const TStoryTable& table, const TStoryRow& row, int depth) {
        const bool isNested = depth > 1;
        if (!isNested)
            WriteRowDefinition(table, row);
        for (const TStoryCell& cell : row.Cells)
            WriteStory(cell.Content, depth, isNested ? "nestcell" : "cell");
        ResetParagraph(depth);
        FOut += isNested ? "{\\*\\nesttableprops" : "{";
        WriteRowDefinition(table, row);
        FOut += isNested ? "\\nestrow}{\\nonesttables\\par}\n" : "\\row}\n";
    }

    bool FHasEvenPages = false;
    const std::map<int, TStory>* FFootnotes = nullptr; ///< While the body is written.
    std::set<int> FWrittenNotes;
    const std::map<int, TStory>* FEndnotes = nullptr; ///< While the body is written.
    std::set<int> FWrittenEndnotes;
    std::optional<QString> FNoteMark; ///< The reference of the note that is being written, until its first paragraph.
    std::vector<const TStoryTable*> FBoxes; ///< Anchored in the next paragraph.
    const TStoryTable* FFrame = nullptr;    ///< Of the paragraphs that are being written.
    std::deque<TStoryTable> FMadeBoxes;     ///< Those that stand for boxes that the format has no form for.
    TCatalog<std::shared_ptr<const TStoryList>> FLists;
    TListCounter FCounter;
    std::vector<const TStoryField*> FOpenFields; ///< Whose groups are open, the outermost first.
    std::vector<const TTextMark*> FOpenRanges;
    std::set<const TTextMark*> FWrittenMarks;
    TRangeEnds FRangeEnds; ///< Where each field and range ends.
    std::map<const TStoryComment*, int> FCommentNumbers;
};

} // namespace

QByteArray WriteRtf(const TDocumentModel& model) {
    return TRtfWriter().Write(model);
}
