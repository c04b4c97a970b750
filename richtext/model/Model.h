#pragma once

#include "base/FontFamilies.h"
#include "readers/documents/SummaryInformation.h"

#include <QColor>
#include <QDateTime>
#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// A word-processing document as plain values: what the file readers give and the file writers take. Styles are
// resolved, and lengths are in twips.

class TStoryPicture;
struct TStoryList;
enum class TNumberFormat; // Of richtext/model/Lists.h

constexpr int TwipsPerInch = 1440;
constexpr int TwipsPerPoint = 20;
constexpr int DefaultTabWidth = 720;
constexpr int SingleLineSpacing = 240;

/// No length on a page exceeds 22 inches.
constexpr int MaxLength = 22 * TwipsPerInch;

constexpr int EmuPerTwip = 635;
/// The largest text that Word sets, in half-points (TCharStyle::HalfPoints): 1638 points. Readers keep a larger size
/// read from a file to it, so that a size times a length stays well within an int.
constexpr int MaxWordHalfPoints = 3276;
/// The farthest that Word raises or lowers text, in twips (TCharStyle::Raise).
constexpr int MaxRaise = 1584 * TwipsPerPoint / 2;
/// The widest letters that Word allows, in percent of the font's own width (TCharStyle::Scale).
constexpr int MaxScale = 600;

/// The margins of RTF and of binary Word documents that name none.
constexpr QMargins WordDefaultMargins = {1800, TwipsPerInch, 1800, TwipsPerInch};

// The characters of a run's text that have a meaning of their own, beside the tab.
constexpr char16_t LineBreak = 0x2028;
constexpr char16_t PageBreak = u'\f';
constexpr char16_t ColumnBreak = 0x0E; ///< Only while a file is read: the layout sets the text in columns.
constexpr char16_t SoftHyphen = 0xAD;
constexpr char16_t NoBreakHyphen = 0x2011;

enum class TScript { Normal, Super, Sub };

/// A run whose text is replaced on every page.
enum class TPageField { None, Number, Count };

/// The size, bold and italic of right-to-left and complex-script text, which files keep apart from the others.
struct TComplexScript {
    bool IsOn = false; ///< The run is such text.
    QString Font;      ///< Empty for the run's own.
    int HalfPoints = 20;
    bool Bold = false;
    bool Italic = false;

    bool operator==(const TComplexScript&) const = default;
};

/// What a tracked change did to text or to a paragraph's mark, which is kept until it is accepted or rejected.
enum class TRevision : uint8_t { None, Inserted, Deleted };

struct TRevisionMark {
    TRevision Kind = TRevision::None;
    int Author = 0; ///< Into TDocumentModel::Authors.
    QDateTime Time; ///< In UTC; invalid where the file gives none.
    /// Of text moved from one place to another: the number of the move, which the deletion at its old place and the
    /// insertion at its new one share; 0 for text only inserted or deleted.
    int Move = 0;

    bool operator==(const TRevisionMark&) const = default;
};

/// A tracked change of the look of text or of a paragraph (`T` is TCharStyle or TParaStyle): who made it and when,
/// and the look before it.
template <class T> struct TLookChange {
    bool IsOn = false;
    int Author = 0;                  ///< Into TDocumentModel::Authors.
    QDateTime Time;                  ///< In UTC; invalid where the file gives none.
    std::shared_ptr<const T> Before; ///< Null where the file keeps only that the look was changed.

    bool operator==(const TLookChange& other) const {
        return IsOn == other.IsOn && Author == other.Author && Time == other.Time &&
               (Before == other.Before || (Before && other.Before && *Before == *other.Before));
    }
};

struct TStoryTable;
struct TStoryRow;
struct TShapeDrawing;
struct TDrawnShape;
struct TStoryCell;

/// A tracked change of the properties of a table, a row or a cell: who made it and when, and the properties before
/// it. Where those are not kept, they are taken to be those that the change left.
struct TPropertyChange {
    bool IsOn = false;
    int Author = 0;                                 ///< Into TDocumentModel::Authors.
    QDateTime Time;                                 ///< In UTC; invalid where the file gives none.
    std::shared_ptr<const TStoryTable> TableBefore; ///< Of a table: the table as it was, without its rows.
    std::shared_ptr<const TStoryRow> RowBefore;     ///< Of a row: the row as it was, without its cells.
    std::shared_ptr<const TStoryCell> CellBefore;   ///< Of a cell: the cell as it was, without its content.

    bool operator==(const TPropertyChange&) const = default;
};

/// What a tracked change of a cell's merging did: merged it with the cell above, or split it from that cell.
enum class TMergeChange : uint8_t { None, Merged, Split };

/// The time of a tracked change as the binary Word formats keep it (minutes, hours, day, month, year since 1900 and
/// weekday in 32 bits); 0 for none.
QDateTime FromDttm(uint32_t dttm);
uint32_t ToDttm(const QDateTime& time);

