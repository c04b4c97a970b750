#include "richtext/document/StoryInserter.h"

#include "base/Rounding.h"
#include "richtext/document/LineMetrics.h"
#include "richtext/document/ListLabels.h"
#include "richtext/document/RichDocument.h"
#include "richtext/document/TextFormats.h"
#include "richtext/document/TurnedText.h"
#include "richtext/model/Lists.h"
#include "richtext/model/Picture.h"
#include "richtext/model/TableGrid.h"

#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

namespace {

/// Whether the document shows the marks of tracked changes, or leaves deleted text out.
bool IsShowingRevisions(const QTextCursor& cursor) {
    const auto* document = qobject_cast<const TRichDocument*>(cursor.document());
    return !document || document->Page().ShowsRevisions;
}

/// The time to lay tables out grows steeply with their depth. Deeper ones are shown as their paragraphs.
constexpr int MaxTableDepth = 6;

/// A table is laid out as a whole, in more than linear time, so a longer one is held in several.
constexpr size_t RowsPerPiece = 100;
/// Qt keeps a table that follows another this far below it, in pixels.
constexpr double TableGap = 1 / DeviceUnitsPerPixel;

/// The height of a line, as a multiple of its font size; and the width of an average character.
constexpr double LineHeightFactor = 1.2;
constexpr double CharacterWidthFactor = 0.5;

bool IsEmptyParagraph(const TStoryBlock& block) {
    return block.Paragraph() && block.Paragraph()->Runs.empty();
}

int LineHeight(const TCharStyle& style) {
    return int(std::clamp(style.HalfPoints, 0, MaxLength) * TwipsPerPoint * LineHeightFactor / 2);
}

/// The height in twips of an empty paragraph's line, by its own font and line spacing, and of the space above it.
int EmptyLineHeight(const TParagraph& paragraph, int linePitch) {
    const TParaStyle& style = paragraph.Style;
    double line = std::clamp(style.LineSpacing, 0, MaxLength);
    if (style.LineRule != TLineRule::Exact) {
        const TLineHeight height = TLineHeight::Of(style, paragraph.MarkStyle, linePitch);
        const QFont font = LayoutFont(paragraph.MarkStyle);
        line = height.IsFixed ? height.Value
                              : WholeLineTwips(SingleLineEm(font) * font.pointSizeF() * TwipsPerPoint,
                                               std::min(style.LineSpacing, 10 * SingleLineSpacing));
    }
    return std::clamp(Round(line) + std::clamp(style.SpaceBefore, 0, MaxLength), 0, MaxLength);
}

/// Turned lines are no longer than this, nor shorter.
constexpr int MostTurnedLength = 8 * TwipsPerInch;
constexpr int LeastTurnedLength = TwipsPerInch / 4;

/// Qt's rows have no least height, so they are padded by what their text is not expected to fill.
int EstimateHeight(const TStoryCell& cell) {
    // The turned text of a row of a set height fills it.
    if (cell.Flow != TTextFlow::Across)
        return MaxLength;
    if (cell.ShownHeight >= 0)
        return cell.ShownHeight;
    double height = 0;
    for (const TStoryBlock& block : cell.Content) {
        const TParagraph* paragraph = block.Paragraph();
        if (!paragraph)
            return MaxLength;
        // A row of exact height does not show it.
        if (paragraph->Style.IsClipped)
            continue;
        int line = LineHeight(paragraph->Runs.empty() ? paragraph->MarkStyle : paragraph->Runs.front().Style);
        double width = 0;
        qsizetype breaks = 0;
        for (const TStoryRun& run : paragraph->Runs) {
            width += run.Text.size() * LineHeight(run.Style) * CharacterWidthFactor / LineHeightFactor;
            breaks += run.Text.count(LineBreak);
            line = std::max(line, run.PictureSize.height());
        }
        // A line of an exact height has it whatever its text, and one of a least height at least that.
        const int spacing = std::clamp(paragraph->Style.LineSpacing, 0, MaxLength);
        if (paragraph->Style.LineRule == TLineRule::Exact && spacing > 0)
            line = spacing;
        else if (paragraph->Style.LineRule == TLineRule::AtLeast)
            line = std::max(line, spacing);
        height += (1 + double(breaks) + std::floor(width / std::max(cell.Width, 1))) * line +
                  paragraph->Style.SpaceBefore + paragraph->Style.SpaceAfter;
    }
    return int(std::clamp<double>(height, 0, MaxLength));
}

/// Above and below the text of a cell.
std::pair<int, int> VerticalPadding(const TStoryCell& cell, const TStoryTable& table) {
    return {cell.PaddingAbove >= 0 ? cell.PaddingAbove : table.CellPaddingAbove,
            cell.PaddingBelow >= 0 ? cell.PaddingBelow : table.CellPaddingBelow};
}

int SpareHeight(const TStoryRow& row, const TStoryTable& table) {
    constexpr int MaxRowHeight = 5 * TwipsPerInch;
    int spare = std::clamp(row.Height, 0, MaxRowHeight);
    const int height = spare;
    for (const TStoryCell& cell : row.Cells) {
        const auto [above, below] = VerticalPadding(cell, table);
        if (spare > 0)
            spare = std::min(spare, height - EstimateHeight(cell) - above - below);
    }
    return std::max(spare, 0);
}

/// The space before and after a paragraph among its neighbours, as Word keeps them.
std::pair<int, int> OwnSpacing(const TStory& story, size_t index) {
    const TParaStyle& style = story[index].Paragraph()->Style;
    const auto closesUpTo = [&](size_t other) {
        return style.ContextualSpacing && other < story.size() && story[other].Paragraph() &&
               story[other].Paragraph()->Style.NamedStyle == style.NamedStyle;
    };
    // Word leaves its automatic space out between the items of one list, as HTML does.
    const auto sameList = [&](size_t other) {
        return style.HasAutoSpacing && style.List && other < story.size() && story[other].Paragraph() &&
               story[other].Paragraph()->Style.List == style.List;
    };
    return {closesUpTo(index - 1) || sameList(index - 1) ? 0 : std::max(style.SpaceBefore, 0),
            closesUpTo(index + 1) || sameList(index + 1) ? 0 : std::max(style.SpaceAfter, 0)};
}

bool EndsWithPageBreak(const TParagraph& paragraph) {
    return !paragraph.Runs.empty() && paragraph.Runs.back().Text.endsWith(PageBreak);
}

/// Whether the space after the paragraph at `index` is shown as space before the next one.
bool PassesSpaceOn(const TStory& story, size_t index) {
    const TParagraph* paragraph = story[index].Paragraph();
    const TParagraph* next = index + 1 < story.size() ? story[index + 1].Paragraph() : nullptr;
    return paragraph && next && !next->Style.PageBreakBefore && !EndsWithPageBreak(*paragraph);
}

/// Whether the paragraph at `index` shares the box of its borders with the one before it.
bool JoinsBorders(const TStory& story, size_t index) {
    const TParagraph* paragraph = index < story.size() ? story[index].Paragraph() : nullptr;
    const TParagraph* previous = index > 0 && paragraph ? story[index - 1].Paragraph() : nullptr;
    return previous && HasBorders(paragraph->Style.Borders) && SharesBorders(previous->Style, paragraph->Style);
}

/// The room that the borders of the paragraph at `index` take above and below its text.
std::pair<int, int> BorderRoom(const TStory& story, size_t index) {
    const TParaStyle& style = story[index].Paragraph()->Style;
    const auto room = [&](int side) { return BorderExtent(style.Borders[side]); };
    return {room(JoinsBorders(story, index) ? BetweenSide : TopSide),
            JoinsBorders(story, index + 1) ? 0 : room(BottomSide)};
}

/// The style of a paragraph among its neighbours.
TParaStyle ShownStyle(const TStory& story, size_t index, bool addsSpaces) {
    const TParagraph& paragraph = *story[index].Paragraph();
    TParaStyle style = paragraph.Style;
    std::tie(style.SpaceBefore, style.SpaceAfter) = OwnSpacing(story, index);
    // Word puts no automatic space above the first paragraph of a text (the body, a cell, a note), as HTML puts none.
    if (index == 0 && style.IsAutoSpaceBefore)
        style.SpaceBefore = 0;
    // Word lets the space after a paragraph and the space before the next overlap, as margins do in HTML, unless the
    // document asks it to add them up; its automatic spaces always overlap. The space between them all goes before
    // the next paragraph, since Qt would let them overlap.
    if (index > 0 && PassesSpaceOn(story, index - 1)) {
        const int passed = OwnSpacing(story, index - 1).second;
        style.SpaceBefore = !addsSpaces || (style.HasAutoSpacing && story[index - 1].Paragraph()->Style.HasAutoSpacing)
                                ? std::max(style.SpaceBefore, passed)
                                : style.SpaceBefore + passed;
    }
    if (PassesSpaceOn(story, index))
        style.SpaceAfter = 0;
    // Borders keep their text away from the space around them.
    const auto [roomAbove, roomBelow] = BorderRoom(story, index);
    style.SpaceBefore +=
        roomAbove + (index > 0 && PassesSpaceOn(story, index - 1) ? BorderRoom(story, index - 1).second : 0);
    if (!PassesSpaceOn(story, index))
        style.SpaceAfter += roomBelow;
    // Qt would stretch or cut a picture's line like one of text.
    if (std::ranges::any_of(paragraph.Runs, [](const TStoryRun& run) { return bool(run.Picture); })) {
        style.LineRule = TLineRule::Multiple;
        style.LineSpacing = SingleLineSpacing;
    }
    return style;
}

/// The style of the paragraph's tallest text, which gives its lines their height; null where a picture does.
const TCharStyle* TallestText(const TParagraph& paragraph) {
    const TCharStyle* tallest = nullptr;
    for (const TStoryRun& run : paragraph.Runs) {
        if (run.Picture)
            return nullptr;
        if (!run.Text.isEmpty() && (!tallest || run.Style.HalfPoints > tallest->HalfPoints))
            tallest = &run.Style;
    }
    return tallest ? tallest : &paragraph.MarkStyle;
}

/// Spaces at the end of a paragraph give its last line no height of their own: they take the size of the text
/// before them. A paragraph of spaces only is as high as its style's font, where the reader knows it. Null where
/// nothing changes.
std::optional<TParagraph> SpacesSizedByText(const TParagraph& paragraph) {
    const auto isSpaces = [](const QString& text) {
        return std::ranges::all_of(text, [](QChar character) { return character == u' '; });
    };
    auto last = paragraph.Runs.end();
    for (auto run = paragraph.Runs.begin(); run != paragraph.Runs.end(); ++run) {
        if (run->Picture)
            return std::nullopt;
        // Deleted text, shown or not, is kept as it is.
        if (!run->Text.isEmpty() && (!isSpaces(run->Text) || run->Style.Revision.Kind == TRevision::Deleted))
            last = run;
    }
    if (last == paragraph.Runs.end() && !paragraph.StyleLook)
        return std::nullopt;
    const TCharStyle& size = last != paragraph.Runs.end() ? last->Style : *paragraph.StyleLook;
    const auto first = last != paragraph.Runs.end() ? last + 1 : paragraph.Runs.begin();
    const auto differs = [&](const TStoryRun& run) {
        return !run.Text.isEmpty() &&
               (run.Style.HalfPoints != size.HalfPoints || run.Style.Font != size.Font || run.Style.Bold != size.Bold ||
                run.Style.Italic != size.Italic || run.Style.Script != size.Script);
    };
    if (std::none_of(first, paragraph.Runs.end(), differs))
        return std::nullopt;
    TParagraph sized = paragraph;
    for (auto run = sized.Runs.begin() + (first - paragraph.Runs.begin()); run != sized.Runs.end(); ++run) {
        run->Style.Font = size.Font;
        run->Style.HalfPoints = size.HalfPoints;
        run->Style.Bold = size.Bold;
        run->Style.Italic = size.Italic;
        run->Style.Script = size.Script;
    }
    return sized;
}

/// Whether `font` has every letter of the paragraph but lacks a combining mark set on one of them. Qt draws such a
/// mark, with its letter, in a fallback font, and gives the line that font's height too; the fonts that ours stand in
/// for carry these marks.
bool LacksOnlyCombiningMarks(const TParagraph& paragraph, const TCharStyle& font) {
    const auto isMark = [](QChar character) {
        const QChar::Category category = character.category();
        return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
               category == QChar::Mark_Enclosing;
    };
    if (std::ranges::none_of(paragraph.Runs,
                             [&](const TStoryRun& run) { return std::ranges::any_of(run.Text, isMark); }))
        return false;
    const QRawFont raw = QRawFont::fromFont(LayoutFont(font));
    bool lacksMark = false;
    for (const TStoryRun& run : paragraph.Runs)
        for (const QChar character : run.Text) {
            const QChar::Category category = character.category();
            if (character.unicode() < 0x80 || character.isSpace() || category == QChar::Other_Control ||
                category == QChar::Other_Format || raw.supportsCharacter(character))
                continue;
            if (!isMark(character))
                return false;
            lacksMark = true;
        }
    return lacksMark;
}

/// Where a paragraph of one line sets its tallest text in more than one font, the height of its line that holds them
/// all, as word processors give it: Qt would take the ascent of one font and the line gap of another. A longer
/// paragraph keeps Qt's height, which is right for its lines that hold one of the fonts alone, unless one font's line
/// holds all the others: its lines then have that font's height where Qt would make those that hold a stand-in taller.
/// A paragraph of one font and size that lacks only combining marks keeps that font's height on every line. Raised or
/// lowered text leaves the height to Qt, which makes room for it.
std::optional<QTextBlockFormat> MixedLineFormat(const TParagraph& paragraph, const TParaStyle& style,
                                                const TCharStyle* tallest, int linePitch) {
    // At most this many characters take one line of a page's text.
    constexpr qsizetype OneLineCharacters = 60;
    // Heights that differ by less, in twips, are the same.
    constexpr double Leeway = 0.5;
    qsizetype characters = 0;
    for (const TStoryRun& run : paragraph.Runs)
        characters += run.Text.size();
    const int spacing = std::min(style.LineSpacing, MaxLineSpacing);
    if (!tallest || spacing <= 0 || style.LineRule == TLineRule::Exact || (style.SnapsToGrid && linePitch > 0) ||
        std::ranges::any_of(paragraph.Runs, [](const TStoryRun& run) { return run.Style.Raise != 0; }))
        return std::nullopt;
    std::vector<const TCharStyle*> fonts;
    bool isUniform = true;
    bool lacksMarks = false;
    for (const TStoryRun& run : paragraph.Runs) {
        if (run.Text.isEmpty())
            continue;
        isUniform &= run.Style.HalfPoints == tallest->HalfPoints && run.Style.Script == TScript::Normal &&
                     run.Style.Font == tallest->Font && run.Style.Bold == tallest->Bold &&
                     run.Style.Italic == tallest->Italic;
        if (run.Style.HalfPoints == tallest->HalfPoints && run.Style.Script == TScript::Normal &&
            std::ranges::none_of(fonts, [&](const TCharStyle* font) { return font->Font == run.Style.Font; }))
            fonts.push_back(&run.Style);
    }
    if (isUniform && fonts.size() == 1)
        lacksMarks = LacksOnlyCombiningMarks(paragraph, *tallest);
    const bool isOneLine = characters <= OneLineCharacters;
    double single = MixedLineTwips(fonts);
    // Of a longer paragraph, the text of every size counts: a smaller font may reach deeper.
    std::vector<const TCharStyle*> all;
    if (!isOneLine)
        for (const TStoryRun& run : paragraph.Runs)
            if (!run.Text.isEmpty() && run.Style.Script == TScript::Normal &&
                std::ranges::none_of(all, [&](const TCharStyle* font) {
                    return font->Font == run.Style.Font && font->HalfPoints == run.Style.HalfPoints;
                }))
                all.push_back(&run.Style);
    const double line = all.size() > 1 ? MixedLineTwips(all) : 0;
    const auto holder = std::ranges::find_if(all, [&](const TCharStyle* font) {
        return MixedLineTwips({font}) > line - Leeway &&
               LayoutMixedLineTwips(all) > LayoutMixedLineTwips({font}) + Leeway;
    });
    const bool isHeldByOne = all.size() > 1 && holder != all.end();
    if (isHeldByOne)
        single = line;
    if (!lacksMarks && !isHeldByOne && (!isOneLine || fonts.size() < 2))
        return std::nullopt;
    QTextBlockFormat format;
    format.setLineHeight((style.LineRule == TLineRule::AtLeast ? std::max(std::round(single), double(spacing))
                                                               : WholeLineTwips(single, spacing)) /
                             TwipsPerPixel,
                         QTextBlockFormat::FixedHeight);
    return format;
}

/// A cell as Qt stores it.
struct TGridCell {
    QTextTableCellFormat Format;
    const TStory* Content = nullptr;
    /// Where its lines are turned: what its first block shows in their place.
    QTextImageFormat Turned;
    int LineWidth = 0;  ///< In twips.
    int IndentRoom = 0; ///< In twips: how far the indents of its paragraphs reach into its padding at the left.
};

/// Qt holds a block's margin within its cell, where Word lets an indent reach out into the cell's padding: the cell
/// gives that much of its padding to the room of its paragraphs, in twips.
int CellIndentRoom(const TStory& content, int padding) {
    int reach = 0;
    for (const TStoryBlock& block : content) {
        const TParagraph* paragraph = block.Paragraph();
        // A table in the cell would move with the cell's text.
        if (!paragraph)
            return 0;
        if (!paragraph->Style.RightToLeft)
            reach = std::max(reach, -paragraph->Style.LeftIndent);
    }
    return std::clamp(reach, 0, padding);
}

TGridCell FillerCell(int span) {
    QTextTableCellFormat format;
    format.setTableCellColumnSpan(span);
    format.setProperty(TextProperty::IsFillerCell, true);
    format.setFontPointSize(1);
    return {format};
}

/// The object that stands for the turned text of a cell of a row of that height: as wide as the cell's text, and as
/// high as the text's lines are long, which is as long as the longest paragraph needs where the row's height is open.
QTextImageFormat TurnedPlaceholder(const TStoryCell& cell, int textWidth, int rowHeight, const TFlowRules& rules) {
    const auto turned = std::make_shared<const TTurnedText>(cell.Content, cell.Flow, cell.Alignment, rules);
    const int length = rowHeight > 0 ? std::clamp(rowHeight, LeastTurnedLength, MostTurnedLength)
                                     : std::max(turned->NaturalLength(MostTurnedLength), LeastTurnedLength);
    QTextImageFormat format;
    format.setObjectType(QTextFormat::ImageObject);
    format.setProperty(TextProperty::TurnedText, QVariant::fromValue(turned));
    format.setWidth(ToPixels(std::max(textWidth, 1)));
    format.setHeight(ToPixels(length));
    // The line holds nothing but the object.
    format.setFontPointSize(1);
    return format;
}

TGridCell GridCell(const TStoryCell& cell, const TTableGrid::TPlace& place, const TStoryTable& table, int spareHeight,
                   int rowHeight, const TFlowRules& rules) {
    const int padding =
        std::clamp(cell.Padding >= 0 ? cell.Padding : table.CellPadding, 0, std::max(cell.Width, 0) / 4);
    const int paddingRight =
        cell.PaddingRight >= 0 ? std::clamp(cell.PaddingRight, 0, std::max(cell.Width, 0) / 4) : padding;
    QTextTableCellFormat format = ToFormat(cell, padding);
    format.setRightPadding(ToPixels(paddingRight));
    if (cell.Padding >= 0 || cell.PaddingRight >= 0 || cell.PaddingAbove >= 0 || cell.PaddingBelow >= 0)
        format.setProperty(
            TextProperty::OwnPaddings,
            QVariant::fromValue(QMargins(cell.Padding, cell.PaddingAbove, cell.PaddingRight, cell.PaddingBelow)));
    const auto [paddingAbove, paddingBelow] = VerticalPadding(cell, table);
    format.setTableCellColumnSpan(place.ColumnSpan);
    format.setTableCellRowSpan(place.RowSpan);
    const double above = ToPixels(spareHeight) * int(cell.Alignment) / int(TCellAlignment::Bottom);
    const bool isTurned = cell.Flow != TTextFlow::Across;
    // Qt leaves out the space before a cell's first paragraph and after its last; turned, they lie across.
    const TParagraph* first = cell.Content.empty() || isTurned ? nullptr : cell.Content.front().Paragraph();
    const TParagraph* last = cell.Content.empty() || isTurned ? nullptr : cell.Content.back().Paragraph();
    format.setTopPadding(
        ToPixels(paddingAbove) + above +
        (first ? ToPixels(std::max(first->Style.SpaceBefore, 0) + BorderRoom(cell.Content, 0).first) : 0));
    format.setBottomPadding(
        ToPixels(paddingBelow) + ToPixels(spareHeight) - above +
        (last ? ToPixels(std::max(last->Style.SpaceAfter, 0) + BorderRoom(cell.Content, cell.Content.size() - 1).second)
              : 0));
    if (!isTurned) {
        const int room = CellIndentRoom(cell.Content, padding);
        if (room > 0) {
            format.setLeftPadding(ToPixels(padding - room));
            format.setProperty(TextProperty::IndentRoom, ToPixels(room));
        }
        return {format, &cell.Content, {}, cell.Width - padding - paddingRight, room};
    }
    // Turned lines start at the foot of a taller row where they run upward, at its top where they run downward.
    format.setProperty(TextProperty::TextFlow, int(cell.Flow));
    format.setVerticalAlignment(cell.Flow == TTextFlow::Upward ? QTextCharFormat::AlignBottom
                                                               : QTextCharFormat::AlignTop);
    const int textWidth = cell.Width - padding - paddingRight;
    const int rowRoom = rowHeight > 0 ? rowHeight - paddingAbove - paddingBelow : 0;
    return {format, &cell.Content, TurnedPlaceholder(cell, textWidth, rowRoom, rules)};
}

/// How far a piece of a long table is drawn up into the piece before it, in pixels: the top border of its first row
/// lies on the bottom border of that piece's last row, so that the line between them is drawn once, as within a table.
double JoinOverlap(const std::vector<TGridCell>& cells, int columns) {
    double top = 0;
    for (int covered = 0; const TGridCell& cell : cells) {
        if (covered >= columns)
            break;
        top = std::max(top, cell.Format.topBorder());
        covered += cell.Format.tableCellColumnSpan();
    }
    return TableGap + top;
}

/// The widest border of the first row's cells at their top, or of the last row's at their foot, in pixels.
double OuterBorder(const std::vector<TGridCell>& cells, int columns, bool atFoot) {
    double widest = 0;
    for (int i = 0, covered = 0; i < int(cells.size()) && covered < columns; ++i) {
        const QTextTableCellFormat& format = cells[atFoot ? cells.size() - 1 - i : i].Format;
        widest = std::max(widest, atFoot ? format.bottomBorder() : format.topBorder());
        covered += format.tableCellColumnSpan();
    }
    return widest;
}

/// Qt sets the outer borders of a table whose borders collapse half outside its cells and half within, and rounds
/// the outer half up to a whole device unit: a border of an odd number of units (half a point, a point and a half)
/// stands half a unit further out than its width. How far, in device units, for a border of `width` pixels.
double OuterBorderExcess(double width) {
    const double units = width * DeviceUnitsPerPixel;
    const double whole = std::round(units);
    return std::abs(units - whole) < 0.01 && std::lround(whole) % 2 == 1 ? 0.5 : 0;
}

std::vector<TGridCell> GridCells(const TStoryTable& table, const TTableGrid& grid, size_t firstRow, size_t endRow,
                                 const TFlowRules& rules) {
    std::vector<TGridCell> cells;
    for (size_t r = firstRow; r < endRow; ++r) {
        const TStoryRow& row = table.Rows[r];
        const int spareHeight = SpareHeight(row, table);
        int column = 0;
        for (size_t c = 0; c < row.Cells.size(); ++c) {
            const TTableGrid::TPlace& place = grid.Places[r][c];
            if (place.Column > column)
                cells.push_back(FillerCell(place.Column - column));
            column = place.Column + place.ColumnSpan;
            if (place.RowSpan == 0)
                continue;
            cells.push_back(GridCell(row.Cells[c], place, table, spareHeight, row.Height, rules));
            // An exact height is kept as a negative one.
            cells.back().Format.setProperty(TextProperty::RowHeight,
                                            std::clamp(row.Height, 0, MaxLength) * (row.IsExactHeight ? -1 : 1));
            if (row.KeepsTogether)
                cells.back().Format.setProperty(TextProperty::KeepsRowTogether, true);
            if (row.RepeatsAsHeader)
                cells.back().Format.setProperty(TextProperty::RepeatsRow, true);
            if (row.Revision.Kind != TRevision::None)
                cells.back().Format.setProperty(TextProperty::RowRevision, QVariant::fromValue(row.Revision));
            if (row.HiddenBefore)
                cells.back().Format.setProperty(TextProperty::HiddenRowsBefore, QVariant::fromValue(row.HiddenBefore));
            if (row.HiddenAfter)
                cells.back().Format.setProperty(TextProperty::HiddenRowsAfter, QVariant::fromValue(row.HiddenAfter));
        }
        if (column < grid.ColumnCount())
            cells.push_back(FillerCell(grid.ColumnCount() - column));
    }
    return cells;
}

/// A floating table wider than `widestFloat` stays in the flow. `lineWidth` is how long the lines are where it stands,
/// and `pageMargins` how far the page's edges lie beyond them, in twips; 0 or none where that is not known.
QTextTableFormat TableFormat(const TStoryTable& table, const TTableGrid& grid, int widestFloat, int lineWidth,
                             std::optional<QMargins> pageMargins) {
    QTextTableFormat format;
    format.setBorder(0);
    // Qt keeps no room between cells whose borders collapse.
    format.setBorderCollapse(table.CellSpacing <= 0);
    format.setCellSpacing(ToPixels(std::clamp(table.CellSpacing, 0, MaxLength)));
    format.setCellPadding(0);
    format.setColumns(grid.ColumnCount());
    format.setWidth(grid.Width(0, grid.ColumnCount()) / TwipsPerPixel);
    QList<QTextLength> widths;
    for (int column = 0; column < grid.ColumnCount(); ++column)
        widths.append(QTextLength(QTextLength::FixedLength, ToPixels(grid.Width(column))));
    format.setColumnWidthConstraints(widths);
    if (table.Float != TFloat::None) {
        TStoryTable place;
        place.Float = table.Float;
        place.Place = table.Place;
        place.RightInset = table.RightInset;
        format.setProperty(TextProperty::FloatingBox,
                           QVariant::fromValue(std::make_shared<const TStoryTable>(std::move(place))));
    }
    if (table.Float != TFloat::None && grid.Width(0, grid.ColumnCount()) <= widestFloat) {
        // Word keeps an eighth of an inch between a text box and the text beside it.
        constexpr int WrapDistance = 180;
        format.setPosition(table.Float == TFloat::Right ? QTextFrameFormat::FloatRight : QTextFrameFormat::FloatLeft);
        // A placed table keeps the distances from the text that it gives; a text box Word's.
        const bool isBox = IsFloatingBox(table);
        const QMargins& fromText = table.Place.FromText;
        // A box at the left stands as far in as its row's indent says.
        int left =
            table.Float == TFloat::Right ? (isBox ? WrapDistance : fromText.left()) : std::max(grid.Edges.front(), 0);
        int right =
            table.Float == TFloat::Left ? (isBox ? WrapDistance : fromText.right()) : std::max(table.RightInset, 0);
        const int width = grid.Width(0, grid.ColumnCount());
        const int room = std::max(lineWidth - width, 0);
        const bool isAligned = table.Place.Alignment & Qt::AlignHorizontal_Mask;
        // A box at the right whose place is an offset ends where its offset and width say, within the page.
        const auto endAt = [&](int leftInText) {
            const int inset = lineWidth - leftInText - width;
            if (inset >= (pageMargins ? -pageMargins->right() : 0))
                right = std::min(inset, room);
        };
        // One placed across the page stands where it says from the page's left edge, or at the page's right edge where
        // it is aligned there, also in the margins.
        if (pageMargins && table.Place.Across == TBoxPlace::TFrom::Page &&
            !(table.Place.Alignment & Qt::AlignHCenter)) {
            const bool isAtRight = table.Place.Alignment & Qt::AlignRight;
            if (table.Float == TFloat::Right && isAtRight)
                right = -pageMargins->right();
            else if (table.Float == TFloat::Left && !isAtRight)
                left = std::clamp(table.Place.Offset.x() - pageMargins->left(), -pageMargins->left(), room);
            else if (table.Float == TFloat::Right && !isAligned)
                endAt(table.Place.Offset.x() - pageMargins->left());
        } else if (table.Float == TFloat::Right && !isAligned && table.RightInset == 0 && lineWidth > 0) {
            endAt(table.Place.Offset.x());
        } else if (table.Float == TFloat::Left && !isAligned && isBox && grid.Edges.front() <= 0 && lineWidth > 0) {
            // A box at the left whose row gives no indent stands at its offset from the text's left edge.
            left = std::clamp(table.Place.Offset.x(), pageMargins ? -pageMargins->left() : 0, room);
        }
        format.setLeftMargin(ToPixels(left));
        format.setRightMargin(ToPixels(right));
        // Qt sets a floating frame where its anchor's line starts: one placed a little lower stands that much further
        // down. Qt keeps the frame's width free beside the gap above it too, where Word's lines reach across, so one
        // placed lower than about a line stays at its anchor rather than narrow more lines than it stands beside.
        constexpr int FarthestDown = 360;
        if (table.Place.Down == TBoxPlace::TFrom::Anchor && !(table.Place.Alignment & Qt::AlignVertical_Mask) &&
            table.Place.Offset.y() > 0 && table.Place.Offset.y() <= FarthestDown)
            format.setTopMargin(ToPixels(table.Place.Offset.y()));
        if (!isBox)
            format.setBottomMargin(ToPixels(fromText.bottom()));
    } else if (table.Alignment == TAlignment::Left) {
        format.setLeftMargin(ToPixels(grid.Edges.front()));
    } else if (lineWidth > 0) {
        // Word centres a table on the text, or ends it at the text's right edge, also where it is wider than the text
        // and reaches out into the margins. Qt aligns it on a width of its own, and starts a wider one at the left.
        const int room = lineWidth - grid.Width(0, grid.ColumnCount());
        format.setLeftMargin(ToPixels(table.Alignment == TAlignment::Right ? room : room / 2));
        format.setProperty(TextProperty::TableAlignment,
                           int(table.Alignment == TAlignment::Right ? Qt::AlignRight : Qt::AlignHCenter));
    } else {
        format.setAlignment(table.Alignment == TAlignment::Right ? Qt::AlignRight : Qt::AlignHCenter);
    }
    return format;
}

/// Writes the blocks of one story at a cursor.
class TStoryInserter {
public:
    TStoryInserter(QTextCursor& cursor, TListCounter& counter, int depth, const TFlowRules& rules,
                   const QTextCharFormat& cellFormat = {})
        : FCursor(cursor), FCounter(counter), FDepth(depth), FRules(rules), FCellFormat(cellFormat) {}

