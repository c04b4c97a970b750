#include "richtext/document/BorderLines.h"
#include "richtext/document/PagedLayout.h"

#include "richtext/document/StoryInserter.h"
#include "richtext/document/TabLeaders.h"
#include "richtext/document/TurnedText.h"
#include "richtext/model/Drawing.h"
#include "richtext/model/Picture.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

namespace {

/// Whether text of this format is part of a tracked change: inserted, deleted, or of a changed look.
bool IsChanged(const QTextFormat& format) {
    return format.intProperty(TextProperty::Revision) != int(TRevision::None) ||
           format.hasProperty(TextProperty::LookChange);
}

/// The lines of the document that hold a tracked change, and lie in `area`, in the layout's units. A change of a
/// paragraph's look marks all its lines; one of its mark, its last line.
std::vector<QRectF> ChangedLines(const QTextDocument& document, const QRectF& area) {
    std::vector<QRectF> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.isVisible() || !block.layout())
            continue;
        const bool isWhole = block.blockFormat().hasProperty(TextProperty::LookChange) ||
                             block.blockFormat().hasProperty(TextProperty::TableChanged);
        const bool isMarkChanged = IsChanged(block.charFormat());
        std::vector<std::pair<int, int>> changed; // Where in the block, and how long.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (IsChanged(it.fragment().charFormat()))
                changed.emplace_back(it.fragment().position() - block.position(), it.fragment().length());
        if (!isWhole && !isMarkChanged && changed.empty())
            continue;
        const QRectF bounds = document.documentLayout()->blockBoundingRect(block);
        if (!bounds.intersects(area))
            continue;
        const QTextLayout& layout = *block.layout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const int start = line.textStart(), end = start + line.textLength();
            const bool hasChange = isWhole || (isMarkChanged && i + 1 == layout.lineCount()) ||
                                   std::ranges::any_of(changed, [&](const std::pair<int, int>& part) {
                                       return part.first < end && part.first + part.second > start;
                                   });
            const QRectF rect(bounds.left(), bounds.top() + line.y(), bounds.width(), line.height());
            if (hasChange && rect.intersects(area))
                lines.push_back(rect);
        }
    }
    return lines;
}

/// The longest line above the footnotes.
constexpr double NoteSeparatorWidth = 2 * TRichDocument::LayoutDpi;
constexpr double NoteOverlap = 2;

void FillPageFields(TStory& story, int page, int pageCount) {
    for (TStoryBlock& block : story) {
        if (TParagraph* paragraph = block.Paragraph()) {
            TPageField previous = TPageField::None;
            for (TStoryRun& run : paragraph->Runs) {
                const TPageField field = run.Style.Field;
                if (field != TPageField::None)
                    run.Text = field == previous ? QString()
                                                 : QString::number(field == TPageField::Number ? page + 1 : pageCount);
                previous = field;
            }
            continue;
        }
        for (TStoryRow& row : std::get<TStoryTable>(block).Rows)
            for (TStoryCell& cell : row.Cells)
                FillPageFields(cell.Content, page, pageCount);
    }
}

/// The top of a row's text and the foot of its cells, in layout units; none where a cell of it spans more rows.
std::optional<std::pair<double, double>> RowExtent(const QTextTable& table, int row,
                                                   const QAbstractTextDocumentLayout& layout) {
    std::optional<std::pair<double, double>> extent;
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        if (cell.row() != row || cell.rowSpan() != 1)
            return std::nullopt;
        if (cell.column() != column)
            continue;
        const double top = layout.blockBoundingRect(cell.firstCursorPosition().block()).top();
        const double foot = layout.blockBoundingRect(cell.lastCursorPosition().block()).bottom() +
                            cell.format().toTableCellFormat().bottomPadding() * LayoutUnitsPerPixel;
        extent =
            extent ? std::pair(std::min(extent->first, top), std::max(extent->second, foot)) : std::pair(top, foot);
    }
    return extent;
}