struct TStoryBlock;
/// A flow of paragraphs and tables: the body, a cell, a header.
using TStory = std::vector<TStoryBlock>;

/// A field whose result is text of the document, beyond the links and page numbers that TCharStyle holds itself: a
/// cross-reference, a table of contents, a date, a sequence number. Its text is the result that the file shows, and
/// the instruction, which is not shown, is kept for saving.
struct TStoryField {
    QString Instruction;
    /// Of a field of a form: its name, its state and the rest as a Word package keeps them, the children of its
    /// w:ffData. Empty for other fields.
    QByteArray FormData;

    /// A check box or a list of a form, which shows its state of its own: its result is no text of the file's.
    bool ShowsFormState() const { return FormData.contains("<w:checkBox") || FormData.contains("<w:ddList"); }
};

/// A comment that someone made on a range of text.
struct TStoryComment {
    QString Author;
    QString Initials;
    QDateTime Time; ///< In UTC; invalid where the file gives none.
    TStory Content;
};

/// A range of text that the file marks: a bookmark, the range of a comment, a content control; or a field that shows
/// nothing, such as a hidden sequence number, which stands before the text that holds it.
struct TTextMark {
    enum class TKind : uint8_t { Bookmark, Comment, Control, EmptyField };
    TKind Kind = TKind::Bookmark;
    QString Name; ///< Of a bookmark; of a field, its instruction.
    /// The range holds no text: it stands just before the text that holds the mark.
    bool IsPoint = false;
    std::shared_ptr<const TStoryComment> Comment;
    /// Of a content control: its properties as a Word package keeps them, the children of its w:sdtPr.
    QByteArray ControlProperties;
    /// Of a content control that holds whole paragraphs and tables, which the marks of their paragraphs hold too: the
    /// number of tables that it lies in. -1 for one within a paragraph.
    int BlockLevel = -1;
};

using TFieldList = std::vector<std::shared_ptr<const TStoryField>>;
using TMarkList = std::vector<std::shared_ptr<const TTextMark>>;

struct TCharStyle {
    QString Font = QStringLiteral("Times New Roman");
    TFontFallback Fallback; ///< Of `Font`, from the document's font table.
    int HalfPoints = 20;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    bool Caps = false;
    bool SmallCaps = false;
    bool Hidden = false;
    TScript Script = TScript::Normal;
    int Spacing = 0;   ///< Added after each character, in twips; negative to condense.
    int KernsFrom = 0; ///< Pairs of letters are kerned in text of this size or larger, in half-points; 0 for never.
    int Scale = 100;   ///< The width of the letters, in percent of the font's own.
    int Raise = 0;     ///< How far the text stands above the baseline, in twips; below it where negative.
    /// Only while laid out: what a grid of characters adds after each character, in twips, beyond `Spacing`.
    double GridSpacing = 0;
    TPageField Field = TPageField::None;
    QColor Color; ///< Invalid for automatic.
    QColor Background;
    QString Link;
    int Footnote = 0;       ///< The text refers to the footnote of this number.
    int Endnote = 0;        ///< The text refers to the endnote of this number.
    TFieldList Fields;      ///< The fields whose result holds the text, the outermost first.
    TMarkList Marks;        ///< The ranges that hold the text, and the empty ones that stand before it.
    TComplexScript Complex; ///< Only while a file is read: a paragraph's text takes it on.
    TRevisionMark Revision; ///< Deleted text is no part of the document's text, but is kept for saving.
    TLookChange<TCharStyle> LookChange;

    bool operator==(const TCharStyle&) const = default;
};

enum class TAlignment { Left, Center, Right, Justify };
enum class TLineRule { Multiple, AtLeast, Exact };
enum class TTabKind { Left, Center, Right, Decimal };
/// What fills the space before a tab stop, in the order of [MS-DOC] 2.9.325.
enum class TTabLeader { None, Dots, Hyphens, Line, HeavyLine, MiddleDots };

struct TTabStop {
    int Position = 0;
    TTabKind Kind = TTabKind::Left;
    TTabLeader Leader = TTabLeader::None;

    bool operator==(const TTabStop&) const = default;
};

/// How a border's line is drawn: the kinds that the Word formats know. A style of two or three lines lays them and
/// their gaps across its extent as `TStoryBorder::Lines` says.
enum class TBorderStyle {
    Single,
    Double, ///< Two lines of its width with as much between them.
    Dotted,
    Dashed,
    Thick,
    DotDash,
    DotDotDash,
    Triple,
    // A thin and a thick line, the thick one inside or outside, or a thick one between two thin ones, with a small,
    // medium or large gap between them.
    ThinThickSmallGap,
    ThickThinSmallGap,
    ThinThickThinSmallGap,
    ThinThickMediumGap,
    ThickThinMediumGap,
    ThinThickThinMediumGap,
    ThinThickLargeGap,
    ThickThinLargeGap,
    ThinThickThinLargeGap,
    Wave,
    DoubleWave,
    DashSmallGap,
    DashDotStroked,
    // Shaded as if raised or cut into the page: two lines, a light and a dark one.
    Emboss,
    Engrave,
    // Shaded as a frame that stands out of the page or is sunk into it: its top and left sides light and the others
    // dark, or the other way round.
    Outset,
    Inset,
};
constexpr int BorderStyleCount = int(TBorderStyle::Inset) + 1;

