#include "richtext/document/PagedLayout.h"

#include "richtext/document/TableCells.h"

#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

// A box that the text flows around and that is placed down from the top of its page or of the page's margin, or
// aligned there, stands where its place says on the page of its anchor. Qt sets a floating frame at its anchor: the
// frame is moved down by the margin above it, once the pages tell how far its place lies below the anchor. Qt cannot
// set a frame above its anchor, and keeps the room beside the margin too: one placed higher, or further down than a
// frame may drop, stays at its anchor. So a box placed from its paragraph higher than it, or further down than a frame
// may drop, is set before the paragraph where its place lies, and dropped from that one's top.

namespace {

/// The place of a floating table or box, where it has one.
std::shared_ptr<const TStoryTable> PlaceOf(const QTextFrame& frame) {
    const QTextFrameFormat format = frame.frameFormat();
    if (format.position() == QTextFrameFormat::InFlow || format.boolProperty(TextProperty::JoinsPrevious))
        return nullptr;
    return format.property(TextProperty::FloatingBox).value<std::shared_ptr<const TStoryTable>>();
}

/// How long the lines are where the frame stands, in layout units: in a column of a section, or across the body.
double LineRoom(const QTextFrame& frame, const QTextDocument& document) {
    if (const auto* columns = qobject_cast<const QTextTable*>(frame.parentFrame())) {
        const QTextTableCell cell = columns->cellAt(frame.firstPosition());
        const QList<QTextLength> widths = columns->format().columnWidthConstraints();
        double width = 0;
        for (int column = cell.column(); column < cell.column() + cell.columnSpan() && column < widths.size(); ++column)
            width += widths[column].rawValue();
        return width * LayoutUnitsPerPixel;
    }
    const QTextFrameFormat body = document.rootFrame()->frameFormat();
    return document.pageSize().width() - (body.leftMargin() + body.rightMargin()) * LayoutUnitsPerPixel;
}

/// Where a box of `height` stands on its paper, in layout units, from its place down and the page's margins.
double PlacedTop(const TBoxPlace& place, double height, double paperHeight, double marginTop, double marginBottom) {
    const bool fromPage = place.Down == TBoxPlace::TFrom::Page;
    const double top = fromPage ? 0 : marginTop;
    const double bottom = fromPage ? paperHeight : paperHeight - marginBottom;
    if (place.Alignment & Qt::AlignVCenter)
        return (top + bottom - height) / 2;
    if (place.Alignment & Qt::AlignBottom)
        return bottom - height;
    return top + place.Offset.y() / TRichDocument::TwipsPerLayoutUnit;
}

/// A box to be set before `Before`, that far below its top, in pixels.
struct TAnchorMove {
    QTextFrame* Frame;
    QTextCursor Before; ///< At its start, where it stays as other boxes move.
    double Drop;
};

/// Whether two places lie in the same text of a frame: in its body, or in the same cell of a table.
bool AreInOneText(const QTextDocument& document, int one, int other) {
    const QTextFrame* frame = document.frameAt(one);
    if (frame != document.frameAt(other))
        return false;
    const auto* table = qobject_cast<const QTextTable*>(frame);
    return !table || table->cellAt(one) == table->cellAt(other);
}

/// Whether a floating frame may stand before `block`: a paragraph's first block, which Qt gives its own room.
bool CanAnchor(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    return block.isVisible() && !format.boolProperty(TextProperty::JoinsPrevious) &&
           !format.hasProperty(TextProperty::AfterFloat) && !format.hasProperty(TextProperty::Overlay) &&
           !format.hasProperty(TextProperty::Footnote) && !format.hasProperty(TextProperty::Endnote) &&
           (block.length() > 1 || !block.next().isValid() ||
            block.document()->frameAt(block.next().position()) == block.document()->frameAt(block.position()));
}

/// The first block of the paragraph that a floating frame stands before, past the bare block that Qt keeps after it.
QTextBlock OwnParagraph(const QTextFrame& frame) {
    const QTextBlock after = frame.document()->findBlock(frame.lastPosition() + 1);
    return after.blockFormat().hasProperty(TextProperty::AfterFloat) ? after.next() : after;
}

/// The paragraph before which a box of `frame` stands whose top is at `top`, in layout units, on the page of
/// `pageTop` to `pageBottom`, and how far below its top; none where the frame would drop further than `farthest`. An
/// empty paragraph has its line beside a box only where `leavesRoom` says that lines have room beside it.
std::optional<std::pair<QTextBlock, double>> AnchorAt(const QTextFrame& frame, double top, double pageTop,
                                                      double pageBottom, double farthest, bool leavesRoom) {
    const QAbstractTextDocumentLayout& layout = *frame.document()->documentLayout();
    const QTextBlock own = OwnParagraph(frame);
    std::optional<std::pair<QTextBlock, double>> found;
    for (auto it = frame.parentFrame()->begin(); !it.atEnd(); ++it) {
        if (it.currentFrame())
            continue;
        const QTextBlock block = it.currentBlock();
        if (!CanAnchor(block) || (block.length() <= 1 && !leavesRoom) ||
            !AreInOneText(*frame.document(), block.position(), frame.firstPosition() - 1))
            continue;
        const double blockTop = layout.blockBoundingRect(block).top();
        if (blockTop >= pageBottom || blockTop > top + PageTolerance)
            break;
        if (blockTop >= pageTop - PageTolerance)
            found = std::pair{block, std::max(top - blockTop, 0.0)};
    }
    if (!found || found->first == own || found->second > farthest)
        return std::nullopt;
    return found;
}

/// Sets `move`'s frame before the paragraph that it names, keeping the formats of the blocks about it, and notes the
/// move on the frame and on the first block of its own paragraph. The frame is made anew.
/// A block's own format and that of its mark.
struct TBlockFormats {
    QTextBlockFormat Block;
    QTextCharFormat Mark;