/// Where the next row of a table goes on to the next page, Qt stretches the row above down to the page's foot and
/// draws no line under it. Word ends the table's part on that page with the line between the two rows: it is drawn
/// at the row's foot, and what Qt drew below it is cut away.
struct TTableFoot {
    QRectF Cut;
    std::vector<std::pair<QRectF, QBrush>> Lines;
};

std::vector<TTableFoot> TableFeet(const QTextDocument& document, double pageEnd) {
    const QAbstractTextDocumentLayout& layout = *document.documentLayout();
    std::vector<TTableFoot> feet;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        const auto* table = qobject_cast<const QTextTable*>(frame);
        const QRectF bounds = layout.frameBoundingRect(frame);
        if (!table || bounds.top() >= pageEnd || bounds.bottom() <= pageEnd)
            continue;
        // The rows lie in order down the page: find the last one that ends on it.
        int first = 0, end = table->rows() - 1;
        while (first < end) {
            const int middle = (first + end + 1) / 2;
            if (layout.blockBoundingRect(table->cellAt(middle, 0).firstCursorPosition().block()).top() < pageEnd)
                first = middle;
            else
                end = middle - 1;
        }
        const int row = first;
        if (row + 1 >= table->rows())
            continue;
        const auto above = RowExtent(*table, row, layout);
        const auto below = RowExtent(*table, row + 1, layout);
        if (!above || !below || above->second > pageEnd || below->first < pageEnd)
            continue;
        TTableFoot foot;
        double widest = 0, left = bounds.right(), right = bounds.left();
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.column() != column)
                continue;
            const QTextTableCellFormat format = cell.format().toTableCellFormat();
            const QTextTableCellFormat next = table->cellAt(row + 1, column).format().toTableCellFormat();
            const double cellLeft = layout.blockBoundingRect(cell.firstCursorPosition().block()).left() -
                                    format.leftPadding() * LayoutUnitsPerPixel;
            const double cellRight =
                layout
                    .blockBoundingRect(table->cellAt(row, column + cell.columnSpan() - 1).firstCursorPosition().block())
                    .right() +
                format.rightPadding() * LayoutUnitsPerPixel;
            left = std::min(left, cellLeft);
            right = std::max(right, cellRight);
            // Of the two borders that meet there, the wider is drawn.
            const bool ownIsWider = format.bottomBorder() >= next.topBorder();
            const double width = (ownIsWider ? format.bottomBorder() : next.topBorder()) * LayoutUnitsPerPixel;
            widest = std::max(widest, width);
            if (width > 0)
                foot.Lines.emplace_back(QRectF(cellLeft, above->second, cellRight - cellLeft, width),
                                        ownIsWider ? format.bottomBorderBrush() : next.topBorderBrush());
        }
        // The borders at the sides stand half outside the cells.
        constexpr double Slack = 12;
        foot.Cut = QRectF(QPointF(left - Slack, above->second + widest), QPointF(right + Slack, pageEnd));
        feet.push_back(std::move(foot));
    }
    return feet;
}
} // namespace

std::unique_ptr<TRichDocument> TRichDocument::MarginText(const TStory& story, int page, int pageCount,
                                                         const TPaper* paper) const {
    const TPaper& setup = paper ? *paper : FPage;
    TDocumentModel model;
    model.Page.Size = setup.Size;
    model.Page.Margins = setup.Margins;
    model.Page.LinePitch = FPage.LinePitch;
    model.Page.AddsParagraphSpaces = FPage.AddsParagraphSpaces;
    model.Page.TabWidth = FPage.TabWidth;
    model.Page.SpreadsBrokenLines = FPage.SpreadsBrokenLines;
    model.Page.UnderlinesTrailingSpaces = FPage.UnderlinesTrailingSpaces;
    model.Body = story;
    FillPageFields(model.Body, page, pageCount);
    auto text = std::make_unique<TRichDocument>();
    text->AppendModel(std::move(model));
    text->PrepareLayout({ToPixels(setup.Margins.left()), 0, ToPixels(setup.Margins.right()), 0});
    // The space before its first paragraph moves the header's text down from its distance, as the body's.
    text->KeepFirstSpace();
    text->setTextWidth(setup.Size.width() / TwipsPerLayoutUnit);
    return text;
}