struct TStoryBorder {
    int Width = 0; ///< 0 for none.
    QColor Color;
    bool IsOwn = false; ///< A cell's own border, which the table's does not replace.
    TBorderStyle Style = TBorderStyle::Single;
    int Space = 0; ///< Of a paragraph's border: between it and the text, in twips.

    // The Word formats count eighths of a point.
    static TStoryBorder FromEighths(int eighths, QColor color);
    int Eighths() const;
    /// The room that its lines take across.
    int Extent() const;
    /// Across its extent, downward or rightward: the width of each line and of each gap between two of them, in
    /// twips, a line first. A border of one line has one.
    std::vector<int> Lines() const;

    bool operator==(const TStoryBorder&) const = default;
};

inline const TStoryBorder ThinBorder = {TwipsPerPoint / 2};

/// The order of TStoryCell::Borders.
enum TSide { TopSide, LeftSide, BottomSide, RightSide, SideCount };

/// The most that the Word formats keep between a paragraph's border and its text.
constexpr int MaxBorderSpace = 31 * TwipsPerPoint;

/// Of a paragraph: its four sides, then the line between it and the next paragraph of the same borders, with which it
/// shares one box.
constexpr int BetweenSide = SideCount;
using TParaBorders = std::array<TStoryBorder, SideCount + 1>;

/// Whether any of them is drawn.
bool HasBorders(const TParaBorders& borders);

/// The side of the text that a text box floats at; or whether it lies over or under the text, at a place of its own.
enum class TFloat { None, Left, Right, Over, Under };

/// Where a box over or under the text lies, in twips.
struct TBoxPlace {
    enum class TFrom { Page, Margin, Anchor };
    QPoint Offset;
    TFrom Across = TFrom::Margin; ///< From the left edge of the page or of the text.
    TFrom Down = TFrom::Anchor;   ///< From the top of the page, of the text, or of the anchor paragraph.
    Qt::Alignment Alignment;      ///< Where the file aligns the box instead.
    int ZOrder = 0;               ///< A box is drawn over those of a lower order, and of the same order before it.
    QMargins FromText;            ///< Of a table that the text flows beside: the room it keeps from the text.
    /// Of a box that floats: the text passes above and below it, leaving the rest of the line beside it empty.
    bool IsBetweenText = false;
    // A frame of paragraphs may leave its size to its text.
    bool FitsWidth = false;  ///< It is as wide as its text, up to the width of its cell.
    bool FitsHeight = false; ///< It is at least as high as its text.

    bool operator==(const TBoxPlace&) const = default;
};

/// A paragraph's frame, which it shares with the paragraphs after it that have the same.
struct TParaFrame {
    bool IsOn = false;
    QSize Size; ///< 0 for a side that the text sets.
    bool IsExactHeight = false;
    bool Wraps = true;        ///< The text flows beside it.
    bool IsPlacedDown = true; ///< Otherwise it stands where its paragraph does.
    TBoxPlace Place;

    bool operator==(const TParaFrame&) const = default;
};

/// Indents in hundredths of a character and spaces in hundredths of a line, as the Word formats may give them in place
/// of twips. 0 is none: the twips stand.
struct TParaUnits {
    int Left = 0;
    int Right = 0;
    int First = 0; ///< Negative for a hanging indent.
    int Before = 0;
    int After = 0;

    bool operator==(const TParaUnits&) const = default;
};

struct TParaStyle {
    TAlignment Alignment = TAlignment::Left; ///< Left and right swap in a right-to-left paragraph.
    bool RightToLeft = false;
    int LeftIndent = 0;
    int RightIndent = 0;
    int FirstIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    TLineRule LineRule = TLineRule::Multiple;
    int LineSpacing = SingleLineSpacing; ///< For a multiple, in 240ths of a line.
    bool PageBreakBefore = false;
    bool KeepWithNext = false; ///< Stands on one page with the start of the next paragraph.
    bool KeepLines = false;    ///< Is not split between pages.
    bool WidowControl = false; ///< Leaves no single first or last line of it alone on a page.
    bool StartsSection = false;
    /// Paragraphs one below the other with the same borders and indents share one box, and the shading in it.
    TParaBorders Borders;
    int HeadingLevel = 0;
    QColor Background;
    std::vector<TTabStop> Tabs; ///< Ascending.
    std::shared_ptr<const TStoryList> List;
    int ListLevel = 0;
    size_t NamedStyle = 0;          ///< The same for paragraphs that share a style of their file.
    bool ContextualSpacing = false; ///< No space towards a paragraph of the same named style.
    bool SnapsToGrid = true;        ///< Its lines keep to the page's grid, where it has one.
    bool HasAutoSpacing = false;    ///< Word's automatic space, which items of one list leave out between them.
    bool IsAutoSpaceBefore = false; ///< The space before is Word's automatic one, which no text starts with.
    bool IsAutoSpaceAfter = false;  ///< The space after is Word's automatic one, which no table keeps above it.
    bool IsClipped = false;         ///< Only while laid out: it lies beyond the end of its text box, which hides it.
    TParaFrame Frame;               ///< Only while a file is read: the paragraphs of a frame become a box.
    TParaUnits Units;               ///< Only while a file is read, until `ApplyUnits` turns them into twips.
    bool ContinuesPrevious = false; ///< Only while laid out: it goes on with the paragraph that a column's end split.
    /// Belongs to the footnote of this number, which is shown at the foot of the page that refers to it; or is the
    /// rule above the footnotes, which the pages show in their own way.
    int Footnote = 0;
    /// Belongs to the endnote of this number, which is shown after the body, or is the rule above the endnotes.
    int Endnote = 0;
    TLookChange<TParaStyle> LookChange;

