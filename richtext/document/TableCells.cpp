#include "richtext/document/TableCells.h"

#include "richtext/document/LineRules.h"
#include "richtext/document/RichDocument.h"
#include "richtext/document/TextFormats.h"
#include "richtext/document/TurnedText.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

/// Qt keeps a table that follows another this far below it, in pixels.
constexpr double TableGap = 1 / DeviceUnitsPerPixel;

/// The height of a line, as a multiple of its font size; and the width of an average character.
constexpr double LineHeightFactor = 1.2;
constexpr double CharacterWidthFactor = 0.5;

int LineHeight(const TCharStyle& style) {
    return int(std::clamp(style.HalfPoints, 0, MaxLength) * TwipsPerPoint * LineHeightFactor / 2);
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
    const auto turned =
        std::make_shared<const TTurnedText>(cell.Content, cell.Flow, cell.TurnsEveryLetter, cell.Alignment, rules);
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

} // namespace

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

double OuterBorder(const std::vector<TGridCell>& cells, int columns, bool atFoot) {
    double widest = 0;
    for (int i = 0, covered = 0; i < int(cells.size()) && covered < columns; ++i) {
        const QTextTableCellFormat& format = cells[atFoot ? cells.size() - 1 - i : i].Format;
        widest = std::max(widest, atFoot ? format.bottomBorder() : format.topBorder());
        covered += format.tableCellColumnSpan();
    }
    return widest;
}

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
            if (row.LookChange.IsOn)
                cells.back().Format.setProperty(TextProperty::RowLookChange, QVariant::fromValue(row.LookChange));
            if (row.HiddenBefore)
                cells.back().Format.setProperty(TextProperty::HiddenRowsBefore, QVariant::fromValue(row.HiddenBefore));
            if (row.HiddenAfter)
                cells.back().Format.setProperty(TextProperty::HiddenRowsAfter, QVariant::fromValue(row.HiddenAfter));
            if (row.HiddenCells)
                cells.back().Format.setProperty(TextProperty::HiddenCells, QVariant::fromValue(row.HiddenCells));
        }
        if (column < grid.ColumnCount())
            cells.push_back(FillerCell(grid.ColumnCount() - column));
    }
    return cells;
}

int FarthestFloatDrop(int width, int lineWidth) {
    constexpr int AboutALine = 360;
    return width + TwipsPerInch <= lineWidth ? TwipsPerInch : AboutALine;
}

int AnchorDrop(const TBoxPlace& place, int width, int lineWidth) {
    const int down = place.Offset.y();
    if (place.Down != TBoxPlace::TFrom::Anchor || place.Alignment & Qt::AlignVertical_Mask || down <= 0 ||
        down > FarthestFloatDrop(width, lineWidth))
        return 0;
    return down;
}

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
    if (table.LookChange.IsOn)
        format.setProperty(TextProperty::TableLookChange, QVariant::fromValue(table.LookChange));
    if (table.Float != TFloat::None || table.IsInLine) {
        TStoryTable place;
        place.Float = table.Float;
        place.Place = table.Place;
        place.RightInset = table.RightInset;
        place.IsInLine = table.IsInLine;
        format.setProperty(TextProperty::FloatingBox,
                           QVariant::fromValue(std::make_shared<const TStoryTable>(std::move(place))));
    }
    if (table.Float != TFloat::None && grid.Width(0, grid.ColumnCount()) <= widestFloat) {
        // Word keeps an eighth of an inch between a text box and the text beside it.
        constexpr int WrapDistance = 180;
        // A box that the text passes above and below leaves no room beside it, so it stands in the flow: Qt sets the
        // lines after a floating frame as wide as their own below it only where it lays the frame out too, and lays
        // them out again from a later point over it.
        if (!IsBetweenText(table))
            format.setPosition(table.Float == TFloat::Right ? QTextFrameFormat::FloatRight
                                                            : QTextFrameFormat::FloatLeft);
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
        const bool isCentred = table.Place.Alignment & Qt::AlignHCenter;
        // One placed across the page stands where it says from the page's left edge, or at the page's right edge where
        // it is aligned there, also in the margins.
        if (isCentred && table.Float == TFloat::Left && lineWidth > 0) {
            // Centred on the page, or on the text; Qt lets the text flow at its right only.
            const bool onPage = pageMargins && table.Place.Across == TBoxPlace::TFrom::Page;
            const int centre = onPage ? (lineWidth + pageMargins->right() - pageMargins->left()) / 2 : lineWidth / 2;
            left = std::clamp(centre - width / 2, pageMargins ? -pageMargins->left() : 0, room);
        } else if (pageMargins && table.Place.Across == TBoxPlace::TFrom::Page && !isCentred) {
            const bool isAtRight = table.Place.Alignment & Qt::AlignRight;
            if (table.Float == TFloat::Right && isAtRight)
                right = -pageMargins->right();
            else if (table.Float == TFloat::Left && !isAtRight)
                left = std::clamp(table.Place.Offset.x() - pageMargins->left(), -pageMargins->left(), room);
            else if (table.Float == TFloat::Right && !isAligned)
                endAt(table.Place.Offset.x() - pageMargins->left());
        } else if (table.Float == TFloat::Right && !isAligned && table.RightInset == 0 && lineWidth > 0) {
            endAt(table.Place.Offset.x());
        } else if (table.Float == TFloat::Left && !isAligned && (!isBox || grid.Edges.front() <= 0) && lineWidth > 0) {
            // A box at the left whose row gives no indent stands at its offset from the text's left edge; so does a
            // placed table, whose own indent gives way to its place.
            left = std::clamp(table.Place.Offset.x(), pageMargins ? -pageMargins->left() : 0, room);
        }
        // In the flow, a box stands where its left margin says, and keeps the rest of its line empty.
        if (IsBetweenText(table) && lineWidth > 0) {
            if (table.Float == TFloat::Right)
                left = std::max(lineWidth - right - width, left);
            else
                right = std::max(lineWidth - left - width, right);
        }
        format.setLeftMargin(ToPixels(left));
        format.setRightMargin(ToPixels(right));
        format.setTopMargin(ToPixels(AnchorDrop(table.Place, width + left + right, lineWidth)));
        // One above its anchor that the text passes above and below leaves its anchor's lines only the room below it.
        if (IsBetweenText(table) && table.Place.Down == TBoxPlace::TFrom::Anchor &&
            !(table.Place.Alignment & Qt::AlignVertical_Mask) && table.Place.Offset.y() < 0 && !table.Rows.empty())
            format.setTopMargin(ToPixels(std::max(table.Place.Offset.y(), -table.Rows[0].Height)));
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