    explicit TBlockFormats(const QTextBlock& block) : Block(block.blockFormat()), Mark(block.charFormat()) {}

    void SetOn(const QTextBlock& block) const {
        QTextCursor cursor(block);
        cursor.setBlockFormat(Block);
        cursor.setBlockCharFormat(Mark);
    }
};

/// Sets `move`'s frame before the paragraph that it names, and notes the move on the frame and on the first block of
/// its own paragraph. The frame is made anew. Qt ends the block before a frame with the frame's start, and splits or
/// joins blocks about a frame that is set or taken away: the blocks keep their formats here.
void MoveAnchor(QTextDocument& document, const TAnchorMove& move, int number) {
    QTextFrame& frame = *move.Frame;
    const QTextFrame* parent = frame.parentFrame();
    const QTextBlock after = document.findBlock(frame.lastPosition() + 1);
    const bool hasBareAfter = after.blockFormat().hasProperty(TextProperty::AfterFloat);
    TBlockFormats own(OwnParagraph(frame));
    QList<int> moved = own.Block.property(TextProperty::MovedAnchors).value<QList<int>>();
    moved.push_back(number);
    own.Block.setProperty(TextProperty::MovedAnchors, QVariant::fromValue(moved));
    const QTextBlock above = document.findBlock(frame.firstPosition() - 1);
    const TBlockFormats aboveFormats(above);
    // Qt keeps a bare block before a table where no paragraph ends there, which no reader takes for one.
    const bool isAboveBare = above.length() == 1 && !aboveFormats.Block.hasProperty(QTextFormat::PageBreakPolicy);
    QTextCursor source(&document);
    source.setPosition(frame.firstPosition() - 1);
    source.setPosition(frame.lastPosition() + 1, QTextCursor::KeepAnchor);
    const QTextDocumentFragment box = source.selection();
    // The bare block after it goes with it.
    if (hasBareAfter)
        source.setPosition(after.position() + 1, QTextCursor::KeepAnchor);

    QTextCursor target = move.Before;
    const TBlockFormats targetFormats(target.block());
    const QTextBlock previous = target.block().previous();
    // Qt gives an empty block just before a table no room: an empty paragraph there keeps the bare one after it.
    const bool hasPrevious =
        previous.isValid() && previous.length() > 1 && AreInOneText(document, previous.position(), target.position());
    const std::optional<TBlockFormats> previousFormats =
        hasPrevious ? std::optional(TBlockFormats(previous)) : std::nullopt;
    target.insertFragment(box);
    targetFormats.SetOn(target.block());
    QTextFrame* placed = document.frameAt(target.block().position() - 1);
    // Where no frame came of it, the box stays where it stood.
    if (!placed || placed == parent)
        return;
    QTextFrameFormat format = placed->frameFormat();
    format.setTopMargin(move.Drop);
    format.setProperty(TextProperty::AnchorMove, number);
    placed->setFrameFormat(format);
    // The empty block split off before it joins the paragraph before, or stays bare.
    QTextCursor split(document.findBlock(placed->firstPosition() - 1));
    if (previousFormats) {
        split.deletePreviousChar();
        previousFormats->SetOn(document.findBlock(placed->firstPosition() - 1));
    } else {
        split.setBlockFormat({});
        split.setBlockCharFormat({});
    }

    // Qt gives an empty block after a floating frame no room, so an empty paragraph there gets a bare block before it,
    // as where it was read.
    if (target.block().length() == 1) {
        const TBlockFormats empty(target.block());
        target.insertBlock(empty.Block, empty.Mark);
        QTextBlockFormat bare;
        bare.setProperty(TextProperty::AfterFloat, true);
        QTextCursor(target.block().previous()).setBlockFormat(bare);
        QTextCursor(target.block().previous()).setBlockCharFormat({});
    }

    // Where the frame stood, the paragraph before it ends as before, and its own goes on.
    if (isAboveBare) {
        source.removeSelectedText();
    } else {
        source.insertBlock(own.Block, own.Mark);
        aboveFormats.SetOn(source.block().previous());
    }
    own.SetOn(source.block());
}

} // namespace