    bool operator==(const TParaStyle&) const = default;

    void SetTab(TTabStop tab);
    void ClearTab(int position);

    /// As files count it: 0 to 8 for headings.
    void SetOutlineLevel(int level);

    /// Sets the indents and spaces that `Units` gives over those in twips, with a character `charWidth` twips wide
    /// and a line of 12 points, as Word counts them, and clears `Units`.
    void ApplyUnits(double charWidth);
};

/// The room that a paragraph's border takes from its text outward, with the space between them; 0 for none.
int BorderExtent(const TStoryBorder& border);

/// Whether two paragraphs one below the other share one box of borders.
bool SharesBorders(const TParaStyle& upper, const TParaStyle& lower);

/// Text in one style, or one picture.
struct TStoryRun {
    TCharStyle Style;
    QString Text;
    std::shared_ptr<const TStoryPicture> Picture;
    QSize PictureSize;
};

struct TParagraph {
    TParaStyle Style;
    TCharStyle MarkStyle; ///< Gives an empty paragraph its height, and a list label its look.
    std::vector<TStoryRun> Runs;
    /// The look of the paragraph's style alone, which gives a paragraph of spaces only its height; unset where the
    /// reader does not tell it, and the spaces keep their own.
    std::optional<TCharStyle> StyleLook;

    /// Hidden text is left out (but for deleted text, which is kept), the characters of symbol fonts become Unicode,
    /// and complex-script text takes the size, bold and italic of its script.
    void AddText(QStringView text, const TCharStyle& style);
    void AddPicture(std::shared_ptr<const TStoryPicture> picture, QSize size, const TCharStyle& style);
};

/// Whether a paragraph's mark and all its text are tracked deletions, so that it is no part of the document's text.
bool IsDeletedParagraph(const TParagraph& paragraph);

/// The font and size that most paragraphs of the story have from their style, with the rest of the look of the first
/// of them; none where no paragraph tells its style's look.
std::optional<TCharStyle> CommonStyleLook(const TStory& story);

/// The four sides of a table, then the lines between its rows and between its columns.
using TTableBorders = std::array<TStoryBorder, SideCount + 2>;

enum class TCellAlignment { Top, Middle, Bottom };

/// How the lines of a cell or a text box run: across, or turned a quarter, bottom to top or top to bottom.
enum class TTextFlow { Across, Upward, Downward };

struct TStoryCell {
    int Width = 0;
    int Padding = -1;            ///< Left and right of its text, in twips; -1 for the table's.
    int PaddingRight = -1;       ///< Right of its text where it differs from the left; -1 otherwise.
    int PaddingAbove = -1;       ///< Above its text; -1 for the table's.
    int PaddingBelow = -1;       ///< Below its text; -1 for the table's.
    bool ContinuesAbove = false; ///< Merged with the cell above it.
    TCellAlignment Alignment = TCellAlignment::Top;
    TTextFlow Flow = TTextFlow::Across;
    /// Where its lines run down, East Asian letters are turned with them, as all others are, rather than standing
    /// upright as vertical writing keeps them.
    bool TurnsEveryLetter = false;
    QColor Background;
    std::array<TStoryBorder, SideCount> Borders;
    TStory Content;
    TRevisionMark Revision;     ///< Of a cell inserted or deleted as a tracked change.
    TPropertyChange LookChange; ///< Of the cell's properties.
    TMergeChange Merge = TMergeChange::None;
    TPropertyChange MergeChange; ///< Who merged or split it, and when.
    int ShownHeight = -1; ///< Only while laid out: how high its text shows in a row of exact height, where measured.
};

