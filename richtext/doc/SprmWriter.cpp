#include "richtext/doc/SprmWriter.h"

#include "base/ByteWriter.h"

namespace {

QByteArray Sprm(TSprm sprm, const QByteArray& operand) {
    TByteWriter out;
    out.U16(uint16_t(sprm));
    if (sprm == TSprm::Cells)
        out.U16(operand.size() + 1);
    else if (OperandSize(sprm) == 0)
        out.U8(operand.size());
    return out.Bytes(operand).Take();
}

template <class T> QByteArray PropRMark(const TLookChange<T>& change) {
    return TByteWriter()
        .U8(1)
        .U16(uint16_t(std::clamp(change.Author, 0, int(UINT16_MAX))))
        .U32(ToDttm(change.Time))
        .Take();
}

QByteArray SprmIf(bool wanted, TSprm sprm, uint32_t value = 1) {
    return wanted ? ::Sprm(sprm, value) : QByteArray();
}

/// The nearest of Word's sixteen colours, for the modifiers that take no other.
int ColorIndex(const QColor& color) {
    const auto distance = [&](int index) {
        const QColor known = IndexedColor(index);
        return std::abs(known.red() - color.red()) + std::abs(known.green() - color.green()) +
               std::abs(known.blue() - color.blue());
    };
    int nearest = color.isValid();
    for (int index = 2; color.isValid() && IndexedColor(index).isValid(); ++index)
        if (distance(index) < distance(nearest))
            nearest = index;
    return nearest;
}

QByteArray Shading(const QColor& color) {
    return TByteWriter().U32(AutomaticColor).U32(ToColorRef(color)).U16(0).Take();
}

uint8_t SpaceOf(const TStoryBorder& border) {
    constexpr int MostPoints = 31;
    return uint8_t(std::clamp(border.Space / TwipsPerPoint, 0, MostPoints));
}

QByteArray Border80(const TStoryBorder& border) {
    if (border.Width <= 0)
        return QByteArray(4, 0);
    return TByteWriter()
        .U8(border.Eighths())
        .U8(BorderTypes[int(border.Style)])
        .U8(ColorIndex(border.Color))
        .U8(SpaceOf(border))
        .Take();
}

QByteArray Border(const TStoryBorder& border) {
    return TByteWriter()
        .U32(border.Color.isValid() ? ToColorRef(border.Color) : AutomaticColor)
        .U8(border.Eighths())
        .U8(BorderTypes[int(border.Style)])
        .U8(SpaceOf(border))
        .U8(0)
        .Take();
}

QByteArray Tabs(const std::vector<TTabStop>& tabs) {
    TByteWriter out;
    out.U8(0).U8(tabs.size());
    for (const TTabStop& tab : tabs)
        out.I16(tab.Position);
    for (const TTabStop& tab : tabs)
        out.U8(uint8_t(tab.Kind) | uint8_t(tab.Leader) << 3);
    return out.Take();
}

QByteArray Cells(const TStoryTable& table, const TStoryRow& row) {
    TByteWriter out;
    int edge = row.Left;
    out.U8(row.Cells.size()).I16(edge);
    for (const TStoryCell& cell : row.Cells)
        out.I16(std::min(edge += cell.Width, MaxLength));
    for (const TStoryCell& cell : row.Cells) {
        const int merge = cell.ContinuesAbove                  ? CellMergedVertically
                          : IsContinuedBelow(table, row, cell) ? CellMergedVertically | CellStartsMerge
                                                               : 0;
        // [MS-DOC] TextFlow: 3 for lines that run upward, 1 for those that run downward.
        const int flow = cell.Flow == TTextFlow::Upward ? 3 : cell.Flow == TTextFlow::Downward ? 1 : 0;
        out.U16(merge | flow << CellTextFlowShift | int(cell.Alignment) << CellAlignmentShift).U16(0);
        for (const TStoryBorder& border : cell.Borders)
            out.Bytes(Border80(border));
    }
    return out.Take();
}

/// The true colours of the borders that Word 97's sixteen do not have.
QByteArray BorderColors(const TStoryRow& row) {
    QByteArray sprms;
    for (size_t index = 0; index < row.Cells.size(); ++index) {
        for (int side = 0; side < SideCount; ++side) {
            const TStoryBorder& border = row.Cells[index].Borders[side];
            if (border.Width > 0 && IndexedColor(ColorIndex(border.Color)) != border.Color)
                sprms += Sprm(TSprm::CellBorders, TByteWriter()
                                                      .U8(index)
                                                      .U8(index + 1)
                                                      .U8(1 << side)
                                                      .U32(ToColorRef(border.Color))
                                                      .U8(border.Eighths())
                                                      .U8(1)
                                                      .U16(0)
                                                      .Take());
        }
    }
    return sprms;
}

} // namespace