QAbstractTextDocumentLayout::PaintContext TRichDocument::PaperContext() {
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.palette.setColor(QPalette::WindowText, Qt::darkGray);
    context.palette.setColor(QPalette::Dark, Qt::darkGray);
    return context;
}

void TRichDocument::FindPagedParts() const {
    if (FPagedPartsLayout == std::pair(revision(), pageSize()))
        return;
    const double paperHeight = PaperSize().height();
    FSectionPages.clear();
    FPagedBoxes.clear();
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(TextProperty::Overlay)) {
            // The anchor is the next block that is shown.
            QTextBlock anchor = block;
            while (anchor.isValid() && !anchor.isVisible())
                anchor = anchor.next();
            // The anchor's top includes the space before it.
            const double top = anchor.isValid() ? documentLayout()->blockBoundingRect(anchor).top() -
                                                      anchor.blockFormat().topMargin() * LayoutUnitsPerPixel
                                                : 0;
            const int page = int(top / paperHeight);
            FPagedBoxes.push_back({format.property(TextProperty::Overlay).value<std::shared_ptr<const TStoryTable>>(),
                                   page, top - page * paperHeight});
        }
        if (!format.boolProperty(TextProperty::StartsSection) || FSectionPages.size() >= FPage.LaterSections.size())
            continue;
        const QTextLayout* layout = block.layout();
        // A block of a table stands where its cell does.
        const double top =
            documentLayout()->blockBoundingRect(block).top() + (layout->lineCount() > 0 ? layout->lineAt(0).y() : 0);
        FSectionPages.emplace_back(int(top / paperHeight), StartsPage(*this, block));
    }
    // They are painted in this order, each over those before.
    std::ranges::stable_sort(FPagedBoxes, {}, [](const TPagedBox& paged) { return paged.Box->Place.ZOrder; });
    FPagedPartsLayout = std::pair(revision(), pageSize());
}

namespace {

/// The extent of each side's lines, in layout units.
QMarginsF ExtentsOf(const std::array<TStoryBorder, SideCount>& sides) {
    const auto extent = [&](int side) {
        return sides[side].Width > 0 ? sides[side].Extent() / TRichDocument::TwipsPerLayoutUnit : 0.0;
    };
    return {extent(LeftSide), extent(TopSide), extent(RightSide), extent(BottomSide)};
}

/// A frame whose lines lie outward from `edges`. Sides whose lines are alike meet as a frame; another side's lines
/// reach over the corners.
void PaintFrame(QPainter& painter, const QRectF& edges, const std::array<TStoryBorder, SideCount>& sides) {
    const auto joins = [&](int side, int other) {
        return BordersJoin(sides[side], TSide(side), sides[other], TSide(other));
    };
    const QMarginsF extents = ExtentsOf(sides);
    const double twips = TRichDocument::TwipsPerLayoutUnit;
    // The top and bottom reach across the sides that they do not join.
    for (const int side : {TopSide, BottomSide}) {
        const double y = side == TopSide ? edges.top() : edges.bottom();
        const double from = edges.left() - (joins(side, LeftSide) ? 0 : extents.left());
        const double to = edges.right() + (joins(side, RightSide) ? 0 : extents.right());
        DrawBorderLine(painter, sides[side], {from, y}, {to, y}, {0, side == TopSide ? -1.0 : 1.0}, twips, TSide(side),
                       {joins(side, LeftSide), joins(side, RightSide)});
    }
    for (const int side : {LeftSide, RightSide}) {
        const double x = side == LeftSide ? edges.left() : edges.right();
        DrawBorderLine(painter, sides[side], {x, edges.top()}, {x, edges.bottom()}, {side == LeftSide ? -1.0 : 1.0, 0},
                       twips, TSide(side), {joins(side, TopSide), joins(side, BottomSide)});
    }
}

/// The sides of a box's frame, each centred on its edge.
/// Whether a box holds only drawings with heads at the ends of their lines, which reach beyond it and are not cut off
/// there.
bool HoldsLineEndsAlone(const TStoryCell& cell) {
    if (cell.Content.size() != 1 || !cell.Content[0].Paragraph())
        return false;
    const std::vector<TStoryRun>& runs = cell.Content[0].Paragraph()->Runs;
    return !runs.empty() && std::ranges::all_of(runs, [](const TStoryRun& run) {
        return run.Picture && run.Picture->Drawing() && run.Picture->Drawing()->HasLineEnds();
    });
}

void PaintOutline(QPainter& painter, const QRectF& frame, const std::array<TStoryBorder, SideCount>& sides) {
    PaintFrame(painter, frame - ExtentsOf(sides) / 2, sides);
}

} // namespace