struct TStoryRow {
    int Left = 0;
    int Height = 0;             ///< The least height.
    bool IsExactHeight = false; ///< It is as high as `Height`, and what its cells hold beyond that is not shown.
    std::vector<TStoryCell> Cells;
    bool KeepsTogether = false;   ///< Goes on to the next page whole, unless it is higher than a page.
    bool RepeatsAsHeader = false; ///< With the rows above it, shown again at the top of each page the table goes on on.
    TRevisionMark Revision;       ///< Of a row inserted or deleted whole as a tracked change.
    TPropertyChange LookChange;   ///< Of the row's properties.
    /// Only while laid out as if the changes were accepted: the deleted rows before it, and after the table's last
    /// row, which are not shown but kept for saving.
    std::shared_ptr<const std::vector<TStoryRow>> HiddenBefore;
    std::shared_ptr<const std::vector<TStoryRow>> HiddenAfter;
    /// Only while laid out so: its deleted cells, which are not shown, each with its place among the row's cells.
    std::shared_ptr<const std::vector<std::pair<size_t, TStoryCell>>> HiddenCells;
};

struct TStoryTable {
    TAlignment Alignment = TAlignment::Left;
    TFloat Float = TFloat::None; ///< A text box, which is a table of one cell; or a table that the text flows beside.
    TBoxPlace Place;             ///< Of a text box, or of a table that the text flows beside.
    int RightInset = 0;          ///< Of a text box that floats at the right: between it and the text's right edge.
    bool IsColumnSet = false;    ///< Only lays out the columns of a section, one row for each page.
    int CellPadding = 108;       ///< Left and right of each cell's text.
    int CellPaddingAbove = 0;    ///< Above each cell's text.
    int CellPaddingBelow = 0;    ///< Below each cell's text.
    int CellSpacing = 0;         ///< Between the cells, and between them and the table's edge.
    /// Of a text box: its insets above and below its text, which saving keeps. Its text is laid out from its top.
    int BoxInsetAbove = 0;
    int BoxInsetBelow = 0;
    bool RightToLeft = false; ///< The cells of each row run from the right, the first at the right.
    /// A text box that stands in the line of the paragraph before it, as a character does: it flows as a table.
    bool IsInLine = false;
    int Chain = 0;      ///< Text boxes linked in a chain share a number: what one of them cannot show, the next shows.
    int ChainOrder = 0; ///< The box's place in its chain.
    /// Of a text box: its shape, filled and outlined, drawn across its frame behind its text. Null for none.
    std::shared_ptr<const TShapeDrawing> Backdrop;
    TPropertyChange LookChange; ///< Of the table's properties.
    std::vector<TStoryRow> Rows;
};

/// Sets the cells of each row in the opposite order, each with its left and right sides exchanged, and each row at
/// the place across the table that mirrors its own. Done twice, the table is as it was.
void MirrorRows(TStoryTable& table);

struct TStoryBlock : std::variant<TParagraph, TStoryTable> {
    using variant::variant;

    TParagraph* Paragraph() { return std::get_if<TParagraph>(this); }
    const TParagraph* Paragraph() const { return std::get_if<TParagraph>(this); }
    const TStoryTable* Table() const { return std::get_if<TStoryTable>(this); }
};

/// How a section sets its text in columns.
struct TColumns {
    int Count = 1;
    int Spacing = 720;
    bool HasSeparator = false;               ///< A line stands between each two.
    std::vector<std::pair<int, int>> Widths; ///< Where they differ: each one's width and the space after it.

    bool operator==(const TColumns&) const = default;
};

/// The paper of a section, and where its text stands on it.
struct TPaper {
    QSize Size = {12240, 15840};
    QMargins Margins = {TwipsPerInch, TwipsPerInch, TwipsPerInch, TwipsPerInch};
    int HeaderDistance = 720;
    int FooterDistance = 720;
    /// The text starts at the top margin, or ends at the bottom one, however high the header or the footer is (a
    /// negative margin in the file); a taller one runs over the text.
    bool HasFixedTop = false;
    bool HasFixedBottom = false;

    /// The top and bottom margins as the files keep them: negative where they are fixed.
    int WrittenTop() const { return HasFixedTop ? -std::abs(Margins.top()) : Margins.top(); }
    int WrittenBottom() const { return HasFixedBottom ? -std::abs(Margins.bottom()) : Margins.bottom(); }

    /// Never below 0; measures read from a file may be anything until they are repaired.
    int TextWidth() const {
        const qint64 width = qint64(Size.width()) - Margins.left() - Margins.right();
        return int(std::clamp<qint64>(width, 0, std::numeric_limits<int>::max()));
    }

    /// Replaces measures that leave no room for text.
    void Repair();

    bool operator==(const TPaper&) const = default;
};

/// Where a section that starts on a new page starts: on the next page, or on the next of an odd or an even number,
/// with an empty page put in before it where the number would be of the other kind.
enum class TStartPage : uint8_t { Next, Odd, Even };

/// What the pages of a section show above and below the body, and how it sets its text.
/// The pages that have the page borders: of a section, every one, its first alone, or all but its first.
enum class TBorderPages { All, First, AllButFirst };

