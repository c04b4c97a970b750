#include "richtext/document/PagedLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <array>
#include <cmath>

void TurnPaper(TSectionSetup& setup, bool back) {
    if (setup.Flow == TTextFlow::Across)
        return;
    const QMargins margins = setup.Margins;
    setup.Size.transpose();
    // Lines that run down the paper follow one another leftwards: the turned paper's top is its right side, and its
    // left side its top. Lines that run up it are turned the other way.
    setup.Margins = (setup.Flow == TTextFlow::Downward) != back
                        ? QMargins(margins.top(), margins.right(), margins.bottom(), margins.left())
                        : QMargins(margins.bottom(), margins.left(), margins.top(), margins.right());
}

double MarginHeight(const TRichDocument& text) {
    // A box that floats beside the text of a header or footer keeps to its own place and does not make it higher:
    // only the text and the tables in its flow count.
    const QAbstractTextDocumentLayout* layout = text.documentLayout();
    double flowBottom = 0;
    for (auto it = text.rootFrame()->begin(); !it.atEnd(); ++it)
        if (const QTextFrame* frame = it.currentFrame())
            flowBottom = frame->frameFormat().position() == QTextFrameFormat::InFlow
                             ? std::max(flowBottom, layout->frameBoundingRect(const_cast<QTextFrame*>(frame)).bottom())
                             : flowBottom;
        else
            flowBottom = std::max(flowBottom, layout->blockBoundingRect(it.currentBlock()).bottom());
    return std::min(text.size().height(), flowBottom + text.rootFrame()->frameFormat().bottomMargin()) +
           std::max(text.lastBlock().blockFormat().bottomMargin(), 0.0) * LayoutUnitsPerPixel;
}

QMarginsF TRichDocument::PageMargins(const TSectionSetup* section, bool isFirstPage) const {
    // A header or footer that is higher than its margin pushes the body away: on every page, the taller of the usual
    // and the even one; on the title page of a section that has one, its own alone, which shows in their place. A
    // fixed margin stays, and the header or footer runs over the text.
    const TSectionSetup& setup = section ? *section : FPage;
    const bool isTitlePage = isFirstPage && setup.HasTitlePage;
    const auto margin = [&](int own, bool isFixed, int distance, const TStory& usual, const TStory& first,
                            const TStory& even) {
        if (isFixed)
            return ToPixels(own);
        double needed = 0;
        const std::array stories =
            isTitlePage ? std::array{&first, &first} : std::array{&usual, FPage.HasEvenPages ? &even : &usual};
        for (const TStory* story : stories)
            if (!story->empty())
                needed = std::max(needed, ToPixels(distance) +
                                              MarginHeight(*MarginText(*story, 0, 1, &setup)) / LayoutUnitsPerPixel);
        // Each takes at most three eighths of the paper, so that a quarter of it is left to the body.
        return std::max(ToPixels(own), std::min(needed, ToPixels(setup.Size.height()) * 3 / 8));
    };
    QMarginsF margins = {ToPixels(setup.Margins.left()),
                         margin(setup.Margins.top(), setup.HasFixedTop, setup.HeaderDistance, setup.Header,
                                setup.FirstHeader, setup.EvenHeader),
                         ToPixels(setup.Margins.right()),
                         margin(setup.Margins.bottom(), setup.HasFixedBottom, setup.FooterDistance, setup.Footer,
                                setup.FirstFooter, setup.EvenFooter)};
    // A grid of lines holds as many whole lines as the body has room for, and stands in the middle of it: what is
    // left over goes half above and half below.
    if (FPage.LinePitch > 0 && setup.Flow == TTextFlow::Across) {
        const double pitch = ToPixels(FPage.LinePitch);
        const double body = ToPixels(setup.Size.height()) - margins.top() - margins.bottom();
        if (body > pitch) {
            const double left = body - std::floor(body / pitch) * pitch;
            margins.setTop(margins.top() + left / 2);
            margins.setBottom(margins.bottom() + left / 2);
        }
    }
    return margins;
}

const TSectionSetup& TRichDocument::SectionSetup(size_t section) const {
    return section == 0 || section > FPage.LaterSections.size() ? FPage : FPage.LaterSections[section - 1];
}

void TRichDocument::MeasureSections() {
    FSectionPapers.clear();
    std::vector<TSectionPaper> papers = {{QSizeF(FPage.Size) / TwipsPerLayoutUnit, FBodyMargins,
                                          PageMargins(nullptr, true) * LayoutUnitsPerPixel, FPage.Flow}};
    bool differ = papers.front().FirstBody != FBodyMargins || FPage.Flow != TTextFlow::Across;
    for (const TSectionSetup& section : FPage.LaterSections) {
        papers.push_back({QSizeF(section.Size) / TwipsPerLayoutUnit, PageMargins(&section) * LayoutUnitsPerPixel,
                          PageMargins(&section, true) * LayoutUnitsPerPixel, section.Flow});
        differ |= papers.back().Paper != papers.front().Paper || papers.back().Body != papers.front().Body ||
                  papers.back().FirstBody != papers.front().Body || section.Flow != TTextFlow::Across;
    }
    if (!differ)
        return;
    QSizeF text;
    for (const TSectionPaper& paper : papers)
        text = text.expandedTo(paper.Paper.shrunkBy(paper.Body)).expandedTo(paper.Paper.shrunkBy(paper.FirstBody));
    FLayoutPage = text.grownBy(FBodyMargins);
    FSectionPapers = std::move(papers);
}