QByteArray Sprm(TSprm sprm, uint32_t value) {
    return Sprm(sprm, TByteWriter().U32(value).Take().left(OperandSize(sprm)));
}

QByteArray LabelSprms(const TLabelLook& look, int fontNumber) {
    QByteArray sprms;
    if (look.Font)
        sprms += Sprm(TSprm::Font, fontNumber) + Sprm(TSprm::OtherFont, fontNumber);
    for (const auto& [sprm, on] :
         {std::pair(TSprm::Bold, look.Bold), {TSprm::Italic, look.Italic}, {TSprm::Caps, look.Caps}})
        if (on)
            sprms += Sprm(sprm, *on ? 1 : 0);
    if (look.HalfPoints)
        sprms += Sprm(TSprm::FontSize, *look.HalfPoints);
    if (look.Color)
        sprms += Sprm(TSprm::Color80, ColorIndex(*look.Color)) + Sprm(TSprm::Color, ToColorRef(*look.Color));
    return sprms;
}

QByteArray CharacterSprms(const TCharStyle& style, int fontNumber) {
    QByteArray sprms = Sprm(TSprm::Font, fontNumber) + Sprm(TSprm::OtherFont, fontNumber) +
                       Sprm(TSprm::FontSize, style.HalfPoints) + SprmIf(style.Bold, TSprm::Bold) +
                       SprmIf(style.Italic, TSprm::Italic) + SprmIf(style.Underline, TSprm::Underline) +
                       SprmIf(style.Strike, TSprm::Strike) + SprmIf(style.Caps, TSprm::Caps) +
                       SprmIf(style.SmallCaps, TSprm::SmallCaps) +
                       SprmIf(style.Script != TScript::Normal, TSprm::Script, int(style.Script)) +
                       SprmIf(style.KernsFrom > 0, TSprm::KernsFrom, style.KernsFrom) +
                       SprmIf(style.Scale != 100, TSprm::Scale, style.Scale);
    if (const int raise = std::clamp(style.Raise, -MaxRaise, MaxRaise) / 10)
        sprms += Sprm(TSprm::Raise, uint16_t(int16_t(raise)));
    if (style.Spacing != 0)
        sprms += Sprm(TSprm::CharSpacing, uint16_t(int16_t(std::clamp(style.Spacing, INT16_MIN, INT16_MAX))));
    if (style.Color.isValid())
        sprms += Sprm(TSprm::Color80, ColorIndex(style.Color)) + Sprm(TSprm::Color, ToColorRef(style.Color));
    if (style.Background.isValid())
        sprms += Sprm(TSprm::CharShading, Shading(style.Background));
    if (style.Revision.Kind != TRevision::None) {
        const bool isDeleted = style.Revision.Kind == TRevision::Deleted;
        const uint16_t author = uint16_t(std::clamp(style.Revision.Author, 0, int(UINT16_MAX)));
        const uint32_t time = ToDttm(style.Revision.Time);
        sprms += Sprm(isDeleted ? TSprm::Deleted : TSprm::Inserted, 1) + Sprm(TSprm::RevisionAuthor, author) +
                 Sprm(TSprm::RevisionTime, time);
        if (isDeleted)
            sprms += Sprm(TSprm::DeletionAuthor, author) + Sprm(TSprm::DeletionTime, time);
    }
    if (style.LookChange.IsOn)
        sprms +=
            Sprm(TSprm::PropRMark90, PropRMark(style.LookChange)) + Sprm(TSprm::PropRMark, PropRMark(style.LookChange));
    return sprms;
}

