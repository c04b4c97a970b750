#include "richtext/document/ParagraphBorders.h"

#include "richtext/document/BorderLines.h"
#include "richtext/document/PagedLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>
#include <cmath>

namespace {

/// Beyond this the document is one endless page.
constexpr double LongestPage = 1e7;

/// The widest line that a border draws.
constexpr int MaxLineWidth = 6 * TwipsPerPoint;

double ToLayout(int twips) {
    return twips / TRichDocument::TwipsPerLayoutUnit;
}

TStoryBorder Drawn(const TStoryBorder& border) {
    TStoryBorder drawn = border;
    drawn.Width = std::clamp(border.Width, 0, MaxLineWidth);
    return drawn;
}

/// Across all its lines.
double ExtentOf(const TStoryBorder& border) {
    return border.Width > 0 ? ToLayout(Drawn(border).Extent()) : 0;
}

std::optional<TParaBorders> BordersOf(const QTextBlock& block) {
    const QVariant borders = block.blockFormat().property(TextProperty::Borders);
    if (!borders.isValid() || !block.isVisible())
        return std::nullopt;
    return borders.value<TParaBorders>();
}

/// Whether two blocks stand in the same flow: of the same frame, and of the same cell.
bool AreInOneFlow(const QTextBlock& one, const QTextBlock& other) {
    const QTextCursor first(one);
    const QTextCursor second(other);
    if (first.currentFrame() != second.currentFrame())
        return false;
    const QTextTable* table = first.currentTable();
    return !table || table->cellAt(first) == table->cellAt(second);
}

bool SharesBox(const QTextBlock& block, const QTextBlock& neighbour) {
    if (!neighbour.isValid())
        return false;
    const auto own = BordersOf(block);
    const auto other = BordersOf(neighbour);
    const QTextBlockFormat format = block.blockFormat();
    const QTextBlockFormat otherFormat = neighbour.blockFormat();
    return own && other && *own == *other && format.leftMargin() == otherFormat.leftMargin() &&
           format.rightMargin() == otherFormat.rightMargin() && AreInOneFlow(block, neighbour);
}

/// The lines of a block on one page, in the document's coordinates.
struct TTextPart {
    double Top = 0;
    double Bottom = 0;
    int Page = 0;
};

struct TBlockText {
    std::vector<TTextPart> Parts;
    double Left = 0;
    double Right = 0;
};

TBlockText TextOf(const QTextDocument& document, const QTextBlock& block) {
    TBlockText text;
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return text;
    const double pageHeight = document.pageSize().height();
    const bool isPaged = pageHeight > 0 && pageHeight < LongestPage;
    // The block's rectangle starts where the block is placed, also where Qt moved its first line on to the next
    // page or indented its lines: they stand within it by their own places.
    const QRectF bounds = document.documentLayout()->blockBoundingRect(block);
    const QPointF origin = bounds.topLeft();
    const double indent = block.blockFormat().textIndent();
    text.Left = std::numeric_limits<double>::max();
    text.Right = std::numeric_limits<double>::lowest();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const double top = origin.y() + line.y();
        const int page = isPaged ? int((top + PageTolerance) / pageHeight) : 0;
        if (text.Parts.empty() || text.Parts.back().Page != page)
            text.Parts.push_back({top, top, page});
        text.Parts.back().Bottom = top + line.height();
        // The first line starts at its own indent.
        const double left = line.x() - (i == 0 && block.textDirection() == Qt::LeftToRight ? indent : 0);
        text.Left = std::min(text.Left, origin.x() + std::min(left, line.x()));
        text.Right = std::max(text.Right, origin.x() + line.x() + line.width());
    }
    return text;
}

/// A block's part of its box on one page.
struct TBoxPart {
    QRectF Inner;                        ///< Within the borders, which the shading fills.
    const TStoryBorder* Above = nullptr; ///< The top border, or the line between it and the block above.
    bool HasBottom = false;
};

std::vector<TBoxPart> BoxOf(const QTextDocument& document, const QTextBlock& block, const TParaBorders& borders) {
    const TBlockText text = TextOf(document, block);
    std::vector<TBoxPart> box;
    if (text.Parts.empty())
        return box;
    const auto space = [&](int side) {
        return borders[side].Width > 0 ? ToLayout(std::clamp(borders[side].Space, 0, MaxBorderSpace)) : 0;
    };
    // The block above shares the box on this page: the box goes on from its text down.
    std::optional<double> joinedTop;
    if (const QTextBlock previous = block.previous(); SharesBox(block, previous)) {
        const TBlockText above = TextOf(document, previous);
        if (!above.Parts.empty() && above.Parts.back().Page == text.Parts.front().Page)
            joinedTop = above.Parts.back().Bottom;
    }
    bool joinsBelow = false;
    if (const QTextBlock next = block.next(); SharesBox(block, next)) {
        const TBlockText below = TextOf(document, next);
        joinsBelow = !below.Parts.empty() && below.Parts.front().Page == text.Parts.back().Page;
    }
    for (size_t i = 0; i < text.Parts.size(); ++i) {
        const TTextPart& part = text.Parts[i];
        const bool isJoined = i == 0 && joinedTop;
        const bool hasBottom = i + 1 < text.Parts.size() || !joinsBelow;
        const double top = isJoined ? *joinedTop : part.Top - space(TopSide);
        const double bottom = hasBottom ? part.Bottom + space(BottomSide) : part.Bottom;
        box.push_back(
            {QRectF(QPointF(text.Left - space(LeftSide), top), QPointF(text.Right + space(RightSide), bottom)),
             isJoined ? &borders[BetweenSide] : &borders[TopSide], hasBottom});
    }
    return box;
}