QSizeF TRichDocument::PaperSize() const {
    return FSectionPapers.empty() ? QSizeF(FPage.Size) / TwipsPerLayoutUnit : FLayoutPage;
}

size_t TRichDocument::SectionOfPage(int page) const {
    if (FSectionPapers.empty())
        return 0;
    FindPagedParts();
    size_t section = 0;
    for (size_t s = 0; s < FSectionPages.size(); ++s) {
        const auto [start, startsPage] = FSectionPages[s];
        if (start + !startsPage > page)
            break;
        section = s + 1;
    }
    return std::min(section, FSectionPapers.size() - 1);
}

bool TRichDocument::IsSectionFirstPage(int page) const {
    // As the headers go: a section that starts within a page has no first page of its own.
    FindPagedParts();
    bool isFirst = page == 0;
    for (const auto& [start, startsPage] : FSectionPages) {
        if (start + !startsPage > page)
            break;
        isFirst = startsPage && start == page;
    }
    return isFirst;
}

const QMarginsF& TRichDocument::BodyOf(int page) const {
    if (FSectionPapers.empty())
        return FBodyMargins;
    const TSectionPaper& section = FSectionPapers[SectionOfPage(page)];
    return IsSectionFirstPage(page) ? section.FirstBody : section.Body;
}

QSizeF TRichDocument::PaperOf(int page) const {
    const QSizeF laid = LaidPaperOf(page);
    return !FSectionPapers.empty() && FSectionPapers[SectionOfPage(page)].Flow != TTextFlow::Across ? laid.transposed()
                                                                                                    : laid;
}

QSizeF TRichDocument::LaidPaperOf(int page) const {
    if (FSectionPapers.empty())
        return PaperSize();
    QSizeF paper = FSectionPapers[SectionOfPage(page)].Paper;
    // Until the text is kept within the lower pages, as while the user edits it, they grow to hold the text of the
    // layout's page.
    if (!ArePagesPlaced())
        paper.rheight() +=
            std::max(PaperSize().shrunkBy(FBodyMargins).height() - paper.shrunkBy(BodyOf(page)).height(), 0.0);
    return paper;
}

QSizeF TRichDocument::LargestPaper() const {
    QSizeF largest = FSectionPapers.empty() ? PaperSize() : QSizeF();
    for (const TSectionPaper& section : FSectionPapers)
        largest = largest.expandedTo(section.Flow != TTextFlow::Across ? section.Paper.transposed() : section.Paper);
    return largest;
}

bool TRichDocument::ArePagesPlaced() const {
    return FNotesLayout == std::pair(revision(), pageSize());
}

QPointF TRichDocument::BodyShift(int page) const {
    if (FSectionPapers.empty())
        return {};
    const QMarginsF& body = BodyOf(page);
    return {body.left() - FBodyMargins.left(), body.top() - FBodyMargins.top()};
}

double TRichDocument::SectionFoot(size_t section, bool isFirstPage) const {
    if (FSectionPapers.empty())
        return PaperSize().height() - FBodyMargins.bottom();
    const TSectionPaper& paper = FSectionPapers[std::min(section, FSectionPapers.size() - 1)];
    const QMarginsF& body = isFirstPage ? paper.FirstBody : paper.Body;
    return FBodyMargins.top() + paper.Paper.height() - body.top() - body.bottom();
}

void TRichDocument::SetSectionInsets(bool on) {
    FHasSectionInsets = on;
    const double widest = PaperSize().width() - FBodyMargins.left() - FBodyMargins.right();
    const auto insetOf = [&](size_t section) {
        if (!on || FSectionPapers.empty())
            return 0.0;
        const TSectionPaper& paper = FSectionPapers[std::min(section, FSectionPapers.size() - 1)];
        return std::max(widest - paper.Paper.shrunkBy(paper.Body).width(), 0.0);
    };
    // Gives the format the room of `inset` at its right, instead of the room that it had.
    const auto inset = [](QTextFormat& format, double inset, double unitsPerMargin) {
        const double had = format.doubleProperty(TextProperty::SectionInset);
        if (had == inset)
            return false;
        format.setProperty(QTextFormat::BlockRightMargin,
                           format.doubleProperty(QTextFormat::BlockRightMargin) + (inset - had) / unitsPerMargin);
        if (inset > 0)
            format.setProperty(TextProperty::SectionInset, inset);
        else
            format.clearProperty(TextProperty::SectionInset);
        return true;
    };
    QTextCursor cursor(this);
    cursor.beginEditBlock();
    const auto done = qScopeGuard([&] { cursor.endEditBlock(); });
    size_t section = 0;
    const QTextFrame* lastTable = nullptr;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().boolProperty(TextProperty::StartsSection) && section < FPage.LaterSections.size())
            ++section;
        QTextFrame* frame = QTextCursor(block).currentFrame();
        if (frame == rootFrame()) {
            QTextFormat format = block.blockFormat();
            if (inset(format, insetOf(section), 1)) {
                cursor.setPosition(block.position());
                cursor.setBlockFormat(format.toBlockFormat());
            }
            continue;
        }
        while (frame->parentFrame() && frame->parentFrame() != rootFrame())
            frame = frame->parentFrame();
        if (std::exchange(lastTable, frame) == frame || frame->frameFormat().position() != QTextFrameFormat::InFlow)
            continue;
        QTextFormat format = frame->frameFormat();
        if (inset(format, insetOf(section), LayoutUnitsPerPixel))
            frame->setFrameFormat(format.toFrameFormat());
    }
}