void TRichDocument::PaintBoxes(QPainter& painter, int page, bool areUnder, QPointF pageOrigin, int fromOrder,
                               int toOrder) const {
    const QSizeF paper = LaidPaperOf(page);
    const QMargins margins = SectionSetup(SectionOfPage(page)).Margins;
    const double anchorShift = BodyShift(page).y();
    const QRectF text = QRectF(pageOrigin, paper)
                            .adjusted(margins.left() / TwipsPerLayoutUnit, margins.top() / TwipsPerLayoutUnit,
                                      -margins.right() / TwipsPerLayoutUnit, -margins.bottom() / TwipsPerLayoutUnit);
    for (const TPagedBox& paged : FPagedBoxes) {
        const TStoryTable& box = *paged.Box;
        if (paged.Page != page || (box.Float == TFloat::Under) != areUnder || box.Rows.empty() ||
            box.Rows[0].Cells.empty() || box.Place.ZOrder < fromOrder || box.Place.ZOrder >= toOrder)
            continue;
        const TStoryCell& cell = box.Rows[0].Cells[0];
        QSizeF size = QSizeF(cell.Width, box.Rows[0].Height) / TwipsPerLayoutUnit;
        TDocumentModel model;
        model.Page.LinePitch = FPage.LinePitch;
        model.Page.AddsParagraphSpaces = FPage.AddsParagraphSpaces;
        model.Page.TabWidth = FPage.TabWidth;
        // A picture fits its box, which may be larger than a page, as a watermark may.
        model.Page.Size = model.Page.Size.expandedTo(QSize(cell.Width, box.Rows[0].Height));
        model.Body = cell.Content;
        TRichDocument content;
        content.AppendModel(std::move(model));
        const double padding = ToPixels(box.CellPadding);
        content.PrepareLayout({padding, 0, padding, 0});
        content.setTextWidth(size.width());
        if (box.Place.FitsWidth) {
            size.setWidth(std::min(size.width(), content.idealWidth() + PageTolerance));
            content.setTextWidth(size.width());
        }
        if (box.Place.FitsHeight)
            size.setHeight(std::max(size.height(), content.size().height()));
        const QPointF offset = QPointF(box.Place.Offset) / TwipsPerLayoutUnit;
        const bool acrossPage = box.Place.Across == TBoxPlace::TFrom::Page;
        const double left = acrossPage ? pageOrigin.x() : text.left();
        const double right = acrossPage ? pageOrigin.x() + paper.width() : text.right();
        double x = left + offset.x();
        if (box.Place.Alignment & Qt::AlignHCenter)
            x = (left + right - size.width()) / 2;
        else if (box.Place.Alignment & Qt::AlignRight)
            x = right - size.width();
        const TBoxPlace::TFrom down = box.Place.Down;
        const double top = down == TBoxPlace::TFrom::Page     ? pageOrigin.y()
                           : down == TBoxPlace::TFrom::Margin ? text.top()
                                                              : paged.AnchorTop + anchorShift;
        const double bottom = down == TBoxPlace::TFrom::Page ? pageOrigin.y() + paper.height() : text.bottom();
        double y = top + offset.y();
        if (down != TBoxPlace::TFrom::Anchor && box.Place.Alignment & Qt::AlignVCenter)
            y = (top + bottom - size.height()) / 2;
        else if (down != TBoxPlace::TFrom::Anchor && box.Place.Alignment & Qt::AlignBottom)
            y = bottom - size.height();
        const QRectF frame(QPointF(x, y), size);
        if (cell.Background.isValid())
            painter.fillRect(frame, cell.Background);
        if (box.Backdrop)
            box.Backdrop->Paint(painter, frame);
        painter.save();
        if (!HoldsLineEndsAlone(cell))
            painter.setClipRect(frame, Qt::IntersectClip);
        if (cell.Flow != TTextFlow::Across) {
            const double inset = box.CellPadding / TwipsPerLayoutUnit;
            TTurnedText(cell.Content, cell.Flow, cell.TurnsEveryLetter, cell.Alignment,
                        {FPage.LinePitch, FPage.AddsParagraphSpaces})
                .Paint(painter, frame.adjusted(inset, 0, -inset, 0));
        } else {
            painter.translate(x, y);
            // The boxes in the box stand where they would on a page whose text is the box's, inside its padding.
            const QMargins inner = content.SectionSetup(0).Margins;
            const QPointF origin = QPointF(box.CellPadding - inner.left(), -inner.top()) / TwipsPerLayoutUnit;
            content.FindPagedParts();
            content.PaintBoxes(painter, 0, true, origin);
            DrawDocument(content, painter, PaperContext());
            content.PaintBoxes(painter, 0, false, origin);
        }
        painter.restore();
        PaintOutline(painter, frame, cell.Borders);
    }
}