struct TSectionSetup : TPaper {
    TColumns Columns;
    TStartPage StartsOn = TStartPage::Next;
    /// How the lines of its text run: across, or down the page with each next one to the left of the one before, or up
    /// it with each next one to the right, as if the page were turned a quarter.
    TTextFlow Flow = TTextFlow::Across;
    std::optional<int> FirstPageNumber; ///< Where the section numbers its pages anew: the number of its first.
    /// How the numbers of its pages are written: decimal, Roman or in letters.
    TNumberFormat PageNumbers = {};
    bool HasTitlePage = false; ///< The section's first page has a header and a footer of its own.
    TStory Header;
    TStory Footer;
    TStory FirstHeader;
    TStory FirstFooter;
    TStory EvenHeader; ///< Where the document has even pages of their own.
    TStory EvenFooter;
    std::array<TStoryBorder, SideCount> PageBorders;  ///< Around the text of each of its pages.
    std::array<int, SideCount> PageBorderSpaces = {}; ///< Between the text and each of them,
    bool PageBordersFromEdge = false;                 ///< or between the paper's edge and each.
    TBorderPages PageBorderPages = TBorderPages::All; ///< Which of its pages have them.
};

/// Which characters a grid of characters widens to whole cells of its pitch: East Asian ones, or all.
enum class TCharGrid { None, EastAsian, All };

/// The pitch in twips of a grid of characters whose text is `halfPoints` high by default, and whose cells are wider
/// by `charSpace`, in 4096ths of a point, as the Word formats keep it (a 32-bit number with a sign).
double CharPitchOf(int halfPoints, int64_t charSpace);
/// What a file keeps for a grid of characters of `pitch` twips, whose text is `halfPoints` high by default: the
/// number that `CharPitchOf` reads back as that pitch.
int32_t CharSpaceOf(double pitch, int halfPoints);

/// The options of the page borders as the binary Word format keeps them (its PGB), and RTF as \pgbrdropt: three bits
/// of the pages that have them, two of their depth, then three that say whence their spaces count: 0 from the text,
/// 1 from the paper's edge.
void ApplyPageBorderOptions(int options, TSectionSetup& page);
int PageBorderOptions(const TSectionSetup& page);

/// The first section's paper and what its pages show around the body, then those of each later one in the order of
/// the paragraphs that start them.
struct TPageSetup : TSectionSetup {
    bool HasEvenPages = false;            ///< Even pages show the even header and footer.
    int LinePitch = 0;                    ///< Where lines keep to a grid, as in East Asian layouts: its pitch.
    TCharGrid CharGrid = TCharGrid::None; ///< Which characters keep to a grid across the lines, of this pitch:
    double CharPitch = 0;                 ///< in twips.
    /// The space after a paragraph adds to the space before the next. Otherwise the larger of them stands between.
    bool AddsParagraphSpaces = false;
    /// A paragraph that a page break puts on a new page has no space before it there.
    bool DropsSpaceAfterBreak = false;
    /// A line of a justified paragraph that ends in a line break is spread to both indents as the lines that wrap are.
    /// Otherwise it keeps its spaces, as the paragraph's last line does.
    bool SpreadsBrokenLines = true;
    /// Underlined spaces at the end of a line that reach past it are underlined up to its end. Otherwise only those
    /// that fit on the line are.
    bool UnderlinesTrailingSpaces = false;
    /// Tracked changes are shown marked, insertions underlined and deletions struck through, in their author's colour.
    /// Otherwise the document shows as if they were accepted.
    bool ShowsRevisions = true;
    int TabWidth = DefaultTabWidth; ///< Between the tab stops that a paragraph has not set.
    QColor Background;              ///< Of the paper; invalid for white.
    std::vector<TSectionSetup> LaterSections;

    /// Repairs the paper of every section, and the pitch of the lines' grid.
    void Repair();
};

/// A property of the document that its author named: text, a whole number, a number, a truth or a moment.
struct TCustomProperty {
    QString Name;
    std::variant<QString, qint64, double, bool, QDateTime> Value;

    bool operator==(const TCustomProperty&) const = default;
};

/// How wide a font's letters are as a font table says: all alike, each its own, or nothing said.
enum class TFontPitch : uint8_t { Default, Fixed, Variable };

/// What the document's font table says of a font, kept as the file gives it so that a saved copy says the same.
struct TFontFacts {
    QString Alternative;
    TFontFamily Family = TFontFamily::Unknown;
    TFontPitch Pitch = TFontPitch::Default;
    int Charset = -1;  ///< -1 where the table names none.
    QByteArray Panose; ///< The ten bytes of its class, where the table gives them.
    /// The Unicode ranges and code pages that it covers, four and two 32-bit fields, where the table gives them.
    std::optional<std::array<uint32_t, 6>> Signature;

    bool operator==(const TFontFacts&) const = default;
};