    void Insert(const TStory& story) {
        for (size_t i = 0; i < story.size(); ++i) {
            if (const TParagraph* paragraph = story[i].Paragraph())
                InsertParagraph(*paragraph, ShownStyle(story, i, FRules.AddsParagraphSpaces));
            else if (FDepth < MaxTableDepth)
                InsertTable(*story[i].Table(),
                            i + 1 < story.size() && IsEmptyParagraph(story[i + 1]) ? story[i + 1].Paragraph() : nullptr,
                            SpaceAfterTable(story, i + 1));
            else
                InsertCellsAsText(*story[i].Table());
        }
    }

    /// In twips, added at the left of each block and table.
    void SetIndentRoom(int room) { FIndentRoom = room; }

private:
    /// Qt gives the block after a table none of its space before, which the table keeps below it instead: that of the
    /// paragraph at `index`, where it has text and stays on the table's page. Word's automatic space, as HTML's, is
    /// not kept there.
    int SpaceAfterTable(const TStory& story, size_t index) const {
        const TParagraph* paragraph = index < story.size() ? story[index].Paragraph() : nullptr;
        if (!paragraph || FHidesBlocks || IsEmptyParagraph(story[index]) || paragraph->Style.PageBreakBefore ||
            paragraph->Style.StartsSection || paragraph->Style.IsAutoSpaceBefore ||
            paragraph->Runs.front().Text.startsWith(PageBreak))
            return 0;
        return ShownStyle(story, index, FRules.AddsParagraphSpaces).SpaceBefore;
    }