std::pair<const TStory*, const TStory*> TRichDocument::MarginsOf(int page) const {
    FindPagedParts();
    const TSectionSetup* margins = &FPage;
    bool isFirst = page == 0;
    for (size_t section = 0; section < FSectionPages.size(); ++section) {
        const auto [start, startsPage] = FSectionPages[section];
        if (start + !startsPage > page)
            break;
        margins = &FPage.LaterSections[section];
        isFirst = startsPage && start == page;
    }
    const bool isTitle = isFirst && margins->HasTitlePage;
    const bool isEven = FPage.HasEvenPages && PageNumberOf(page) % 2 == 0;
    return {isTitle  ? &margins->FirstHeader
            : isEven ? &margins->EvenHeader
                     : &margins->Header,
            isTitle  ? &margins->FirstFooter
            : isEven ? &margins->EvenFooter
                     : &margins->Footer};
}

int PageNumber(const TPageSetup& setup, const std::vector<std::pair<int, bool>>& sectionPages, int page) {
    // As its headers show.
    int first = 0;
    int number = setup.FirstPageNumber.value_or(1);
    for (size_t section = 0; section < sectionPages.size() && section < setup.LaterSections.size(); ++section) {
        const auto [start, startsPage] = sectionPages[section];
        if (start + !startsPage > page)
            break;
        if (const std::optional<int> restart = setup.LaterSections[section].FirstPageNumber) {
            first = start + !startsPage;
            number = *restart;
        }
    }
    return number + (page - first);
}

int TRichDocument::PageNumberOf(int page) const {
    FindPagedParts();
    return PageNumber(FPage, FSectionPages, page);
}

