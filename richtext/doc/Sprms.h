#pragma once

#include "base/ByteReader.h"
#include "richtext/model/Model.h"

#include <QColor>
#include <functional>

/// [MS-DOC] PropRMark, the operand of the modifiers of tracked changes of look: whether there is one, the index of
/// its author in SttbfRMark, and its time.
template <class T> TLookChange<T> ReadPropRMark(TByteReader operand) {
    TLookChange<T> change;
    change.IsOn = operand.U8() != 0;
    change.Author = operand.U16();
    change.Time = FromDttm(operand.U32());
    return change;
}

/// The property modifiers of Word's binary format that we read or write ([MS-DOC] 2.6). Those that end in 80 are
/// the forms of Word 97, which later versions write beside their own.
enum class TSprm : uint16_t {
    // Characters
    Deleted = 0x0800,
    Inserted = 0x0801,
    IsFormData = 0x0806,
    IsObject = 0x080A,
    Bold = 0x0835,
    Italic = 0x0836,
    Strike = 0x0837,
    SmallCaps = 0x083A,
    Caps = 0x083B,
    Hidden = 0x083C,
    IsSpecial = 0x0855,
    /// On the separator of an EMBED field, with IsObject: the picture in its result shows the object whose storage
    /// the picture offset names.
    IsObjectPicture = 0x0856,
    RightToLeftText = 0x085A,
    BoldComplex = 0x085C,
    ItalicComplex = 0x085D,
    ComplexScript = 0x0882,
    Highlight = 0x2A0C,
    Underline = 0x2A3E,
    Color80 = 0x2A42,
    Script = 0x2A48,
    DoubleStrike = 0x2A53,
    RevisionAuthor = 0x4804,
    Raise = 0x4845,
    KernsFrom = 0x484B,
    Scale = 0x4852,
    CharShading80 = 0x4866,
    CharStyle = 0x4A30,
    FontSize = 0x4A43,
    FontSizeComplex = 0x4A61,
    CharSpacing = 0x8840,
    Font = 0x4A4F,
    OtherFont = 0x4A51,
    ComplexFont = 0x4A5E,
    RevisionTime = 0x6805,
    DeletionAuthor = 0x4863,
    DeletionTime = 0x6864,
    Color = 0x6870,
    PictureOffset = 0x6A03,
    Symbol = 0x6A09,
    CharShading = 0xCA71,
    /// A tracked change of the text's look, by its author and at its time; Word keeps no look before it.
    PropRMark90 = 0xCA57,
    PropRMark = 0xCA89,

    // Paragraphs
    ParagraphStyle = 0x4600,
    Alignment80 = 0x2403,
    KeepLines = 0x2405,
    KeepWithNext = 0x2406,
    PageBreakBefore = 0x2407,
    InTable = 0x2416,
    EndsRow = 0x2417,
    WidowControl = 0x2431,
    SnapsToGrid = 0x2447, ///< sprmPFUsePgsuSettings: the paragraph keeps to the section's document grid.
    RightToLeft = 0x2441,
    EndsInnerCell = 0x244B,
    EndsInnerRow = 0x244C,
    Alignment = 0x2461,
    ContextualSpacing = 0x246D,
    AutoSpaceBefore = 0x245B,
    AutoSpaceAfter = 0x245C,
    ListLevel = 0x260A,
    OutlineLevel = 0x2640,
    ParaShading80 = 0x442D,
    List = 0x460B,
    LineSpacing = 0x6412,
    BorderTop80 = 0x6424,
    BorderLeft80 = 0x6425,
    BorderBottom80 = 0x6426,
    BorderRight80 = 0x6427,
    BorderBetween80 = 0x6428,
    InDataStream = 0x6646,
    TableDepth = 0x6649,
    RightIndent80 = 0x840E,
    LeftIndent80 = 0x840F,
    FirstIndent80 = 0x8411,
    FrameLeft = 0x8418,
    FrameTop = 0x8419,
    FrameWidth = 0x841A,
    FrameHeight = 0x442B,
    FrameAnchors = 0x261B,
    FrameWrapping = 0x2423,
    RightIndent = 0x845D,
    LeftIndent = 0x845E,
    FirstIndent = 0x8460,
    SpaceBefore = 0xA413,
    SpaceAfter = 0xA414,
    RightIndentChars = 0x4455, ///< In hundredths of a character.
    LeftIndentChars = 0x4456,
    FirstIndentChars = 0x4457,
    SpaceBeforeLines = 0x4458, ///< In hundredths of a line.
    SpaceAfterLines = 0x4459,
    Tabs = 0xC60D,
    TabsWithTolerance = 0xC615,
    ParaShading = 0xC64D,
    ParaPropRMark = 0xC63F, ///< Of a paragraph's look, as PropRMark.
    BorderTop = 0xC64E,
    BorderLeft = 0xC64F,
    BorderBottom = 0xC650,
    BorderRight = 0xC651,
    BorderBetween = 0xC652,