    void BeginBlock(TParaStyle style, const TCharStyle& mark, const TCharStyle* tallest) {
        const int lineWidth = FSection < FRules.LineWidths.size() && !FHidesBlocks ? FRules.LineWidths[FSection] : 0;
        const bool followsBreak = std::exchange(FBreakPending, false);
        style.PageBreakBefore = !FHidesBlocks && (followsBreak || style.PageBreakBefore) && FDepth == 0 &&
                                !(FIsInFreshBlock && FCursor.atStart());
        QTextCharFormat markFormat = ToFormat(mark);
        markFormat.clearBackground();
        if (style.PageBreakBefore && !FIsInFreshBlock)
            KeepSpaceOnItsPage();
        QTextBlockFormat format = ToFormat(style, tallest, FRules.LinePitch, lineWidth);
        if (followsBreak && style.PageBreakBefore && FRules.DropsSpaceAfterBreak)
            format.setProperty(TextProperty::FollowsBreak, true);
        if (style.Alignment == TAlignment::Justify && FRules.SpreadsBrokenLines)
            format.setProperty(TextProperty::SpreadsBrokenLines, true);
        if (FRules.UnderlinesTrailingSpaces)
            format.setProperty(TextProperty::UnderlinesTrailingSpaces, true);
        if (FIndentRoom > 0) {
            const double room = ToPixels(FIndentRoom) * DeviceUnitsPerPixel;
            format.setLeftMargin(format.leftMargin() + room);
            format.setProperty(TextProperty::IndentRoom, room);
        }
        if (!std::exchange(FIsInFreshBlock, false)) {
            FCursor.insertBlock(format, markFormat);
        } else if (FCursor.block().length() == 1) {
            FCursor.setBlockFormat(format);
            markFormat.merge(std::exchange(FCellFormat, {}));
            FCursor.mergeBlockCharFormat(markFormat);
        }
        if (FHidesBlocks) {
            FCursor.block().setVisible(false);
            if (FOverlay) {
                QTextBlockFormat overlay;
                overlay.setProperty(TextProperty::Overlay, QVariant::fromValue(std::exchange(FOverlay, nullptr)));
                FCursor.mergeBlockFormat(overlay);
            }
        }
    }