void TRichDocument::PaintPage(QPainter& painter, int page, int pageCount,
                              QAbstractTextDocumentLayout::PaintContext context) const {
    const TTextFlow flow = FSectionPapers.empty() ? TTextFlow::Across : FSectionPapers[SectionOfPage(page)].Flow;
    if (flow == TTextFlow::Across)
        return PaintLaidPage(painter, page, pageCount, context);
    // Turned back a quarter: lines that run down the paper follow one another leftwards, from its right side.
    const QSizeF laid = LaidPaperOf(page);
    const QTransform turn = flow == TTextFlow::Downward ? QTransform(0, 1, -1, 0, laid.height(), 0)
                                                        : QTransform(0, -1, 1, 0, 0, laid.width());
    if (context.clip.isValid())
        context.clip = turn.inverted().mapRect(context.clip);
    painter.save();
    painter.setTransform(turn, true);
    PaintLaidPage(painter, page, pageCount, context);
    painter.restore();
}

void TRichDocument::PaintLaidPage(QPainter& painter, int page, int pageCount,
                                  QAbstractTextDocumentLayout::PaintContext context) const {
    const TSectionSetup& setup = SectionSetup(SectionOfPage(page));
    const QRectF paper({}, LaidPaperOf(page));
    if (FPage.Background.isValid())
        painter.fillRect(paper, FPage.Background);
    // The page borders of the section that the page starts in, or of the one before; the section's first page is its
    // own, as its first-page header's is.
    FindPagedParts();
    const TSectionSetup* bordered = &FPage;
    bool isFirst = page == 0;
    for (size_t section = 0; section < FSectionPages.size() && section < FPage.LaterSections.size(); ++section) {
        const auto [start, startsPage] = FSectionPages[section];
        if (start + !startsPage > page)
            break;
        bordered = &FPage.LaterSections[section];
        isFirst = startsPage && start == page;
    }
    const TSectionSetup& borders = *bordered;
    const bool isBordered =
        borders.PageBorderPages == TBorderPages::All || (borders.PageBorderPages == TBorderPages::First) == isFirst;
    if (isBordered &&
        std::ranges::any_of(borders.PageBorders, [](const TStoryBorder& border) { return border.Width > 0; })) {
        // The spaces count outwards from the text to the borders' inner edges, or inwards from the paper's edges to
        // their outer ones.
        const QMargins margins = borders.PageBordersFromEdge ? QMargins() : setup.Margins;
        const int away = borders.PageBordersFromEdge ? 1 : -1;
        const auto& spaces = borders.PageBorderSpaces;
        const QRectF edges = paper.adjusted((margins.left() + away * spaces[LeftSide]) / TwipsPerLayoutUnit,
                                            (margins.top() + away * spaces[TopSide]) / TwipsPerLayoutUnit,
                                            -(margins.right() + away * spaces[RightSide]) / TwipsPerLayoutUnit,
                                            -(margins.bottom() + away * spaces[BottomSide]) / TwipsPerLayoutUnit);
        PaintFrame(painter, borders.PageBordersFromEdge ? edges - ExtentsOf(borders.PageBorders) : edges,
                   borders.PageBorders);
    }
    const auto [header, footer] = MarginsOf(page);
    PaintBoxes(painter, page, true);
    for (const bool isHeader : {true, false}) {
        const TStory& story = isHeader ? *header : *footer;
        if (story.empty())
            continue;
        const auto text = MarginText(story, PageNumberOf(page) - 1, pageCount, &setup);
        painter.save();
        painter.setClipRect(paper, Qt::IntersectClip);
        const double down = isHeader ? setup.HeaderDistance / TwipsPerLayoutUnit
                                     : paper.height() - setup.FooterDistance / TwipsPerLayoutUnit - MarginHeight(*text);
        painter.translate(0, down);
        text->FindPagedParts();
        text->PaintBoxes(painter, 0, true, {0, -down});
        DrawDocument(*text, painter, PaperContext());
        text->PaintBoxes(painter, 0, false, {0, -down});
        painter.restore();
    }
    // The layout's page, moved to the page's margins and cut to its paper.
    const QSizeF layoutPage = PaperSize();
    const double top = page * layoutPage.height();
    const QPointF shift = BodyShift(page);
    QRectF shown = paper.translated(-shift) & QRectF({}, layoutPage);
    // A row that a lower page has moved on leaves the part of its cells below the page's text behind.
    if (HasSectionPapers() && ArePagesPlaced())
        shown.setBottom(std::min(shown.bottom(), SectionFoot(SectionOfPage(page), IsSectionFirstPage(page))));
    context.clip = (context.clip.isValid() ? context.clip.translated(-shift) & shown : shown).translated(0, top);
    painter.save();
    // A row that the notes broke is stretched by Qt down to the page's foot: its cells end above the notes' rule.
    if (const std::optional<double> notes = NotesTop(page))
        painter.setClipRect(QRectF(0, 0, paper.width(), *notes - NoteSeparatorHeight / 2), Qt::IntersectClip);
    painter.translate(shift.x(), shift.y() - top);
    painter.setClipRect(context.clip, Qt::IntersectClip);
    const std::vector<TTableFoot> feet = TableFeet(*this, top + layoutPage.height());
    if (!feet.empty()) {
        QPainterPath kept;
        kept.addRect(context.clip);
        for (const TTableFoot& foot : feet) {
            QPainterPath cut;
            cut.addRect(foot.Cut);
            kept = kept.subtracted(cut);
        }
        painter.setClipPath(kept, Qt::IntersectClip);
    }
    if (context.clip.isValid())
        DrawDocument(*this, painter, context);
    for (const TTableFoot& foot : feet)
        for (const auto& [line, brush] : foot.Lines)
            painter.fillRect(line, brush);
    if (context.clip.isValid())
        PaintChangeBars(painter, context.clip, setup.Margins.left() / TwipsPerLayoutUnit - ChangeBarGap - shift.x());
    painter.restore();
    PaintFootnotes(painter, page);
    // Word draws the boxes that the text flows around and those over the text in one order: a box of the flow that
    // stands higher than a box over the text is painted again over it, cut to its frame.
    int lowestOver = std::numeric_limits<int>::max();
    for (const TPagedBox& paged : FPagedBoxes)
        if (paged.Page == page && paged.Box->Float != TFloat::Under)
            lowestOver = std::min(lowestOver, paged.Box->Place.ZOrder);
    std::vector<std::pair<int, QRectF>> raised;
    if (lowestOver != std::numeric_limits<int>::max())
        for (const QTextFrame* frame : rootFrame()->childFrames()) {
            const QTextFrameFormat format = frame->frameFormat();
            const auto box = format.property(TextProperty::FloatingBox).value<std::shared_ptr<const TStoryTable>>();
            if (!box || format.position() == QTextFrameFormat::InFlow || box->Place.ZOrder <= lowestOver)
                continue;
            const QRectF bounds = documentLayout()->frameBoundingRect(const_cast<QTextFrame*>(frame));
            if (bounds.intersects(QRectF(0, top, layoutPage.width(), layoutPage.height())))
                raised.emplace_back(box->Place.ZOrder, bounds);
        }
    std::ranges::stable_sort(raised, {}, &std::pair<int, QRectF>::first);
    int from = std::numeric_limits<int>::min();
    for (const auto& [order, bounds] : raised) {
        PaintBoxes(painter, page, false, {}, from, order);
        from = order;
        painter.save();
        painter.translate(shift.x(), shift.y() - top);
        painter.setClipRect(bounds, Qt::IntersectClip);
        QAbstractTextDocumentLayout::PaintContext own = context;
        own.clip = context.clip & bounds;
        if (own.clip.isValid())
            DrawDocument(*this, painter, own);
        painter.restore();
    }
    PaintBoxes(painter, page, false, {}, from);
}