QByteArray FrameSprms(const TStoryTable& frame) {
    // [MS-DOC] PositionCodeOperand: the vertical anchor (margin, page, paragraph) in bits 4 and 5, the horizontal one
    // (column, margin, page) in bits 6 and 7.
    constexpr int Down[] = {1, 0, 2};
    constexpr int Across[] = {2, 1, 0};
    // [MS-DOC] XAS and YAS: the values that align a frame instead of placing it.
    enum { Left = 0, Centered = -4, Right = -8, Top = -4, Middle = -8, Bottom = -12 };
    const TBoxPlace& place = frame.Place;
    const Qt::Alignment across = place.Alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment down = place.Alignment & Qt::AlignVertical_Mask;
    const int left = !across                     ? place.Offset.x()
                     : across & Qt::AlignHCenter ? Centered
                     : across & Qt::AlignRight   ? Right
                                                 : Left;
    const int top = !down ? place.Offset.y() : down & Qt::AlignVCenter ? Middle : down & Qt::AlignBottom ? Bottom : Top;
    constexpr int Farthest = INT16_MAX;
    QByteArray sprms =
        Sprm(TSprm::FrameAnchors, uint32_t(Down[int(place.Down)] << 4 | Across[int(place.Across)] << 6)) +
        Sprm(TSprm::FrameLeft, uint16_t(std::clamp(left, -Farthest, Farthest)));
    // A frame with no place down stands where its paragraph does.
    if (down || place.Down != TBoxPlace::TFrom::Anchor || place.Offset.y() != 0)
        sprms += Sprm(TSprm::FrameTop, uint16_t(std::clamp(top, -Farthest, Farthest)));
    // [MS-DOC] sprmPWHeightAbs: the top bit for a least height rather than an exact one.
    constexpr int LeastHeight = 0x8000;
    if (const int height = std::clamp(frame.Rows[0].Height, 0, LeastHeight - 1); height > 0)
        sprms += Sprm(TSprm::FrameHeight, uint32_t(height | (place.FitsHeight ? LeastHeight : 0)));
    return sprms;
}

QByteArray ParagraphSprms(const TParaStyle& style, int listNumber) {
    const int spacing = style.LineRule == TLineRule::Exact ? -style.LineSpacing : style.LineSpacing;
    QByteArray sprms;
    if (style.List)
        sprms = Sprm(TSprm::ListLevel, style.ListLevel) + Sprm(TSprm::List, listNumber);
    sprms += SprmIf(style.RightToLeft, TSprm::RightToLeft) +
             Sprm(TSprm::Alignment80, int(PhysicalAlignment(style.Alignment, style.RightToLeft))) +
             Sprm(TSprm::Alignment, int(style.Alignment)) + Sprm(TSprm::LeftIndent80, style.LeftIndent) +
             Sprm(TSprm::RightIndent80, style.RightIndent) + Sprm(TSprm::FirstIndent80, style.FirstIndent) +
             Sprm(TSprm::SpaceBefore, style.SpaceBefore) + Sprm(TSprm::SpaceAfter, style.SpaceAfter) +
             Sprm(TSprm::LineSpacing, TByteWriter().I16(spacing).U16(style.LineRule == TLineRule::Multiple).Take()) +
             SprmIf(style.PageBreakBefore, TSprm::PageBreakBefore) + SprmIf(style.KeepWithNext, TSprm::KeepWithNext) +
             SprmIf(style.KeepLines, TSprm::KeepLines) + Sprm(TSprm::WidowControl, int(style.WidowControl)) +
             SprmIf(style.HeadingLevel > 0, TSprm::OutlineLevel, style.HeadingLevel - 1);
    // Word 97 takes the first of each pair, with one of its sixteen colours; later versions the second.
    constexpr std::pair<TSprm, TSprm> BorderSprms[] = {{TSprm::BorderTop80, TSprm::BorderTop},
                                                       {TSprm::BorderLeft80, TSprm::BorderLeft},
                                                       {TSprm::BorderBottom80, TSprm::BorderBottom},
                                                       {TSprm::BorderRight80, TSprm::BorderRight},
                                                       {TSprm::BorderBetween80, TSprm::BorderBetween}};
    for (size_t side = 0; side < style.Borders.size(); ++side)
        if (const TStoryBorder& border = style.Borders[side]; border.Width > 0)
            sprms += Sprm(BorderSprms[side].first, Border80(border)) + Sprm(BorderSprms[side].second, Border(border));
    if (style.Background.isValid())
        sprms += Sprm(TSprm::ParaShading, Shading(style.Background));
    if (!style.Tabs.empty())
        sprms += Sprm(TSprm::Tabs, Tabs(style.Tabs));
    if (style.LookChange.IsOn)
        sprms += Sprm(TSprm::ParaPropRMark, PropRMark(style.LookChange));
    return sprms;
}