    /// Qt carries the space below a paragraph before a page break over to the top of the next page; the paragraph's
    /// own space is kept for saving.
    void KeepSpaceOnItsPage() {
        QTextBlockFormat above = FCursor.blockFormat();
        if (above.bottomMargin() <= 0)
            return;
        if (!above.hasProperty(TextProperty::SpaceAfter))
            above.setProperty(TextProperty::SpaceAfter, ToTwips(above.bottomMargin()));
        above.setBottomMargin(0);
        FCursor.setBlockFormat(above);
    }

    void InsertParagraph(const TParagraph& shown, TParaStyle style) {
        const std::optional<TParagraph> sized = SpacesSizedByText(shown);
        const TParagraph& paragraph = sized ? *sized : shown;
        const bool startsWithBreak = !paragraph.Runs.empty() && paragraph.Runs.front().Text.startsWith(PageBreak) &&
                                     (paragraph.Runs.size() > 1 || paragraph.Runs.front().Text.size() > 1);
        if (style.StartsSection && FDepth == 0 && FSection + 1 < FRules.LineWidths.size())
            ++FSection;
        const TCharStyle* tallest = TallestText(paragraph);
        FGridShift = 0;
        if (tallest && style.SnapsToGrid) {
            TParaStyle spacing = style;
            spacing.LineSpacing = std::min(style.LineSpacing, MaxLineSpacing);
            FGridShift = GridBaselineShift(spacing, *tallest, FRules.LinePitch);
        }
        const std::optional<QTextBlockFormat> mixedLine = MixedLineFormat(paragraph, style, tallest, FRules.LinePitch);
        const auto beginBlock = [&] {
            BeginBlock(style, paragraph.MarkStyle, tallest);
            if (mixedLine)
                FCursor.mergeBlockFormat(*mixedLine);
        };
        // The hidden text of a box would lend its spaces to the paragraph shown after it.
        if (FHidesBlocks)
            style.SpaceBefore = style.SpaceAfter = 0;
        // A break that is still to come before this paragraph's own gets a page of its own.
        if (startsWithBreak && FBreakPending)
            beginBlock();
        FBreakPending |= startsWithBreak;
        // The space above a paragraph stays with its start, before its page break; its border comes along.
        const int borderAbove = BorderExtent(paragraph.Style.Borders[TopSide]);
        if (startsWithBreak || (FBreakPending && FRules.DropsSpaceAfterBreak && FDepth == 0))
            style.SpaceBefore = borderAbove;
        beginBlock();
        if (style.SpaceBefore != paragraph.Style.SpaceBefore || style.SpaceAfter != paragraph.Style.SpaceAfter) {
            QTextBlockFormat own;
            own.setProperty(TextProperty::SpaceBefore, paragraph.Style.SpaceBefore);
            own.setProperty(TextProperty::SpaceAfter, paragraph.Style.SpaceAfter);
            FCursor.mergeBlockFormat(own);
        }
        // The pages show a footnote at their foot, not in the flow; a deleted paragraph of deleted text is kept for
        // saving only.
        const bool isDeleted = !FShowsRevisions && IsDeletedParagraph(paragraph);
        if (style.IsClipped || style.Footnote != 0 || isDeleted)
            FCursor.block().setVisible(false);
        if (style.List && FCursor.atBlockStart() && !isDeleted) {
            const TListLevel& level = style.List->Levels[std::clamp(style.ListLevel, 0, ListLevelCount - 1)];
            const QString label = FCounter.Next(style.List, style.ListLevel);
            QTextCharFormat format = LabelFormat(level.LookOver(paragraph.MarkStyle));
            if (FGridShift != 0)
                ShiftBaseline(format, -FGridShift);
            FCursor.insertText(label, format);
            AlignLabel(FCursor.block(), level, label, format);
        }
        style.List = nullptr;
        style.StartsSection = false;
        for (const TStoryRun& run : paragraph.Runs) {
            FKeptLook = sized ? &shown.Runs[&run - paragraph.Runs.data()].Style : nullptr;
            // Deleted text is no part of the text: it is kept with the character after it, or with the block.
            if (run.Style.Revision.Kind == TRevision::Deleted && !FShowsRevisions) {
                FDeleted.push_back(run);
                continue;
            }
            const bool skipsBreak =
                startsWithBreak && &run == &paragraph.Runs.front() && run.Text.startsWith(PageBreak);
            const QStringList parts = run.Text.mid(skipsBreak ? 1 : 0).split(PageBreak);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                FBreakPending |= i > 0;
                if (FBreakPending && (run.Picture || !parts[i].isEmpty())) {
                    style.SpaceBefore = borderAbove;
                    beginBlock();
                }
                InsertRun(run, parts[i], style.Background);
            }
        }
        FKeptLook = nullptr;
        KeepDeletedAtEnd();
    }

