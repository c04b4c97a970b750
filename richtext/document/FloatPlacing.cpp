#include "richtext/document/PagedLayout.h"

#include "richtext/document/TableCells.h"

#include <QTextFrame>
#include <QTextTable>

// A box that the text flows around and that is placed down from the top of its page or of the page's margin, or
// aligned there, stands where its place says on the page of its anchor. Qt sets a floating frame at its anchor: the
// frame is moved down by the margin above it, once the pages tell how far its place lies below the anchor. Qt cannot
// set a frame above its anchor, and keeps the room beside the margin too: one placed higher, or further down than a
// frame may drop, stays at its anchor.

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
    for (QTextFrame* frame : frames) {
        const std::shared_ptr<const TStoryTable> box = PlaceOf(*frame);
        if (!box || box->Place.Down == TBoxPlace::TFrom::Anchor)
            continue;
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
    return moves;
}