QByteArray RowSprms(const TStoryTable& table, const TStoryRow& row) {
    QByteArray sprms = Sprm(TSprm::RowAlignment80, int(table.Alignment)) + Sprm(TSprm::CellPadding, table.CellPadding) +
                       Sprm(TSprm::RowHeight, row.IsExactHeight ? -row.Height : row.Height) +
                       SprmIf(row.KeepsTogether, TSprm::RowCantSplit) +
                       SprmIf(row.KeepsTogether, TSprm::RowCantSplit90) +
                       SprmIf(row.RepeatsAsHeader, TSprm::RowIsHeader) +
                       SprmIf(table.RightToLeft, TSprm::TableRightToLeft) + Sprm(TSprm::Cells, Cells(table, row));
    for (size_t first = 0; first < row.Cells.size(); first += ShadingsPerSprm) {
        QByteArray shadings;
        for (size_t index = first; index < std::min(first + ShadingsPerSprm, row.Cells.size()); ++index)
            shadings += Shading(row.Cells[index].Background);
        sprms += Sprm(CellShadingSprms[first / ShadingsPerSprm], shadings);
    }
    // [MS-DOC] CSSA: the cells from and up to, the sides (top, left, bottom, right from bit 0), twips, the value.
    const auto sides = [&](size_t first, size_t end, int mask, int value) {
        return TByteWriter().U8(first).U8(end).U8(mask).U8(3).I16(value).Take();
    };
    // Word keeps half the room between two cells at each side of each.
    if (table.CellSpacing > 0)
        sprms += Sprm(TSprm::DefaultCellSpacing, sides(0, row.Cells.size(), 0x0F, table.CellSpacing / 2));
    for (size_t index = 0; index < row.Cells.size(); ++index) {
        const TStoryCell& cell = row.Cells[index];
        const int paddings[SideCount] = {cell.PaddingAbove, cell.Padding, cell.PaddingBelow,
                                         cell.PaddingRight >= 0 ? cell.PaddingRight : cell.Padding};
        for (int side = 0; side < SideCount; ++side)
            if (paddings[side] >= 0)
                sprms += Sprm(TSprm::CellPaddings, sides(index, index + 1, 1 << side, paddings[side]));
    }
    if ((table.Float == TFloat::Left || table.Float == TFloat::Right) && !IsFloatingBox(table)) {
        const QMargins& fromText = table.Place.FromText;
        sprms += Sprm(TSprm::TablePlace, PositionCode(table.Place)) +
                 Sprm(TSprm::TableAcross, uint16_t(PlaceAcross(table.Place, table.Float))) +
                 Sprm(TSprm::TableDown, uint16_t(PlaceDown(table.Place))) +
                 Sprm(TSprm::TableFromText, uint16_t(fromText.left())) +
                 Sprm(TSprm::TableFromTextAbove, uint16_t(fromText.top())) +
                 Sprm(TSprm::TableFromTextRight, uint16_t(fromText.right())) +
                 Sprm(TSprm::TableFromTextBelow, uint16_t(fromText.bottom()));
    }
    return sprms + BorderColors(row);
}