    void KeepDeletedAtEnd() {
        if (FDeleted.empty())
            return;
        QTextBlockFormat kept;
        kept.setProperty(TextProperty::DeletedAtEnd, QVariant::fromValue(DeletedRuns()));
        FCursor.mergeBlockFormat(kept);
    }

    std::shared_ptr<const std::vector<TStoryRun>> DeletedRuns() {
        return std::make_shared<const std::vector<TStoryRun>>(std::exchange(FDeleted, {}));
    }

    void InsertRun(const TStoryRun& run, const QString& text, const QColor& paragraphBackground) {
        QTextCharFormat format = ToFormat(run.Style);
        if (FKeptLook && !(*FKeptLook == run.Style))
            format.setProperty(TextProperty::KeptFormat, QVariant::fromValue(QTextFormat(ToFormat(*FKeptLook))));
        if (!FDeleted.empty() && (run.Picture || !text.isEmpty())) {
            QTextCharFormat first = format;
            first.setProperty(TextProperty::DeletedBefore, QVariant::fromValue(DeletedRuns()));
            if (!run.Picture && text.size() > 1) {
                // Only the first character holds them.
                const qsizetype length = text.front().isHighSurrogate() ? 2 : 1;
                InsertRun(run, text.left(length), paragraphBackground, first);
                return InsertRun(run, text.mid(length), paragraphBackground);
            }
            format = first;
        }
        InsertRun(run, text, paragraphBackground, format);
    }