void TRichDocument::PaintChangeBars(QPainter& painter, const QRectF& clip, double across) const {
    if (!FPage.ShowsRevisions || FAuthors.empty())
        return;
    // Three quarters of a point, and never thinner than a pixel of the screen or the printer.
    const QTransform device = painter.deviceTransform();
    const double pixel = 1 / std::max(std::hypot(device.m11(), device.m12()), 1e-6);
    const double width = std::max(15 / TwipsPerLayoutUnit, pixel);
    // The bar may be all that is to be painted: only the height of the clip counts.
    const QRectF rows(-MaxLength, clip.top(), 2 * MaxLength, clip.height());
    for (const QRectF& line : ChangedLines(*this, rows)) {
        const QRectF shown = line & rows;
        painter.fillRect(QRectF(across - width / 2, shown.top(), width, shown.height()), Qt::black);
    }
}

std::optional<double> TRichDocument::NotesTop(int page) const {
    if (!FFootnotes || page >= int(FNoteParts.size()))
        return std::nullopt;
    const auto [from, to] = FNoteParts[page];
    if (to <= from)
        return std::nullopt;
    return LaidPaperOf(page).height() - BodyOf(page).bottom() - (to - from);
}

void TRichDocument::PaintFootnotes(QPainter& painter, int page) const {
    const std::optional<double> notesTop = NotesTop(page);
    if (!notesTop)
        return;
    const auto [from, to] = FNoteParts[page];
    const QSizeF paper = LaidPaperOf(page);
    const size_t section = SectionOfPage(page);
    const double top = *notesTop;
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    const double rule = top - NoteSeparatorHeight / 4;
    const QMargins margins = SectionSetup(section).Margins;
    const double left = margins.left() / TwipsPerLayoutUnit;
    const double width = paper.width() - left - margins.right() / TwipsPerLayoutUnit;
    painter.drawLine(QPointF(left, rule), QPointF(left + std::min(NoteSeparatorWidth, width / 3), rule));
    painter.setClipRect(QRectF(0, top, paper.width(), to - from), Qt::IntersectClip);
    painter.translate(left - FPage.Margins.left() / TwipsPerLayoutUnit, top - from);
    // Only the lines of this page, which a PDF would otherwise hold all. The lines of the next and the last page may
    // reach a little into it.
    QAbstractTextDocumentLayout::PaintContext context = PaperContext();
    context.clip = QRectF(0, from + NoteOverlap, paper.width(), std::max(to - from - 2 * NoteOverlap, PageTolerance));
    DrawDocument(*FFootnotes, painter, context);
    painter.restore();
}