struct TDocumentModel {
    TPageSetup Page;
    TStory Body;
    /// Title, author and the rest, which the writers keep.
    TWordSummaryInformation Properties;
    /// The names of those who made the tracked changes.
    std::vector<QString> Authors;
    std::vector<TCustomProperty> CustomProperties;
    /// How the endnotes are numbered, where the file says; lower-case Roman numerals where it does not.
    std::optional<TNumberFormat> EndnoteNumbers;
    /// The font table, by the fonts' names.
    std::map<QString, TFontFacts> Fonts;

    /// The index of an author's name in `Authors`, where it is added if it is new.
    int AuthorIndex(const QString& name);

    /// Puts endnotes after the body, below a rule. Footnotes follow them below a rule of their own: their paragraphs
    /// are marked with the number of their note, and the pages show them at their foot. The paragraphs of endnotes
    /// that MarkEndnote marked are kept as notes on saving.
    void AppendNotes(TStory endnotes, TStory footnotes = {});
};

/// A picture of this size behind a header is left out: shown in line, it would cover the text of the page.
inline bool IsWatermarkSize(QSize size) {
    return size.height() > 2 * TwipsPerInch;
}

/// Between the edges of a text box and its text, in twips: Word's own, a tenth of an inch at the sides and a
/// twentieth above and below, where the file states none.
struct TBoxInsets {
    int Left = 144;
    int Top = 72;
    int Right = 144;
    int Bottom = 72;

    bool operator==(const TBoxInsets&) const = default;
};

/// A text box of `size` in twips, which floats beside the text of its anchor, holding `content` within `insets`. A
/// box of no height grows with its text. Null for a box of no width, whose content then stays where it is and flows
/// with the text. Where its lines are turned, they run along its height.
std::optional<TStoryTable> TextBox(TStory& content, QSize size, TFloat side, const TBoxPlace& place = {},
                                   TTextFlow flow = TTextFlow::Across, const TBoxInsets& insets = {});

/// The insets of the text of `box`, a text box.
TBoxInsets InsetsOf(const TStoryTable& box);

/// A box of `size` in twips that holds only a picture of that size, as a floating picture is, however narrow. Null
/// for a box of no size.
std::optional<TStoryTable> PictureBox(std::shared_ptr<const TStoryPicture> picture, QSize size, const TCharStyle& style,
                                      TFloat side, const TBoxPlace& place = {});

/// Draws `drawing` behind the text of `box`, a text box. A box that the text flows beside is filled with the
/// drawing's first fill across its frame instead, and edged with the outline of a rectangle.
void SetBackdrop(TStoryTable& box, TShapeDrawing drawing);

/// How a text box is filled and outlined, as the formats keep a text box's shape: its cell's background and edges, or
/// where it has neither, those of the one shape drawn behind its text. Invalid and of no width for none.
struct TBoxLook {
    QColor Fill;
    TStoryBorder Outline;
    /// That shape where its outline is no rectangle, which a format that keeps a shape's path may keep; null otherwise.
    const TDrawnShape* Shape = nullptr;
};
TBoxLook BoxLookOf(const TStoryTable& box);

/// Puts paragraphs that have a frame into boxes at the frame's place. One of a header or a footer lies over the text,
/// taking no room; in the body, one of a width that the text wraps around floats at the side where it lies, on a page
/// whose text is `textWidth` wide from `leftMargin`.
void PlaceFrames(TStory& story, bool isMargin, int textWidth, int leftMargin);

/// Lets the text flow beside a table, which stands at `place`. Text cannot flow at both sides of a table, so one
/// centred across stays in the flow, centred; and one of a single cell would be taken for a text box, whose height
/// clips it, so it stays in the flow too.
void PlaceTable(TStoryTable& table, const TBoxPlace& place);

/// A box that the text passes above and below stands across the text where its place says, on a page whose text is
/// `textWidth` wide from `leftMargin`.
void AlignBetweenText(TStoryTable& box, int textWidth, int leftMargin);

/// The footnote number of the rule above the footnotes.
constexpr int FootnoteRule = -1;

/// The number of the rule above the endnotes.
constexpr int EndnoteRule = -1;

/// A body whose footnotes and endnotes, which TDocumentModel::AppendNotes put after it, are taken out again: for the
/// formats that keep each note at its reference.
struct TFootnotes {
    TStory Body;
    /// By their numbers. Empty where a note is not referred to, or referred to twice or from a floating box, and all
    /// stay in the body.
    std::map<int, TStory> Notes;
    /// By their numbers, likewise: where one of them cannot be kept as a note, all stay in the body as text.
    std::map<int, TStory> Endnotes;

    explicit TFootnotes(const TStory& body);
};

/// Marks the paragraphs of a footnote with its number.
void MarkFootnote(TStory& note, int number);

/// Marks the paragraphs of an endnote with its number.
void MarkEndnote(TStory& note, int number);

/// Counts one more paragraph that a reader has met. Throws EFormatError when there are more than can be shown.
void CountParagraph(int& count);

void AppendStory(TStory& story, TStory more);

bool EndsWithParagraph(const TStory& story);

/// Adds a row, giving its cells the table's borders where they have none of their own.
void AppendRow(TStoryTable& table, TStoryRow row, const TTableBorders& borders);