    void InsertRun(const TStoryRun& run, const QString& text, const QColor& paragraphBackground,
                   QTextCharFormat format) {
        if (FShowsRevisions)
            MarkRevision(format, run.Style);
        if (!run.Picture) {
            constexpr int DarkestForBlackText = 64;
            const QColor behind = run.Style.Background.isValid()  ? run.Style.Background
                                  : paragraphBackground.isValid() ? paragraphBackground
                                                                  : FBackground;
            if (!run.Style.Color.isValid() && behind.isValid() && qGray(behind.rgb()) < DarkestForBlackText)
                format.setForeground(Qt::white);
            if (FGridShift != 0)
                ShiftBaseline(format, std::clamp(run.Style.Raise, -MaxRaise, MaxRaise) - FGridShift);
            // Columns are set before, where the text has them.
            FCursor.insertText(QString(text).replace(ColumnBreak, LineBreak), format);
            if (const auto room = LineRoomFormat(format, false); room && !text.isEmpty())
                FCursor.insertText(QString(QChar::ObjectReplacementCharacter), *room);
            return;
        }
        format.setObjectType(QTextFormat::ImageObject);
        format.setProperty(TextProperty::Picture, QVariant::fromValue(run.Picture));
        if (!run.PictureSize.isEmpty()) {
            format.setProperty(QTextFormat::ImageWidth, ToPixels(run.PictureSize.width()));
            format.setProperty(QTextFormat::ImageHeight, ToPixels(run.PictureSize.height()));
        }
        FCursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
        if (const auto room = LineRoomFormat(format, true))
            FCursor.insertText(QString(QChar::ObjectReplacementCharacter), *room);
    }