QByteArray GridSprms(const TPageSetup& page, int normalHalfPoints) {
    if (page.LinePitch <= 0 && page.CharGrid == TCharGrid::None)
        return {};
    constexpr int LinesAndChars = 1, LinesOnly = 2, SnapToChars = 3;
    const int kind = page.CharGrid == TCharGrid::EastAsian ? LinesAndChars
                     : page.CharGrid == TCharGrid::All     ? SnapToChars
                                                           : LinesOnly;
    return Sprm(TSprm::GridKind, kind) + Sprm(TSprm::LinePitch, page.LinePitch) +
           SprmIf(kind != LinesOnly, TSprm::GridCharSpace, uint32_t(CharSpaceOf(page.CharPitch, normalHalfPoints)));
}

QByteArray PageBorderSprms(const TSectionSetup& page) {
    constexpr std::pair<TSprm, TSprm> BorderSprms[] = {{TSprm::PageBorderTop80, TSprm::PageBorderTop},
                                                       {TSprm::PageBorderLeft80, TSprm::PageBorderLeft},
                                                       {TSprm::PageBorderBottom80, TSprm::PageBorderBottom},
                                                       {TSprm::PageBorderRight80, TSprm::PageBorderRight}};
    QByteArray sprms;
    for (int side = 0; side < SideCount; ++side) {
        TStoryBorder border = page.PageBorders[side];
        border.Space = page.PageBorderSpaces[side];
        if (border.Width > 0)
            sprms += Sprm(BorderSprms[side].first, Border80(border)) + Sprm(BorderSprms[side].second, Border(border));
    }
    const int options = PageBorderOptions(page);
    return sprms.isEmpty() ? sprms : sprms + SprmIf(options != 0, TSprm::PageBorderOptions, options);
}

QByteArray SectionSprms(const TSectionSetup& section, bool startsPage) {
    constexpr int Landscape = 2;
    constexpr int NewPage = 2;
    constexpr int EvenPage = 3;
    constexpr int OddPage = 4;
    const int breakKind = !startsPage                            ? 0
                          : section.StartsOn == TStartPage::Odd  ? OddPage
                          : section.StartsOn == TStartPage::Even ? EvenPage
                                                                 : NewPage;
    QByteArray sprms =
        Sprm(TSprm::SectionBreak, breakKind) + Sprm(TSprm::PageWidth, section.Size.width()) +
        Sprm(TSprm::PageHeight, section.Size.height()) +
        SprmIf(section.Size.width() > section.Size.height(), TSprm::Orientation, Landscape) +
        Sprm(TSprm::LeftMargin, section.Margins.left()) + Sprm(TSprm::TopMargin, section.WrittenTop()) +
        Sprm(TSprm::RightMargin, section.Margins.right()) + Sprm(TSprm::BottomMargin, section.WrittenBottom()) +
        Sprm(TSprm::HeaderDistance, section.HeaderDistance) + Sprm(TSprm::FooterDistance, section.FooterDistance) +
        SprmIf(section.HasTitlePage, TSprm::TitlePage);
    if (section.Flow != TTextFlow::Across)
        sprms += Sprm(TSprm::SectionTextFlow, section.Flow == TTextFlow::Upward ? 3 : 1);
    if (section.FirstPageNumber)
        sprms += Sprm(TSprm::RestartsPageNumbers, 1) + Sprm(TSprm::FirstPageNumber97, *section.FirstPageNumber);
    if (section.PageNumbers != TNumberFormat::Decimal)
        sprms += Sprm(TSprm::PageNumberFormat, int(section.PageNumbers));
    const TColumns& columns = section.Columns;
    if (columns.Count <= 1)
        return sprms;
    sprms += Sprm(TSprm::ColumnCount, columns.Count - 1) + Sprm(TSprm::ColumnSpacing, columns.Spacing) +
             SprmIf(columns.HasSeparator, TSprm::ColumnSeparator);
    if (columns.Widths.empty())
        return sprms;
    sprms += Sprm(TSprm::EvenlySpaced, 0);
    for (uint32_t index = 0; const auto& [width, space] : columns.Widths) {
        sprms += Sprm(TSprm::ColumnWidth, index | uint32_t(std::clamp(width, 0, MaxLength)) << 8) +
                 Sprm(TSprm::SpaceAfterColumn, index | uint32_t(std::clamp(space, 0, MaxLength)) << 8);
        ++index;
    }
    return sprms;
}
