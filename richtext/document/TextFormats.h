#pragma once

#include "richtext/document/LineMetrics.h"
#include "richtext/model/Model.h"

#include <QTextFormat>

// How the model's styles are held in a QTextDocument, whose lengths are pixels of 1/96 inch.

constexpr double TwipsPerPixel = 15;
/// Qt scales these lengths to the device of the layout, which has 144 dots an inch, but for the margins at a block's
/// sides and the indent of its first line, which it takes in the device's units.
constexpr double DeviceUnitsPerPixel = 144.0 / 96;
/// The widest spacing of lines that is shown, in 240ths of a line.
constexpr int MaxLineSpacing = 10 * SingleLineSpacing;

/// What Qt's formats have no place for.
namespace TextProperty {
enum {
    List = QTextFormat::UserProperty,
    ListLevel,
    Tabs,
    StartsSection,
    JoinsPrevious, ///< The block or table goes on with one that is too long to lay out in one piece.
    IsListLabel,
    PageField,
    Picture,
    RowHeight,
    IsFillerCell,     ///< The cell only fills the grid beside a shorter row.
    RightToLeftTable, ///< The table's rows are set mirrored, their first cells at the right.
    /// Of such a table: how far right of its mirror image it stands, in twips, as its indent is from the right.
    MirrorShift,
    LineRule, ///< The paragraph's own, where Qt's line height is set from its font.
    LineSpacing,
    IsColumnSet, ///< The table holds the columns of a section.
    Overlay,     ///< A text box over or under the text, whose paragraphs follow in hidden blocks.
    SpaceBefore, ///< The paragraph's own, where its neighbours change what is shown.
    SpaceAfter,
    /// Of a block that a page break at the end of the paragraph before puts on a new page, where such a break drops the
    /// space before it: the break stays with that paragraph when saved.
    FollowsBreak,
    Footnote,  ///< Of a block: the number of its footnote, or the rule above them. Of text: of the note it refers to.
    NoteBreak, ///< Only while laid out on pages: the block starts a page that the footnotes before it left no room for.
    /// The format that the block had before such a break; of spaces that take the size of the text before them, their
    /// own.
    KeptFormat,
    /// Only while laid out on pages: the room, in layout units, that is added to the right of a block or table of a
    /// section whose text is narrower than the widest section's.
    SectionInset,
    /// Only while laid out: the room, in the units of the format's margins, that is added to the left of a block or
    /// table of a text whose indents reach into its margin.
    IndentRoom,
    /// Only while laid out: the same at the right, where the text reaches into the right margin.
    EndRoom,
    /// Of a block with a tab stop past its right indent: how far, in the units of its margins, its right indent gives
    /// way to the text at that stop.
    TabReach,
    /// Of a block whose list label is centred or aligned right: how far its first line starts before its indent, in
    /// the units of its indent.
    LabelShift,
    /// Of a table that floats, a text box or a table beside the text: its side and its place, without its content,
    /// which is the table's.
    FloatingBox,
    KeepWithNext, ///< The paragraph's own rules for where the pages may break it.
    KeepLines,
    WidowControl,
    Borders, ///< Of a block: its TParaBorders, which are painted around its text.
    /// Of a cell: how its lines run, where they are turned. Of its first block and the object in it: the turned text,
    /// which is painted in its place; the cell's paragraphs follow in hidden blocks.
    TextFlow,
    TurnedText,
    OwnPaddings, ///< Of a cell: those that it has of its own, as QMargins in twips, -1 where it has the table's.
    AfterFloat,  ///< Of the bare block that Qt keeps after a floating box, which no reader takes for a paragraph.
    BareColumn,  ///< Of the bare block that Qt keeps in a column that the text does not reach, which is no paragraph.
    /// Of a cell: its row goes on to the next page whole.
    KeepsRowTogether,
    /// Of a cell: its row is one of the table's header rows, shown again on each page.
    RepeatsRow,
    /// Of text: the part of its letter spacing, in twips, that a grid of characters adds to its own.
    GridSpacing,
    /// Of a table centred or aligned right where the length of its lines is known: that alignment, which its left
    /// margin gives it in place of Qt's.
    TableAlignment,
    /// Of text or of a block's mark: its tracked change, as TRevisionMark's kind, author and time.
    Revision,
    RevisionAuthor,
    RevisionTime,
    /// Of text: the deleted runs that stand before it and are not shown; of a block: those at its end.
    DeletedBefore,
    DeletedAtEnd,
    /// Of text whose tracked change is shown marked: its own underline, strike and colour, which the marks replace.
    OwnUnderline,
    OwnStrike,
    OwnColor,
    /// Of text or a picture: how far it stands above the baseline, in twips, which Qt takes for text as a share of the
    /// font's height.
    Raise,
    /// Of an object that is not shown and has no width: how high it is, in layout units, which its line makes room
    /// for above its baseline; or, where it is aligned in the middle, above and below.
    LineRoom,
    /// Of text: the number of the move that it is part of, as TRevisionMark's.
    RevisionMove,
    /// Of text or a block: its tracked change of look, as a TLookChange.
    LookChange,
    /// Of a cell: the tracked change of its row, as a TRevisionMark.
    RowRevision,
    /// Of the cells of a row: the deleted rows before it, or after it at the table's end, that are not shown.
    HiddenRowsBefore,
    HiddenRowsAfter,
    /// Of the cells of a row: its deleted cells that are not shown, as TStoryRow::HiddenCells.
    HiddenCells,
    /// Of a justified block: its lines that end in a line break are spread as those that wrap.
    SpreadsBrokenLines,
    /// Of a block: underlined spaces that reach past the end of a line are underlined up to it.
    UnderlinesTrailingSpaces,
    /// Only while laid out: of a table, how much of its bottom margin, in pixels, gives back what Qt added to the
    /// heights of its rows beyond their lines as spaced.
    RowRounding,
    /// Of text: what the document's font table says stands in for its font: the font's name and TFontFallback's
    /// alternative, and its family with 8 added for a fixed pitch. A font chosen later has none of it.
    FontAlternative,
    FontKind,
    /// Of an object of a list label: the sign that it draws, in the face after it, at the label's size.
    LabelSign,
    /// Of a cell: its borders as a TParaBorders of which the four sides count. Qt draws the nearest of its own
    /// styles as wide as all their lines.
    CellBorders,
    /// Of a cell: its own tracked change, as a TRevisionMark; of its properties, as a TPropertyChange; and of its
    /// merging with the cell above, as TMergeChange and a TPropertyChange.
    CellRevision,
    CellLookChange,
    CellMerge,
    CellMergeChange,
    /// Of a cell: the tracked change of its row's properties; of a table: of its own. Each as a TPropertyChange.
    RowLookChange,
    TableLookChange,
    /// Of a block in a table, or in a cell, whose properties have a tracked change: it shows the change bar.
    TableChanged,
    /// Of a hidden empty block: a table all of whose rows are deleted, which is not shown but kept for saving.
    DeletedTable,
    /// Of a table: the part of its top margin, in pixels, that is the space below the paragraph before it.
    SpaceAboveTable,
    /// Only while laid out: of a table, that space, taken out of its top margin where the table starts a page.
    DroppedSpaceAbove,
    /// Of text: the fields whose result holds it, and the ranges that mark it, as TCharStyle's.
    Fields,
    Marks,
    Endnote, ///< Of a block: the number of its endnote, or the rule above them. Of text: of the note it refers to.
    /// Only while laid out on pages: of a floating box that stands before another paragraph than its own, as Qt can
    /// set a frame only below the line before it, a number; of the first block of its own paragraph, a QList<int> of
    /// the numbers of those boxes. A box is saved before its own paragraph.
    AnchorMove,
    MovedAnchors,
};
} // namespace TextProperty