    void InsertTable(const TStoryTable& table, const TParagraph* emptyParagraphAfter, int spaceAfter = 0) {
        if (FHidesBlocks)
            return InsertCellsAsText(table);
        // Qt lays out cells from the left: a right-to-left table goes in mirrored, and says so to be read back.
        if (table.RightToLeft) {
            TStoryTable mirrored = table;
            MirrorRows(mirrored);
            mirrored.RightToLeft = false;
            FIsTableMirrored = true;
            InsertTable(mirrored, emptyParagraphAfter, spaceAfter);
            FIsTableMirrored = false;
            return;
        }
        // A box over or under the text is painted on its page; its text is kept in hidden blocks before its anchor.
        if (table.Float == TFloat::Over || table.Float == TFloat::Under) {
            FHidesBlocks = true;
            FOverlay = std::make_shared<const TStoryTable>(table);
            InsertCellsAsText(table);
            FHidesBlocks = false;
            FOverlay = nullptr;
            return;
        }
        // A document shown as if its changes were accepted shows no deleted rows; the rows beside them keep them.
        if (!FShowsRevisions && std::ranges::any_of(table.Rows, [](const TStoryRow& row) {
                return row.Revision.Kind == TRevision::Deleted;
            })) {
            TStoryTable kept = table;
            kept.Rows.clear();
            std::vector<TStoryRow> deleted;
            for (const TStoryRow& row : table.Rows) {
                if (row.Revision.Kind == TRevision::Deleted) {
                    deleted.push_back(row);
                    continue;
                }
                kept.Rows.push_back(row);
                if (!deleted.empty())
                    kept.Rows.back().HiddenBefore =
                        std::make_shared<const std::vector<TStoryRow>>(std::exchange(deleted, {}));
            }
            if (kept.Rows.empty())
                return;
            if (!deleted.empty())
                kept.Rows.back().HiddenAfter = std::make_shared<const std::vector<TStoryRow>>(std::move(deleted));
            InsertTable(kept, emptyParagraphAfter);
            return;
        }
        // A table whose first paragraph starts a page starts one, as a section that begins with a table does.
        if (const TParagraph* first = MarkParagraph(table); first && first->Style.PageBreakBefore)
            FBreakPending = true;
        const TTableGrid grid(table);
        const int lineWidth = FSection < FRules.LineWidths.size() ? FRules.LineWidths[FSection] : 0;
        // Qt sets text in any gap beside a floating table, however narrow, where Word's lines need room for words.
        constexpr int LeastRoomBeside = TwipsPerInch;
        const auto* document = qobject_cast<const TRichDocument*>(FCursor.document());
        std::optional<QMargins> pageMargins;
        if (document && FDepth == 0 && lineWidth > 0) {
            const TPageSetup& page = document->Page();
            if (FSection == 0)
                pageMargins = page.Margins;
            else if (FSection <= page.LaterSections.size())
                pageMargins = page.LaterSections[FSection - 1].Margins;
        }
        const int widestFloat = IsFloatingBox(table) || FDepth > 0 || !document
                                    ? MaxLength
                                    : document->Page().TextWidth() - LeastRoomBeside;
        // An empty paragraph after a box that leaves room beside it has its line there, otherwise below it.
        const bool hasRoomBeside =
            document && grid.Width(0, grid.ColumnCount()) <= document->Page().TextWidth() - LeastRoomBeside;
        if (FIsInFreshBlock && FCursor.block().length() == 1)
            FCursor.setBlockFormat({});
        else if (FCursor.block().length() == 1)
            // Qt gives the block just before a table no room, so an empty paragraph there gets a bare block after it,
            // which no reader of the text takes for a paragraph.
            FCursor.insertBlock({}, {});
        bool floats = false;
        double borderExcess = 0;
        // Qt repeats header rows on the pages of the table that holds them only, so a table with them is set whole.
        const bool repeatsHeader =
            FDepth == 0 && !table.IsColumnSet && table.Rows.size() > 1 && table.Rows.front().RepeatsAsHeader;
        const size_t piece = repeatsHeader ? table.Rows.size() : RowsPerPiece;
        for (size_t first = 0, end = 0; first < table.Rows.size(); first = end) {
            end = std::min(first + piece, table.Rows.size());
            while (end < table.Rows.size() && std::ranges::count(grid.Places[end], 0, &TTableGrid::TPlace::RowSpan) > 0)
                ++end;
            QTextTableFormat format = TableFormat(table, grid, widestFloat, lineWidth, pageMargins);
            format.setProperty(TextProperty::JoinsPrevious, first > 0);
            if (FIsTableMirrored)
                format.setProperty(TextProperty::RightToLeftTable, true);
            if (table.IsColumnSet)
                format.setProperty(TextProperty::IsColumnSet, true);
            // Qt draws a table's header rows again at the top of each page that it goes on on.
            if (first == 0 && FDepth == 0) {
                size_t headers = 0;
                while (headers + 1 < end && table.Rows[headers].RepeatsAsHeader)
                    ++headers;
                if (headers > 0)
                    format.setHeaderRowCount(int(headers));
            }
            if (std::exchange(FBreakPending, false) && FDepth == 0)
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            floats = format.position() != QTextFrameFormat::InFlow && hasRoomBeside;
            const std::vector<TGridCell> cells = GridCells(table, grid, first, end, FRules);
            // Qt rounds a table's margins to whole device units too, so the foot gives back the whole units that the
            // outer borders at the top and at the foot add.
            const bool collapses = format.borderCollapse() && format.position() == QTextFrameFormat::InFlow;
            if (first == 0 && collapses)
                borderExcess = OuterBorderExcess(OuterBorder(cells, grid.ColumnCount(), false));
            // Qt gives an empty paragraph after a table no room, nor the space before a paragraph that follows it.
            if (end == table.Rows.size()) {
                const double room = floats ? 0
                                    : emptyParagraphAfter
                                        ? ToPixels(EmptyLineHeight(*emptyParagraphAfter, FRules.LinePitch))
                                    : spaceAfter > 0 ? ToPixels(spaceAfter)
                                                     : 0;
                format.setBottomMargin(
                    room - (collapses ? std::floor(borderExcess +
                                                   OuterBorderExcess(OuterBorder(cells, grid.ColumnCount(), true))) /
                                            DeviceUnitsPerPixel
                                      : 0));
            }
            if (first > 0)
                format.setTopMargin(-JoinOverlap(cells, grid.ColumnCount()));
            InsertCells(format, cells);
        }
        // Qt gives the block after a floating box no room either, so an empty paragraph there, which Word sets beside
        // the box, gets a bare block before it.
        if (emptyParagraphAfter && floats) {
            QTextBlockFormat bare;
            bare.setProperty(TextProperty::AfterFloat, true);
            FCursor.setBlockFormat(bare);
            FCursor.insertBlock({}, {});
        }
    }