TPagination::TPagination(TRichDocument& document, QSize paper)
    : FCopy((document.FHasFootnotes || document.FHasKeepRules || document.FHasPageKindStarts) && document.IsEdited()
                ? document.UneditedCopy()
                : nullptr),
      FDocument(FCopy ? *FCopy : document), FKeptPaper(FDocument.FPage.Size) {
    TPageSetup tried;
    tried.Size = paper;
    tried.Margins = FDocument.FPage.Margins;
    tried.Repair();
    if (!FDocument.FHasOwnPaper && tried.Size == paper && tried.Margins == FDocument.FPage.Margins)
        FDocument.FPage.Size = paper;
    FDocument.FIsPaginated = true;
    FDocument.LayOut(FDocument.FFlowWidth);
}

TPagination::~TPagination() {
    if (FCopy)
        return;
    FDocument.FPage.Size = FKeptPaper;
    FDocument.FIsPaginated = false;
    FDocument.LayOut(FDocument.FFlowWidth);
}

void TPagination::PaintPage(QPainter& painter, int page, const QRectF& target) const {
    const QSizeF paper = FDocument.PaperOf(page);
    const double scale = std::min(target.width() / paper.width(), target.height() / paper.height());
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    FDocument.PaintPage(painter, page, PageCount(), TRichDocument::PaperContext());
    painter.restore();
}