double ToPixels(int twips);
int ToTwips(double pixels);

QTextCharFormat ToFormat(const TCharStyle& style);
/// Sets text of `format` that many twips above the baseline of its line, or below it where negative.
void ShiftBaseline(QTextCharFormat& format, double twips);
/// Where text or a picture of `format` is raised or lowered, the object that follows it so that its line grows as
/// word processors grow it, by as much as the text or picture now reaches beyond its font's ascent or descent.
std::optional<QTextCharFormat> LineRoomFormat(QTextCharFormat format, bool isPicture);
/// `tallest` is the style of the paragraph's tallest text, which gives its lines their height. Without it they take
/// Qt's height. Where `linePitch` is not 0, lines keep to a grid of that pitch. Where `lineWidth` is known, in twips,
/// tab stops past the end of the lines keep the text after them on its line; where `tabReach` is not 0 either, they
/// take it that far (in twips) past the end of the lines, as into the page's right margin.
QTextBlockFormat ToFormat(const TParaStyle& style, const TCharStyle* tallest = nullptr, int linePitch = 0,
                          int lineWidth = 0, int tabReach = 0);
QTextTableCellFormat ToFormat(const TStoryCell& cell, int padding);

/// `base` is the document's default font.
TCharStyle ToStyle(const QTextCharFormat& format, const QFont& base);
TParaStyle ToStyle(const QTextBlockFormat& format);

/// The look of a cell, without its width and content.
TStoryCell ToCell(const QTextTableCellFormat& format);

/// The colour of the marks of the tracked changes of the author of this number. Authors take the colours of a fixed
/// list in turn.
QColor RevisionColor(int author);

/// Marks text of a tracked change as it is shown: an insertion underlined, a deletion struck through, both in the
/// colour of their author, or in green where they are the two places of a move. The text keeps its own look for
/// saving.
void MarkRevision(QTextCharFormat& format, const TCharStyle& style);

/// The format of the label of a list paragraph whose mark has the style `mark`.
QTextCharFormat LabelFormat(TCharStyle mark);