    // Merging cells one by one takes quadratic time. So the table starts as one row of all its cells, which get
    // their spans through their paragraph marks, and is told its true column count before anything asks for its grid.
    void InsertCells(QTextTableFormat format, const std::vector<TGridCell>& cells) {
        FCursor.setCharFormat({});
        QTextTable* inserted = FCursor.insertTable(1, int(cells.size()));
        format.setObjectIndex(inserted->objectIndex());
        if (FIndentRoom > 0 && format.position() != QTextFrameFormat::FloatRight) {
            format.setLeftMargin(format.leftMargin() + ToPixels(FIndentRoom));
            format.setProperty(TextProperty::IndentRoom, ToPixels(FIndentRoom));
        }
        inserted->setFrameFormat(format);
        for (const TGridCell& cell : cells) {
            FCursor.setBlockCharFormat(cell.Format);
            TFlowRules rules = FRules;
            rules.LineWidths.assign(1, cell.LineWidth);
            TStoryInserter inner(FCursor, FCounter, FDepth + 1, rules, cell.Format);
            inner.FIndentRoom = cell.IndentRoom;
            inner.FBackground =
                cell.Format.background().style() == Qt::NoBrush ? FBackground : cell.Format.background().color();
            if (cell.Turned.hasProperty(TextProperty::TurnedText)) {
                // The paragraphs of turned text stay in the cell for reading and saving, hidden behind the object
                // that paints them.
                QTextBlockFormat holder;
                holder.setProperty(TextProperty::TurnedText, true);
                FCursor.setBlockFormat(holder);
                FCursor.insertText(QString(QChar::ObjectReplacementCharacter), cell.Turned);
                inner.FIsInFreshBlock = false;
                inner.FHidesBlocks = true;
            }
            if (cell.Content)
                inner.Insert(*cell.Content);
            FCursor.setPosition(FCursor.position() + 1);
        }
        FCellFormat = {};
        FIsInFreshBlock = true;
    }

    void InsertCellsAsText(const TStoryTable& table) {
        for (const TStoryRow& row : table.Rows)
            for (const TStoryCell& cell : row.Cells)
                Insert(cell.Content);
    }

    QTextCursor& FCursor;
    TListCounter& FCounter;
    int FDepth;
    TFlowRules FRules;
    size_t FSection = 0;         ///< Of the body, for the length of its lines.
    int FIndentRoom = 0;         ///< In twips, added at the left of each block, and of each table of the story.
    double FGridShift = 0;       ///< In twips: how far below Qt's place the paragraph's text stands on its grid.
    QTextCharFormat FCellFormat; ///< Until the cell's first paragraph has begun.
    QColor FBackground;
    bool FIsInFreshBlock = true;
    bool FBreakPending = false;
    bool FHidesBlocks = false;
    bool FIsTableMirrored = false;               ///< The table being put in is a right-to-left one, mirrored.
    std::shared_ptr<const TStoryTable> FOverlay; ///< Until the first of its hidden blocks has begun.
    std::vector<TStoryRun> FDeleted;             ///< Until the character after them is put in.
    const TCharStyle* FKeptLook = nullptr;       ///< The own look of the run being put in, where it is shown sized.
    /// Deleted text is shown, struck through, and inserted text underlined.
    bool FShowsRevisions = IsShowingRevisions(FCursor);
};

} // namespace

void InsertStory(QTextCursor& cursor, const TStory& story, const TFlowRules& rules) {
    TListCounter counter;
    cursor.beginEditBlock();
    try {
        TStoryInserter inserter(cursor, counter, 0, rules);
        // Text put into a body that the layout has widened for its indents keeps that room too.
        if (const auto* document = qobject_cast<const TRichDocument*>(cursor.document());
            document && cursor.currentFrame() == document->rootFrame())
            inserter.SetIndentRoom(int(std::lround(document->IndentRoom() * TwipsPerPixel)));
        inserter.Insert(story);
    } catch (...) {
        cursor.endEditBlock();
        throw;
    }
    cursor.endEditBlock();
}