bool TRichDocument::DropPlacedFloats(bool onPages) {
    bool moves = false;
    const QAbstractTextDocumentLayout& layout = *documentLayout();
    const double layoutPage = PaperSize().height();
    // Those of the body, and of the columns of its sections, whose cells stand on the pages as the body does.
    std::vector<QTextFrame*> frames;
    for (QTextFrame* frame : rootFrame()->childFrames()) {
        frames.push_back(frame);
        if (frame->frameFormat().boolProperty(TextProperty::IsColumnSet))
            std::ranges::copy(frame->childFrames(), std::back_inserter(frames));
    }
    // A box placed from its paragraph higher than it, or further down than a frame may drop, before the paragraph
    // where its place lies; none where that is not one of its page.
    const auto anchorMoveOf = [&](QTextFrame& frame, const TStoryTable& box) -> std::optional<TAnchorMove> {
        const QTextFrameFormat format = frame.frameFormat();
        const QTextBlock own = OwnParagraph(frame);
        if (format.hasProperty(TextProperty::AnchorMove) || box.Place.Alignment & Qt::AlignVertical_Mask ||
            !own.isValid() || !CanAnchor(own))
            return std::nullopt;
        layout.blockBoundingRect(own);
        const QRectF bounds = layout.frameBoundingRect(&frame);
        const int width = int(bounds.width() * TwipsPerLayoutUnit);
        const int lineWidth = int(LineRoom(frame, *this) * TwipsPerLayoutUnit);
        const int farthest = FarthestFloatDrop(width, lineWidth);
        const int down = box.Place.Offset.y();
        // Those that Qt sets at their anchor.
        if (down >= 0 && down <= farthest)
            return std::nullopt;
        const double height = bounds.height() - format.topMargin() * LayoutUnitsPerPixel;
        const int page = int(bounds.top() / layoutPage);
        const size_t section = SectionOfPage(page);
        const double textTop =
            page * layoutPage + SectionSetup(section).Margins.top() / TwipsPerLayoutUnit - BodyShift(page).y();
        const double lowest = page * layoutPage + SectionFoot(section) - height - PageTolerance;
        const double top = std::clamp(bounds.top() + down / TwipsPerLayoutUnit, textTop, std::max(lowest, textTop));
        const auto anchor = AnchorAt(frame, top, page * layoutPage, (page + 1) * layoutPage,
                                     farthest / TwipsPerLayoutUnit, width + TwipsPerInch <= lineWidth);
        if (!anchor)
            return std::nullopt;
        return TAnchorMove{&frame, QTextCursor(anchor->first), anchor->second / LayoutUnitsPerPixel};
    };
    std::vector<TAnchorMove> anchorMoves;
    for (QTextFrame* frame : frames) {
        const std::shared_ptr<const TStoryTable> box = PlaceOf(*frame);
        if (!box)
            continue;
        if (box->Place.Down == TBoxPlace::TFrom::Anchor) {
            if (onPages && layoutPage > 0)
                if (auto move = anchorMoveOf(*frame, *box))
                    anchorMoves.push_back(*move);
            continue;
        }
        QTextFrameFormat format = frame->frameFormat();
        double drop = 0; // In pixels.
        if (onPages && layoutPage > 0) {
            // A frame placed before moves the lines after it: the text is laid out anew up to this one.
            layout.blockBoundingRect(findBlock(frame->lastPosition() + 1));
            // The frame stands at its anchor's line, its margin above it within its bounds.
            const QRectF bounds = layout.frameBoundingRect(frame);
            const double height = bounds.height() - format.topMargin() * LayoutUnitsPerPixel;
            const int page = int(bounds.top() / layoutPage);
            const QMargins margins = SectionSetup(SectionOfPage(page)).Margins;
            const double paperTop =
                PlacedTop(box->Place, height, LaidPaperOf(page).height(), margins.top() / TwipsPerLayoutUnit,
                          margins.bottom() / TwipsPerLayoutUnit);
            const double top = page * layoutPage + paperTop - BodyShift(page).y();
            // Qt moves a frame that would reach below the text of its page on to the next page.
            const double lowest = page * layoutPage + SectionFoot(SectionOfPage(page)) - height - PageTolerance;
            const double below = std::min(top, lowest) - bounds.top();
            const int farthest = FarthestFloatDrop(int(bounds.width() * TwipsPerLayoutUnit),
                                                   int(LineRoom(*frame, *this) * TwipsPerLayoutUnit));
            // One placed higher than its anchor, as high as the page's top, rises into the margin above the text.
            const double highest = page * layoutPage - bounds.top() - margins.top() / TwipsPerLayoutUnit;
            if (below <= farthest / TwipsPerLayoutUnit &&
                (below > 0 || (below < 0 && below >= highest - PageTolerance)))
                drop = below / LayoutUnitsPerPixel;
        }
        if (std::abs(format.topMargin() - drop) * LayoutUnitsPerPixel < PageTolerance)
            continue;
        format.setTopMargin(drop);
        frame->setFrameFormat(format);
        moves = true;
    }
    // Each frame that moves is made anew; the others stay as they are.
    for (const TAnchorMove& move : anchorMoves)
        MoveAnchor(*this, move, ++FAnchorMoves);
    return moves || !anchorMoves.empty();
}
