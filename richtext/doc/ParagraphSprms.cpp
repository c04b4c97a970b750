#include "richtext/doc/ParagraphSprms.h"

namespace {

constexpr std::pair<TSprm, int TParaStyle::*> Measures[] = {
    {TSprm::LeftIndent80, &TParaStyle::LeftIndent},   {TSprm::LeftIndent, &TParaStyle::LeftIndent},
    {TSprm::RightIndent80, &TParaStyle::RightIndent}, {TSprm::RightIndent, &TParaStyle::RightIndent},
    {TSprm::FirstIndent80, &TParaStyle::FirstIndent}, {TSprm::FirstIndent, &TParaStyle::FirstIndent},
    {TSprm::SpaceBefore, &TParaStyle::SpaceBefore},   {TSprm::SpaceAfter, &TParaStyle::SpaceAfter}};

constexpr std::pair<TSprm, int TParaUnits::*> UnitMeasures[] = {{TSprm::LeftIndentChars, &TParaUnits::Left},
                                                                {TSprm::RightIndentChars, &TParaUnits::Right},
                                                                {TSprm::FirstIndentChars, &TParaUnits::First},
                                                                {TSprm::SpaceBeforeLines, &TParaUnits::Before},
                                                                {TSprm::SpaceAfterLines, &TParaUnits::After}};

constexpr std::pair<TSprm, bool TParaStyle::*> Switches[] = {
    {TSprm::PageBreakBefore, &TParaStyle::PageBreakBefore},
    {TSprm::KeepWithNext, &TParaStyle::KeepWithNext},
    {TSprm::KeepLines, &TParaStyle::KeepLines},
    {TSprm::WidowControl, &TParaStyle::WidowControl},
    {TSprm::SnapsToGrid, &TParaStyle::SnapsToGrid},
    {TSprm::RightToLeft, &TParaStyle::RightToLeft},
    {TSprm::ContextualSpacing, &TParaStyle::ContextualSpacing}};

TAlignment AlignmentOf(int value) {
    return TAlignment(std::min(value, int(TAlignment::Justify)));
}

/// The modifiers of a paragraph's sides, in the order of TParaBorders: Word 97's, then the later ones.
constexpr TSprm BorderSprms[][SideCount + 1] = {
    {TSprm::BorderTop80, TSprm::BorderLeft80, TSprm::BorderBottom80, TSprm::BorderRight80, TSprm::BorderBetween80},
    {TSprm::BorderTop, TSprm::BorderLeft, TSprm::BorderBottom, TSprm::BorderRight, TSprm::BorderBetween}};

/// A Word 97 border's kind of line, as BorderTypes gives them; a hairline, the picture borders and unknown kinds are
/// single lines.
TBorderStyle StyleOf(uint8_t type) {
    const auto found = std::ranges::find(BorderTypes, type);
    return found == std::end(BorderTypes) ? TBorderStyle::Single : TBorderStyle(found - std::begin(BorderTypes));
}

/// A border of all zeros leaves a cell to its table; one of all ones says that there is none.
TStoryBorder ReadBorder(TByteReader& in, bool isOld) {
    constexpr int SpaceMask = 0x1F;
    QColor color = isOld ? QColor() : FromColorRef(in.U32());
    const TBytes fields = in.Bytes(4);
    const uint8_t width = fields[0];
    const uint8_t type = fields[1];
    if (type == 0)
        return {};
    TStoryBorder border = TStoryBorder::FromEighths(type == UINT8_MAX ? 0 : std::max<int>(width, 2),
                                                    isOld ? IndexedColor(fields[2]) : color);
    border.Style = StyleOf(type);
    border.Space = (fields[isOld ? 3 : 2] & SpaceMask) * TwipsPerPoint;
    return border;
}

void ChangeTabs(TByteReader in, bool hasTolerances, TParaStyle& style) {
    constexpr int KindMask = 7;
    constexpr int LeaderShift = 3;
    const int removed = in.U8();
    for (int i = 0; i < removed; ++i)
        style.ClearTab(in.I16());
    in.Skip(hasTolerances ? 2 * removed : 0);
    for (TByteReader positions = in.Sub(2 * in.U8()); !positions.AtEnd();) {
        const int descriptor = in.U8();
        const int kind = descriptor & KindMask;
        const int leader = descriptor >> LeaderShift & KindMask;
        style.SetTab({positions.I16(), kind <= int(TTabKind::Decimal) ? TTabKind(kind) : TTabKind::Left,
                      leader <= int(TTabLeader::MiddleDots) ? TTabLeader(leader) : TTabLeader::None});
    }
}

/// [MS-DOC] TextFlow: across, top to bottom, (unused), bottom to top, across with East Asian text turned, top to
/// bottom with it upright.
TTextFlow TextFlowOf(int value) {
    return value == 3 ? TTextFlow::Upward : value == 1 || value == 5 ? TTextFlow::Downward : TTextFlow::Across;
}

/// [MS-DOC] CSSA: the cells from `itcFirst` up to `itcLim`, the sides that the value is for, its unit and the value.
struct TCellSides {
    size_t First = 0;
    size_t End = 0;
    uint8_t Sides = 0; ///< Top, left, bottom and right from bit 0 on.
    int Twips = -1;    ///< -1 where the unit is not twips.
};

TCellSides ReadCellSides(TByteReader& in) {
    constexpr int TwipUnit = 3;
    TCellSides sides;
    sides.First = in.U8();
    sides.End = in.U8();
    sides.Sides = in.U8();
    const int unit = in.U8();
    const int value = in.I16();
    sides.Twips = unit == TwipUnit ? std::clamp(value, 0, MaxLength) : -1;
    return sides;
}

/// The paddings of a row's cells, or of all of them by default; and the spacing between them, which Word keeps at
/// each side of each cell, so that two are twice as far apart. Qt has one spacing for a table.
void SetCellSides(TByteReader in, TSprm sprm, TRowDefinition& row) {
    constexpr size_t SidesSize = 6;
    constexpr int MaxCellSpacing = 720;
    while (in.Remaining() >= SidesSize) {
        const TCellSides sides = ReadCellSides(in);
        if (sides.Twips < 0 || sides.Sides == 0)
            continue;
        if (sprm == TSprm::CellSpacings || sprm == TSprm::DefaultCellSpacing) {
            row.CellSpacing = 2 * std::min(sides.Twips, MaxCellSpacing);
            continue;
        }
        if (sprm == TSprm::DefaultCellPadding) {
            int* const paddings[SideCount] = {&row.CellPaddingAbove, &row.CellPadding, &row.CellPaddingBelow, nullptr};
            for (int side = 0; side < SideCount; ++side)
                if (sides.Sides >> side & 1 && paddings[side])
                    *paddings[side] = sides.Twips;
            continue;
        }
        for (size_t cell = sides.First; cell < std::min(sides.End, row.Cells.size()); ++cell) {
            TStoryCell& own = row.Cells[cell].Cell;
            int* const paddings[SideCount] = {&own.PaddingAbove, &own.Padding, &own.PaddingBelow, &own.PaddingRight};
            for (int side = 0; side < SideCount; ++side)
                if (sides.Sides >> side & 1)
                    *paddings[side] = sides.Twips;
        }
    }
}

void DefineCells(TByteReader in, TRowDefinition& row) {
    constexpr size_t CellSize = 20;
    row.Cells.assign(in.U8(), {});
    row.Left = in.I16();
    for (auto& cell : row.Cells)
        cell.Right = in.I16();
    for (auto cell = row.Cells.begin(); cell != row.Cells.end() && in.Remaining() >= CellSize; ++cell) {
        const uint16_t flags = in.U16();
        cell->ContinuesLeft = flags & CellContinuesLeft;
        cell->Cell.ContinuesAbove = flags & CellMergedVertically && !(flags & CellStartsMerge);
        cell->Cell.Alignment = TCellAlignment((flags >> CellAlignmentShift & 3) % 3);
        cell->Cell.Flow = TextFlowOf(flags >> CellTextFlowShift & CellTextFlowMask);
        in.Skip(2);
        for (TStoryBorder& border : cell->Cell.Borders)
            border = ReadBorder(in, true);
    }
}

void SetCellBorders(TByteReader in, bool isOld, TRowDefinition& row) {
    const size_t first = in.U8();
    const size_t end = std::min<size_t>(in.U8(), row.Cells.size());
    const uint8_t sides = in.U8();
    const TStoryBorder border = ReadBorder(in, isOld);
    for (size_t cell = first; cell < end; ++cell)
        for (int side = 0; side < SideCount; ++side)
            if (sides >> side & 1)
                row.Cells[cell].Cell.Borders[side] = border;
}

void ApplyToRow(TSprm sprm, TByteReader operand, TRowDefinition& row) {
    const auto shadings =
        std::ranges::find(CellShadingSprms, sprm == TSprm::CellShadings80 ? TSprm::CellShadings : sprm);
    if (shadings != std::end(CellShadingSprms)) {
        for (size_t cell = (shadings - CellShadingSprms) * ShadingsPerSprm; cell < row.Cells.size() && !operand.AtEnd();
             ++cell)
            row.Cells[cell].Cell.Background = ReadShading(operand, sprm == TSprm::CellShadings80);
    } else if (sprm == TSprm::Cells) {
        DefineCells(operand, row);
    } else if (sprm == TSprm::TableBorders80 || sprm == TSprm::TableBorders) {
        for (TStoryBorder& border : row.Borders)
            border = ReadBorder(operand, sprm == TSprm::TableBorders80);
    } else if (sprm == TSprm::CellBorders80 || sprm == TSprm::CellBorders) {
        SetCellBorders(operand, sprm == TSprm::CellBorders80, row);
    } else if (sprm == TSprm::RowAlignment80 || sprm == TSprm::RowAlignment) {
        row.Alignment = AlignmentOf(operand.U16());
    } else if (sprm == TSprm::RowHeight) {
        // A negative height is exact.
        const int height = operand.I16();
        row.Height = std::abs(height);
        row.IsExactHeight = height < 0;
    } else if (sprm == TSprm::RowCantSplit || sprm == TSprm::RowCantSplit90) {
        row.KeepsTogether = operand.U8() != 0;
    } else if (sprm == TSprm::RowIsHeader) {
        row.RepeatsAsHeader = operand.U8() != 0;
    } else if (sprm == TSprm::TableRightToLeft) {
        row.RightToLeft = operand.U16() != 0;
    } else if (sprm == TSprm::CellPadding) {
        row.CellPadding = operand.I16();
    } else if (sprm == TSprm::CellSpacings || sprm == TSprm::CellPaddings || sprm == TSprm::DefaultCellSpacing ||
               sprm == TSprm::DefaultCellPadding) {
        SetCellSides(operand, sprm, row);
    } else if (sprm == TSprm::CellTextFlow) {
        const size_t first = operand.U8();
        const size_t end = std::min<size_t>(operand.U8(), row.Cells.size());
        const TTextFlow flow = TextFlowOf(operand.U16());
        for (size_t cell = first; cell < end; ++cell)
            row.Cells[cell].Cell.Flow = flow;
    } else if (sprm == TSprm::TablePlace) {
        row.IsPlaced = true;
        ApplyPositionCode(operand.U8(), row.Place);
    } else if (sprm == TSprm::TableAcross || sprm == TSprm::TableDown) {
        row.IsPlaced = true;
        (sprm == TSprm::TableAcross ? ApplyPlaceAcross : ApplyPlaceDown)(operand.I16(), row.Place);
    } else if (sprm == TSprm::TableFromText || sprm == TSprm::TableFromTextAbove || sprm == TSprm::TableFromTextRight ||
               sprm == TSprm::TableFromTextBelow) {
        const int distance = std::max<int>(operand.I16(), 0);
        QMargins& fromText = row.Place.FromText;
        if (sprm == TSprm::TableFromText)
            fromText.setLeft(distance);
        else if (sprm == TSprm::TableFromTextAbove)
            fromText.setTop(distance);
        else if (sprm == TSprm::TableFromTextRight)
            fromText.setRight(distance);
        else
            fromText.setBottom(distance);
    }
}

/// The modifiers of a paragraph's frame: its anchors, place, size and wrapping.
bool ApplyToFrame(TSprm sprm, TByteReader operand, TParaFrame& frame) {
    constexpr TSprm FrameSprms[] = {TSprm::FrameAnchors, TSprm::FrameLeft,   TSprm::FrameTop,
                                    TSprm::FrameWidth,   TSprm::FrameHeight, TSprm::FrameWrapping};
    if (std::ranges::find(FrameSprms, sprm) == std::end(FrameSprms))
        return false;
    // A frame stands where its paragraph does, from the column's left, unless it says otherwise.
    if (!std::exchange(frame.IsOn, true))
        frame.IsPlacedDown = false;
    if (sprm == TSprm::FrameAnchors) {
        constexpr TBoxPlace::TFrom Anchors[] = {TBoxPlace::TFrom::Margin, TBoxPlace::TFrom::Page,
                                                TBoxPlace::TFrom::Anchor};
        constexpr TBoxPlace::TFrom Columns[] = {TBoxPlace::TFrom::Margin, TBoxPlace::TFrom::Margin,
                                                TBoxPlace::TFrom::Page};
        const uint8_t anchors = operand.U8();
        if (const int down = anchors >> 4 & 3; down < 3)
            frame.Place.Down = Anchors[down];
        if (const int across = anchors >> 6 & 3; across < 3)
            frame.Place.Across = Columns[across];
    } else if (sprm == TSprm::FrameLeft) {
        // The values that align it instead.
        enum { Centered = -4, Right = -8, Inside = -12, Outside = -16 };
        const int left = operand.I16();
        frame.Place.Alignment &= ~Qt::AlignHorizontal_Mask;
        if (left == Centered || left == Right || left == Outside)
            frame.Place.Alignment |= left == Centered ? Qt::AlignHCenter : Qt::AlignRight;
        frame.Place.Offset.setX(left < 0 && left >= Outside && left % 4 == 0 ? 0 : left);
    } else if (sprm == TSprm::FrameTop) {
        // The values that align it instead: top, centre, bottom, inside and outside, which Word stores one more.
        constexpr std::pair<int, Qt::Alignment> Aligned[] = {{-4, Qt::AlignTop},
                                                             {-8, Qt::AlignVCenter},
                                                             {-12, Qt::AlignBottom},
                                                             {-16, Qt::AlignTop},
                                                             {-20, Qt::AlignBottom}};
        const int top = operand.I16();
        const auto aligned = std::ranges::find_if(
            Aligned, [&](const auto& known) { return top == known.first || top == known.first + 1; });
        frame.Place.Alignment &= ~Qt::AlignVertical_Mask;
        if (aligned != std::end(Aligned))
            frame.Place.Alignment |= aligned->second;
        frame.Place.Offset.setY(aligned != std::end(Aligned) ? 0 : top);
        frame.IsPlacedDown = true;
    } else if (sprm == TSprm::FrameWidth) {
        frame.Size.setWidth(std::clamp<int>(operand.I16(), 0, MaxLength));
    } else if (sprm == TSprm::FrameHeight) {
        constexpr uint16_t LeastHeight = 0x8000;
        const uint16_t height = operand.U16();
        frame.Size.setHeight(height & ~LeastHeight);
        frame.IsExactHeight = !(height & LeastHeight) && (height & ~LeastHeight) > 0;
    } else {
        enum { NotBeside = 1, NoWrapping = 3 };
        const uint8_t wrapping = operand.U8();
        frame.Wraps = wrapping != NotBeside && wrapping != NoWrapping;
    }
    return true;
}

void ApplyToStyle(TSprm sprm, TByteReader operand, TParaStyle& style) {
    for (const auto& [known, measure] : Measures)
        if (sprm == known)
            style.*measure = operand.I16();
    for (const auto& [known, measure] : UnitMeasures)
        if (sprm == known)
            style.Units.*measure = operand.I16();
    for (const auto& [known, flag] : Switches)
        if (sprm == known)
            style.*flag = operand.U8() != 0;
    if (sprm == TSprm::Alignment80 || sprm == TSprm::Alignment) {
        style.Alignment = AlignmentOf(operand.U8());
    } else if (sprm == TSprm::LineSpacing) {
        const int spacing = operand.I16();
        style.LineSpacing = std::abs(spacing);
        style.LineRule = spacing < 0 ? TLineRule::Exact : operand.U16() ? TLineRule::Multiple : TLineRule::AtLeast;
    } else if (sprm == TSprm::Tabs || sprm == TSprm::TabsWithTolerance) {
        ChangeTabs(operand, sprm == TSprm::TabsWithTolerance, style);
    } else if (sprm == TSprm::ParaShading80 || sprm == TSprm::ParaShading) {
        style.Background = ReadShading(operand, sprm == TSprm::ParaShading80);
    } else if (const auto side = std::ranges::find(BorderSprms[0], sprm); side != std::end(BorderSprms[0])) {
        style.Borders[side - BorderSprms[0]] = ReadBorder(operand, true);
    } else if (const auto later = std::ranges::find(BorderSprms[1], sprm); later != std::end(BorderSprms[1])) {
        style.Borders[later - BorderSprms[1]] = ReadBorder(operand, false);
    } else if (ApplyToFrame(sprm, operand, style.Frame)) {
    } else if (sprm == TSprm::OutlineLevel) {
        style.SetOutlineLevel(operand.U8());
    } else if (sprm == TSprm::ParaPropRMark) {
        style.LookChange = ReadPropRMark<TParaStyle>(operand);
    }
}

} // namespace