/// A row inserted or deleted whole holds text inserted or deleted with it: the text and paragraph marks of its cells
/// that have no tracked change of their own take the row's. So does a cell inserted or deleted, with its own change.
void MarkRowContent(TStoryRow& row);

/// For formats that keep no tracked change of a row: a row whose every paragraph mark and text is inserted, or
/// deleted, by one change was inserted or deleted whole. So are the rows of the tables in its cells.
void FindRowRevisions(TStory& story);

/// The paragraph that holds the marks of a block: the block itself, or the first paragraph of a table in the flow of
/// the text. Null for other tables.
const TParagraph* MarkParagraph(const TStoryBlock& block);
const TParagraph* MarkParagraph(const TStoryTable& table);
inline TParagraph* MarkParagraph(TStoryBlock& block) {
    return const_cast<TParagraph*>(MarkParagraph(std::as_const(block)));
}

/// Marks the block at `index` as the first of a section. False when it has no paragraph that can hold the mark.
bool MarkSectionStart(TStory& story, size_t index, bool startsPage);

/// A page break that ends the paragraph before a section's first becomes the section's own start on a new page, as
/// the Word formats keep it.
TStory WithSectionsOnTheirPages(TStory body);

/// A text box of one cell that lies at a place of its own, beside, over or under the text.
bool IsFloatingBox(const TStoryTable& table);

/// A table or box at a side of the text that the text passes only above and below.
bool IsBetweenText(const TStoryTable& table);

/// A text box that stands in the line of the paragraph before it.
bool IsInLineBox(const TStoryTable& table);

/// For formats whose text boxes all float: the box that stands for `box`, a box in the line, at the left of the text
/// at the top of its anchor, which the text passes above and below.
TStoryTable FloatedInLineBox(const TStoryTable& box);

/// For formats whose text boxes hold no others: `box` without the boxes that float in its text, followed by those
/// boxes, each set where it stood from the place that `box` is set from, and drawn over it. Empty where it holds none
/// that can be so set: a box aligned rather than placed keeps them.
std::vector<TStoryTable> LiftInnerBoxes(const TStoryTable& box);

/// A frame of paragraphs whose width follows their text, which the Word formats keep as framed paragraphs: a shape
/// has a width of its own.
bool IsTextFrame(const TStoryTable& box);

/// A straight line across or down, which is held as an empty box with only its top or only its left edge drawn.
bool IsStraightLine(const TStoryTable& box);

/// A straight line of `size` in twips, one side of which is 0, drawn with `outline` over or under the text at `place`.
/// Null for a line of no length or width, or one that slants.
std::optional<TStoryTable> StraightLine(QSize size, const TStoryBorder& outline, bool isUnderText,
                                        const TBoxPlace& place);

/// Visits the blocks of a story, and the empty paragraphs that the Word formats need: between two tables, and at the
/// end. A paragraph is told whether it is the last block. Where `visitBox` is given, floating boxes are no tables:
/// each is visited just before the paragraph that holds its anchor: the one after it, or an empty one.
void WalkForWord(const TStory& story, const std::function<void(const TParagraph&, bool isLast)>& visitParagraph,
                 const std::function<void(const TStoryTable&)>& visitTable,
                 const std::function<void(const TStoryTable&)>& visitBox = {});

/// The last run that holds each field and each range of a bookmark or a comment: where a writer closes it.
using TRangeEnds = std::map<const void*, const TStoryRun*>;

/// Adds to `ends` those of the story's text, its cells' included. What `ends` holds already stays.
void FindRangeEnds(const TStory& story, TRangeEnds& ends);

/// Whether the next row has a cell that is merged with `cell`, which is one of `row`, which is one of `table`.
bool IsContinuedBelow(const TStoryTable& table, const TStoryRow& row, const TStoryCell& cell);

/// What a field does to the text of its result.
struct TFieldEffect {
    QString Link;
    TPageField Field = TPageField::None;
    /// The other fields, which keep their results as text, the outermost first.
    TFieldList Others;

    /// From an instruction such as `HYPERLINK "address"` or `PAGE`.
    /// Where it `keepsMadeResult`, a field whose result a reader makes of its own, such as a linked picture or a box of
    /// a form, is kept as one of the others too, but for an embedded object and a shape, which their pictures keep.
    static TFieldEffect Parse(const QString& instruction, bool keepsMadeResult = false);

    /// The instruction that gives text the link or the page field of `style`; empty when it has neither.
    static QString Instruction(const TCharStyle& style);

    void ApplyTo(TCharStyle& style) const;

    /// The effect of a field in the result of this one.
    TFieldEffect Around(TFieldEffect inner) const;
};

/// `foreground` laid over `background` with a density in hundredths of a percent. Invalid colours are automatic.
QColor BlendShading(QColor foreground, QColor background, int density);

/// One of Word's sixteen colours; invalid for 0 and beyond.
QColor IndexedColor(int index);