/// A border along a line from `from` to `to`, its lines laid outward from there by `outward`, a unit step.
void DrawBorder(QPainter& painter, const TStoryBorder& border, QPointF from, QPointF to, QPointF outward, TSide side,
                TBorderEnds ends = {}) {
    DrawBorderLine(painter, Drawn(border), from, to, outward, TRichDocument::TwipsPerLayoutUnit, side, ends);
}

} // namespace

void FillBorderBox(const QTextDocument& document, const QTextBlock& block, QPainter& painter) {
    const auto borders = BordersOf(block);
    const QBrush shading = block.blockFormat().background();
    if (!borders || shading.style() == Qt::NoBrush)
        return;
    for (const TBoxPart& part : BoxOf(document, block, *borders))
        painter.fillRect(part.Inner, shading);
}

void DrawBorders(const QTextDocument& document, const QTextBlock& block, QPainter& painter) {
    const auto borders = BordersOf(block);
    if (!borders)
        return;
    painter.save();
    for (const TBoxPart& part : BoxOf(document, block, *borders)) {
        const QRectF inner = part.Inner;
        const auto extent = ExtentOf;
        const TStoryBorder& above = *part.Above;
        const TStoryBorder* below = part.HasBottom ? &(*borders)[BottomSide] : nullptr;
        // The sides reach over the corners; a line between two blocks is drawn upward from the text below it.
        const bool isBetween = part.Above == &(*borders)[BetweenSide];
        const TStoryBorder& leftSide = (*borders)[LeftSide];
        const TStoryBorder& rightSide = (*borders)[RightSide];
        // Sides of one style meet as a frame, each line joining its like; other sides reach over the corners.
        const auto joins = [](const TStoryBorder& one, TSide side, const TStoryBorder* other, TSide otherSide) {
            return other && BordersJoin(Drawn(one), side, Drawn(*other), otherSide);
        };
        const TStoryBorder* top = isBetween ? nullptr : &above;
        const TBorderEnds leftEnds = {joins(leftSide, LeftSide, top, TopSide),
                                      joins(leftSide, LeftSide, below, BottomSide)};
        const TBorderEnds rightEnds = {joins(rightSide, RightSide, top, TopSide),
                                       joins(rightSide, RightSide, below, BottomSide)};
        const double sideTop = isBetween || leftEnds.Start ? inner.top() : inner.top() - extent(above);
        const double sideBottom = leftEnds.End || !below ? inner.bottom() : inner.bottom() + extent(*below);
        const double otherTop = isBetween || rightEnds.Start ? inner.top() : inner.top() - extent(above);
        const double otherBottom = rightEnds.End || !below ? inner.bottom() : inner.bottom() + extent(*below);
        DrawBorder(painter, leftSide, {inner.left(), sideTop}, {inner.left(), sideBottom}, {-1, 0}, LeftSide, leftEnds);
        DrawBorder(painter, rightSide, {inner.right(), otherTop}, {inner.right(), otherBottom}, {1, 0}, RightSide,
                   rightEnds);
        if (isBetween) {
            const TBlockText text = TextOf(document, block);
            const double y = text.Parts.front().Top - ToLayout(std::clamp(above.Space, 0, MaxBorderSpace));
            DrawBorder(painter, above, {inner.left() - extent(leftSide), y}, {inner.right() + extent(rightSide), y},
                       {0, -1}, TopSide);
        } else {
            const bool joinsLeft = leftEnds.Start;
            const bool joinsRight = rightEnds.Start;
            DrawBorder(painter, above, {inner.left() - (joinsLeft ? 0 : extent(leftSide)), inner.top()},
                       {inner.right() + (joinsRight ? 0 : extent(rightSide)), inner.top()}, {0, -1}, TopSide,
                       {joinsLeft, joinsRight});
        }
        if (below) {
            const bool joinsLeft = leftEnds.End;
            const bool joinsRight = rightEnds.End;
            DrawBorder(painter, *below, {inner.left() - (joinsLeft ? 0 : extent(leftSide)), inner.bottom()},
                       {inner.right() + (joinsRight ? 0 : extent(rightSide)), inner.bottom()}, {0, 1}, BottomSide,
                       {joinsLeft, joinsRight});
        }
    }
    painter.restore();
}

QPainterPath PageGapsOf(const QTextDocument& document, const QTextBlock& block) {
    QPainterPath gaps;
    if (block.blockFormat().background().style() == Qt::NoBrush)
        return gaps;
    const TBlockText text = TextOf(document, block);
    if (text.Parts.empty())
        return gaps;
    const QRectF bounds = document.documentLayout()->blockBoundingRect(block);
    const auto gap = [&](double top, double bottom) {
        gaps.addRect(QRectF(QPointF(bounds.left(), top), QPointF(bounds.right(), bottom)));
    };
    // A block whose first line Qt moved on to the next page starts on the page before.
    const double pageHeight = document.pageSize().height();
    if (pageHeight > 0 && pageHeight < LongestPage &&
        int((bounds.top() + PageTolerance) / pageHeight) != text.Parts.front().Page)
        gap(bounds.top(), text.Parts.front().Top);
    for (size_t i = 1; i < text.Parts.size(); ++i)
        gap(text.Parts[i - 1].Bottom, text.Parts[i].Top);
    return gaps;
}