    // Table rows
    RowAlignment80 = 0x5400,
    RowAlignment = 0x548A,
    RowHeight = 0x9407,
    RowCantSplit = 0x3403,
    RowCantSplit90 = 0x3466,
    RowIsHeader = 0x3404,
    TableRightToLeft = 0x560B,
    CellPadding = 0x9602,
    TablePlace = 0x360D,
    TableAcross = 0x940E,
    TableDown = 0x940F,
    TableFromText = 0x9410,
    TableFromTextAbove = 0x9411,
    TableFromTextRight = 0x941E,
    TableFromTextBelow = 0x941F,
    TableBorders80 = 0xD605,
    Cells = 0xD608,
    CellShadings80 = 0xD609,
    CellShadings = 0xD612,
    TableBorders = 0xD613,
    CellShadings2 = 0xD616,
    CellShadings3 = 0xD60C,
    CellBorders80 = 0xD620,
    CellBorders = 0xD62F,
    CellTextFlow = 0x7629,
    CellSpacings = 0xD631,
    CellPaddings = 0xD632,
    DefaultCellSpacing = 0xD633,
    DefaultCellPadding = 0xD634,

    // Sections
    SectionBreak = 0x3009,
    RestartsPageNumbers = 0x3011,
    PageNumberFormat = 0x300E,
    FirstPageNumber97 = 0x501C,
    FirstPageNumber = 0x7244,
    PageBorderTop80 = 0x702B,
    PageBorderLeft80 = 0x702C,
    PageBorderBottom80 = 0x702D,
    PageBorderRight80 = 0x702E,
    PageBorderTop = 0xD234,
    PageBorderLeft = 0xD235,
    PageBorderBottom = 0xD236,
    PageBorderRight = 0xD237,
    PageBorderOptions = 0x522F,
    TitlePage = 0x300A,
    ColumnSeparator = 0x3019,
    ColumnCount = 0x500B,
    ColumnSpacing = 0x900C,
    EvenlySpaced = 0x3005,
    ColumnWidth = 0xF203,      ///< The column's index, then its width.
    SpaceAfterColumn = 0xF204, ///< The column's index, then the space after it.
    GridKind = 0x5032,
    SectionTextFlow = 0x5033,
    LinePitch = 0x9031,
    GridCharSpace = 0x7030, ///< sprmSDxtCharSpace: what widens the cells of the grid of characters.
    Orientation = 0x301D,
    TopMargin = 0x9023,
    BottomMargin = 0x9024,
    HeaderDistance = 0xB017,
    FooterDistance = 0xB018,
    PageWidth = 0xB01F,
    PageHeight = 0xB020,
    LeftMargin = 0xB021,
    RightMargin = 0xB022
};

/// The cells of a row have their shadings in three modifiers, of this many each.
constexpr int ShadingsPerSprm = 22;
constexpr TSprm CellShadingSprms[] = {TSprm::CellShadings, TSprm::CellShadings2, TSprm::CellShadings3};

constexpr uint32_t AutomaticColor = 0xFF000000;

// The bits of a cell's flags (TCGRF).
constexpr uint16_t CellContinuesLeft = 0x0002;
constexpr uint16_t CellMergedVertically = 0x0020;
constexpr uint16_t CellStartsMerge = 0x0040;
constexpr int CellAlignmentShift = 7;
constexpr int CellTextFlowShift = 2;
constexpr uint16_t CellTextFlowMask = 7;

/// The size of a modifier's operand; 0 when the operand tells its own.
int OperandSize(TSprm sprm);

/// Shows `visit` each modifier of a list with its operand. A damaged modifier ends the list.
void ForEachSprm(TBytes sprms, const std::function<void(TSprm sprm, TByteReader operand)>& visit);

// Where a table stands that the text flows beside: the edges that it is measured from ([MS-DOC]
// PositionCodeOperand), and its place across (XAS) and down (YAS), an offset or a code for an alignment.
void ApplyPositionCode(uint8_t code, TBoxPlace& place);
void ApplyPlaceAcross(int16_t value, TBoxPlace& place);
void ApplyPlaceDown(int16_t value, TBoxPlace& place);
uint8_t PositionCode(const TBoxPlace& place);
int16_t PlaceAcross(const TBoxPlace& place, TFloat side);
int16_t PlaceDown(const TBoxPlace& place);

QColor FromColorRef(uint32_t value);
uint32_t ToColorRef(const QColor& color);

/// Word 97's form of a paragraph's alignment, which says left for the left edge also in a right-to-left paragraph,
/// as the model's start or end of the line; and back.
TAlignment PhysicalAlignment(TAlignment alignment, bool isRightToLeft);

/// A table of positions with an entry of fixed size for each but the last (PLC).
class TPlex {
public:
    TPlex(TBytes data, size_t entrySize)
        : FData(data), FEntrySize(entrySize), FCount(data.size() < 4 ? 0 : (data.size() - 4) / (4 + entrySize)) {}

    size_t Count() const { return FCount; }

    /// The index may be Count.
    uint32_t Position(size_t index) const { return FData.At(4 * index).U32(); }
    TByteReader Entry(size_t index) const { return FData.Slice(4 * (FCount + 1) + index * FEntrySize, FEntrySize); }

private:
    TByteReader FData;
    size_t FEntrySize;
    size_t FCount;
};

/// The kind of line that a border of each TBorderStyle has in the binary format: 1 to 27 name the styles, and 5 is a
/// hairline; the picture borders from 64 on are drawn as single lines.
inline constexpr uint8_t BorderTypes[] = {1,  3,  6,  7,  2,  8,  9,  10, 11, 12, 13, 14, 15,
                                          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
static_assert(std::size(BorderTypes) == BorderStyleCount);