QColor ReadShading(TByteReader& in, bool isOld) {
    // The patterns by their share of the foreground, in per cent. Those from 14 to 34 are hatchings.
    constexpr int Densities[] = {0,  100, 5,  10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90, 33, 33, 33, 33, 33, 33, 20,
                                 20, 20,  20, 20, 20, 0,  0,  0,  0,  0,  0,  0,  0,  0,  3,  8,  13, 15, 18, 23, 28,
                                 33, 35,  38, 43, 45, 48, 53, 55, 58, 63, 65, 68, 73, 78, 83, 85, 88, 93, 95, 98, 97};
    const uint16_t packed = isOld ? in.U16() : 0;
    const QColor foreground = isOld ? IndexedColor(packed & 0x1F) : FromColorRef(in.U32());
    const QColor background = isOld ? IndexedColor(packed >> 5 & 0x1F) : FromColorRef(in.U32());
    const size_t pattern = isOld ? packed >> 10 : in.U16();
    return pattern < std::size(Densities) ? BlendShading(foreground, background, 100 * Densities[pattern]) : QColor();
}

std::pair<TStoryBorder, int> ReadSpacedBorder(TByteReader in, bool isOld) {
    constexpr int SpaceMask = 0x1F;
    const int space = in.At(in.Position() + (isOld ? 3 : 6)).U8() & SpaceMask;
    return {ReadBorder(in, isOld), space};
}

