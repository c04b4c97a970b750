#include "richtext/doc/ParagraphSprms.h"

namespace {

constexpr std::pair<TSprm, int TParaStyle::*> Measures[] = {
    {TSprm::LeftIndent80, &TParaStyle::LeftIndent},   {TSprm::LeftIndent, &TParaStyle::LeftIndent},
    {TSprm::RightIndent80, &TParaStyle::RightIndent}, {TSprm::RightIndent, &TParaStyle::RightIndent},
    {TSprm::FirstIndent80, &TParaStyle::FirstIndent}, {TSprm::FirstIndent, &TParaStyle::FirstIndent},
    {TSprm::SpaceBefore, &TParaStyle::SpaceBefore},   {TSprm::SpaceAfter, &TParaStyle::SpaceAfter}};

constexpr std::pair<TSprm, bool TParaStyle::*> Switches[] = {
    {TSprm::PageBreakBefore, &TParaStyle::PageBreakBefore},
    {TSprm::RightToLeft, &TParaStyle::RightToLeft},
    {TSprm::ContextualSpacing, &TParaStyle::ContextualSpacing}};

TAlignment AlignmentOf(int value) {
    return TAlignment(std::min(value, int(TAlignment::Justify)));
}

/// A border of all zeros leaves a cell to its table; one of all ones says that there is none.
TStoryBorder ReadBorder(TByteReader& in, bool isOld) {
    QColor color = isOld ? QColor() : FromColorRef(in.U32());
    const TBytes fields = in.Bytes(4);
    const uint8_t width = fields[0];
    const uint8_t type = fields[1];
    if (type == 0)
        return {};
    return TStoryBorder::FromEighths(type == UINT8_MAX ? 0 : std::max<int>(width, 2),
                                     isOld ? IndexedColor(fields[2]) : color);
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
        row.Height = std::abs(operand.I16());
    } else if (sprm == TSprm::CellPadding) {
        row.CellPadding = operand.I16();
    } else if (sprm == TSprm::TablePlace) {
        row.IsPlaced = true;
        ApplyPositionCode(operand.U8(), row.Place);
    } else if (sprm == TSprm::TableAcross || sprm == TSprm::TableDown) {
        row.IsPlaced = true;
        (sprm == TSprm::TableAcross ? ApplyPlaceAcross : ApplyPlaceDown)(operand.I16(), row.Place);
    }
}

void ApplyToStyle(TSprm sprm, TByteReader operand, TParaStyle& style) {
    for (const auto& [known, measure] : Measures)
        if (sprm == known)
            style.*measure = operand.I16();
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
    } else if (sprm == TSprm::BorderBelow80) {
        style.RuleBelow = ReadBorder(operand, true).Width > 0;
    } else if (sprm == TSprm::FramePosition) {
        // A frame, as around a page number, is not placed, but its text is aligned as the frame would be.
        enum { Centered = -4, Right = -8, Outside = -16 };
        if (const int position = operand.I16(); position == Centered || position == Right || position == Outside)
            style.Alignment = position == Centered ? TAlignment::Center : TAlignment::Right;
    } else if (sprm == TSprm::OutlineLevel) {
        style.SetOutlineLevel(operand.U8());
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
        } else {
            ApplyToStyle(sprm, operand, paragraph.Style);
            ApplyToRow(sprm, operand, paragraph.Row);
        }
    });
}