void ApplyParagraphSprms(TBytes sprms, TDocParagraph& paragraph) {
    ForEachSprm(sprms, [&](TSprm sprm, TByteReader operand) {
        if (sprm == TSprm::InTable) {
            paragraph.TableDepth = operand.U8() ? std::max(paragraph.TableDepth, 1) : 0;
        } else if (sprm == TSprm::TableDepth) {
            paragraph.TableDepth = operand.I32();
        } else if (sprm == TSprm::EndsRow || sprm == TSprm::EndsInnerRow) {
            paragraph.EndsRow = operand.U8() != 0;
        } else if (sprm == TSprm::EndsInnerCell) {
            paragraph.EndsInnerCell = operand.U8() != 0;
        } else if (sprm == TSprm::AutoSpaceBefore || sprm == TSprm::AutoSpaceAfter) {
            (sprm == TSprm::AutoSpaceBefore ? paragraph.HasAutoSpaceBefore : paragraph.HasAutoSpaceAfter) =
                operand.U8() != 0;
        } else {
            if (sprm == TSprm::Alignment80 || sprm == TSprm::Alignment)
                paragraph.IsAlignmentPhysical = sprm == TSprm::Alignment80;
            ApplyToStyle(sprm, operand, paragraph.Style);
            ApplyToRow(sprm, operand, paragraph.Row);
        }
    });
}
