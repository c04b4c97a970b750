#include "controls/text/PageView.h"

#include "base/Rounding.h"
#include "controls/text/DocumentPictures.h"
#include "richtext/document/TabLeaders.h"
#include "services/Skin.h"

#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>

namespace {

constexpr double ScreenDpi = 96;
constexpr int PageGap = 14;
constexpr int FlowMargin = 10;
constexpr int ScrollStep = 20;
constexpr int LongText = 1'000'000;
constexpr double MinFlowWidth = 100;

void SetRange(QScrollBar& bar, double content, int visible) {
    bar.setRange(0, std::max(Round(content) - visible, 0));
    bar.setPageStep(visible);
    bar.setSingleStep(ScrollStep);
}

} // namespace

TPageView::TPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    UseImageReadersForDocuments();
    setFrameShape(QFrame::NoFrame);
    // A bar that came and went would change the width of the text, and with that its own reason to be there.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    TPageView::SetDocument(std::make_unique<TRichDocument>());
}

TPageView::~TPageView() {
    FDocument->documentLayout()->disconnect(this);
}

void TPageView::SetDocument(std::unique_ptr<TRichDocument> document) {
    FDocument = std::move(document);
    FExtent = {};
    const QAbstractTextDocumentLayout* layout = FDocument->documentLayout();
    connect(layout, &QAbstractTextDocumentLayout::update, viewport(), qOverload<>(&QWidget::update));
    connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, this, [this](const QSizeF& size) {
        FExtent = size;
        UpdateScrollBars();
    });
    verticalScrollBar()->setValue(0);
    LayOut();
}

void TPageView::LayOut() {
    const double width = std::max((viewport()->width() - 2 * FlowMargin) / Scale(), MinFlowWidth);
    FDocument->LayOut(IsPaged() ? std::nullopt : std::optional(std::floor(width)));
    // Of a very long text the layout reports nothing until it is through, and asking for the size would wait for that.
    if (!FExtent.isValid())
        FExtent = FDocument->characterCount() < LongText
                      ? FDocument->size()
                      : QSizeF(FDocument->pageSize().width(), FDocument->PaperSize().height());
    UpdateScrollBars();
}

void TPageView::UpdateScrollBars() {
    const QSizeF content =
        IsPaged() ? QSizeF(FDocument->LargestPaper().width() * Scale() + 2 * PageGap, PageTop(KnownPageCount()))
                  : (FExtent.shrunkBy(FDocument->BodyMargins()) * Scale()).grownBy(QMarginsF() + FlowMargin);
    SetRange(*horizontalScrollBar(), content.width() - 1, viewport()->width());
    SetRange(*verticalScrollBar(), content.height(), viewport()->height());
    viewport()->update();
    emit ViewChanged();
}

void TPageView::KeepingPlace(const std::function<void()>& change) {
    const bool isAtTop = verticalScrollBar()->value() == 0;
    const QAbstractTextDocumentLayout& layout = *FDocument->documentLayout();
    const auto blockAt = [&](QPointF point) {
        return FDocument->findBlock(layout.hitTest(ToDocument(point), Qt::FuzzyHit));
    };
    // Cursors, which the document keeps at their places while the layout changes the text.
    QTextCursor block(blockAt({}));
    // The text down to the bottom of the view must be laid out again for the view to reach as far as before.
    QTextCursor last(blockAt(QPointF(0, viewport()->height())));
    const double offset = ToViewport(layout.blockBoundingRect(block.block()).topLeft()).y();
    FDocument->KeepCursor(block);
    FDocument->KeepCursor(last);
    const auto forget = qScopeGuard([&] {
        FDocument->ForgetCursor(block);
        FDocument->ForgetCursor(last);
    });
    change();
    LayOut();
    if (!isAtTop) {
        const QRectF place = layout.blockBoundingRect(block.block());
        Reveal(place.united(layout.blockBoundingRect(last.block())));
        verticalScrollBar()->setValue(verticalScrollBar()->value() + Round(ToViewport(place.topLeft()).y() - offset));
    }
}

void TPageView::SetViewMode(TViewMode mode) {
    KeepingPlace([&] { FViewMode = mode; });
    emit ViewModeChanged();
}

void TPageView::SetZoomFactor(int zoom) {
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (!IsPaged())
        return KeepingPlace([&] { FZoom = zoom; });
    const QPointF middle(viewport()->width() / 2.0, 0);
    const QPointF kept = ToDocument(middle);
    const bool isAtTop = verticalScrollBar()->value() == 0;
    FZoom = zoom;
    UpdateScrollBars();
    const QPoint shift = (ToViewport(kept) - middle).toPoint();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shift.x());
    verticalScrollBar()->setValue(isAtTop ? 0 : verticalScrollBar()->value() + shift.y());
}

void TPageView::FitTextInto(int width) {
    constexpr int SmallestReadableZoom = 60;
    const double textWidth = FDocument->PaperSize().shrunkBy(FDocument->BodyMargins()).width() * Scale();
    const double room = width - verticalScrollBar()->sizeHint().width() - 2 * PageGap;
    SetZoomFactor(
        std::clamp(int(FZoom * room / textWidth) / ZoomStep * ZoomStep, std::min(SmallestReadableZoom, FZoom), FZoom));
    const double slack = room - FDocument->PaperSize().shrunkBy(FDocument->BodyMargins()).width() * Scale();
    horizontalScrollBar()->setValue(Round(FDocument->BodyMargins().left() * Scale() - std::max(slack, 0.0) / 2));
}

double TPageView::Scale() const {
    return FZoom / 100.0 * ScreenDpi / TRichDocument::LayoutDpi;
}

double TPageView::PagePitch() const {
    return std::ceil(FDocument->PaperSize().height() * Scale()) + PageGap;
}

int TPageView::KnownPageCount() const {
    return IsPaged() ? std::max(Round(std::ceil(FExtent.height() / FDocument->PaperSize().height())), 1) : 1;
}

int TPageView::PageAt(double documentY) const {
    return IsPaged() ? std::max(Round(std::floor(documentY / FDocument->PaperSize().height())), 0) : 0;
}

double TPageView::PageTop(int page) const {
    if (!IsPaged() || !FDocument->HasSectionPapers())
        return PageGap + page * PagePitch();
    // Each page is as high as its paper.
    double top = PageGap;
    for (int above = 0; above < page; ++above)
        top += std::ceil(FDocument->PaperOf(above).height() * Scale()) + PageGap;
    return top;
}

int TPageView::PageAtViewport(double y) const {
    const double down = y + verticalScrollBar()->value() - PageGap / 2.0;
    if (!IsPaged() || !FDocument->HasSectionPapers())
        return std::clamp(int(down / PagePitch()), 0, KnownPageCount() - 1);
    int page = 0;
    for (double top = 0; page < KnownPageCount() - 1; ++page) {
        top += std::ceil(FDocument->PaperOf(page).height() * Scale()) + PageGap;
        if (top > down)
            break;
    }
    return page;
}

QPointF TPageView::PageOrigin(int page) const {
    const QPointF scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (!IsPaged()) {
        const QMarginsF unshown = FDocument->BodyMargins() * Scale();
        return QPointF(FlowMargin - unshown.left(), FlowMargin - unshown.top()) - scrolled;
    }
    const int left = std::max(int(viewport()->width() - FDocument->PaperOf(page).width() * Scale()) / 2, PageGap);
    return QPointF(left, PageTop(page)) - scrolled;
}

QPointF TPageView::ToViewport(QPointF documentPoint) const {
    const int page = PageAt(documentPoint.y());
    // A page's text stands at its paper's margins.
    const QPointF shift = IsPaged() ? FDocument->BodyShift(page) : QPointF();
    return PageOrigin(page) + (documentPoint - QPointF(0, page * FDocument->PaperSize().height()) + shift) * Scale();
}

QPointF TPageView::ToDocument(QPointF viewportPoint) const {
    const int page = PageAtViewport(viewportPoint.y());
    QPointF point = (viewportPoint - PageOrigin(page)) / Scale();
    if (IsPaged()) {
        point -= FDocument->BodyShift(page);
        const double height = FDocument->PaperSize().height();
        point.setY(page * height + std::clamp(point.y(), 0.0, height - 1));
    }
    return point;
}

void TPageView::Reveal(const QRectF& documentRect) {
    // Asking for the rectangle has laid the text out that far, which the layout reports only later.
    if (const double bottom = documentRect.bottom() + FDocument->BodyMargins().bottom(); bottom > FExtent.height()) {
        FExtent.setHeight(IsPaged() ? documentRect.bottom() : bottom);
        UpdateScrollBars();
    }
    const QRectF wanted =
        QRectF(ToViewport(documentRect.topLeft()), documentRect.size() * Scale()) + (QMarginsF() + FlowMargin);
    const auto scroll = [](QScrollBar& bar, double start, double end, int visible) {
        bar.setValue(bar.value() + Round(std::min(start, std::max(end - visible, 0.0))));
    };
    scroll(*horizontalScrollBar(), wanted.left(), wanted.right(), viewport()->width());
    scroll(*verticalScrollBar(), wanted.top(), wanted.bottom(), viewport()->height());
}

void TPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, IsPaged() ? DeskColor() : QColor(Qt::white));
    QAbstractTextDocumentLayout::PaintContext context = PaintContext();
    for (int page = PageAtViewport(dirty.top()); page <= PageAtViewport(dirty.bottom()); ++page) {
        const QPointF origin = PageOrigin(page);
        if (IsPaged()) {
            const QRect paper = QRectF(origin, FDocument->PaperOf(page) * Scale()).toRect();
            painter.fillRect(paper.adjusted(-1, -1, 1, 2), QColor(0, 0, 0, 50));
            painter.fillRect(paper, Qt::white);
        }
        painter.save();
        painter.translate(origin);
        painter.scale(Scale(), Scale());
        context.clip = painter.transform().inverted().mapRect(QRectF(dirty));
        if (IsPaged())
            FDocument->PaintPage(painter, page, KnownPageCount(), context);
        else
            DrawDocument(*FDocument, painter, context);
        // Without pages, the bars stand in the room left of the text.
        if (!IsPaged())
            FDocument->PaintChangeBars(painter, context.clip,
                                       FDocument->BodyMargins().left() - FlowMargin / 2.0 / Scale());
        painter.restore();
    }
}

void TPageView::resizeEvent(QResizeEvent* event) {
    if (IsPaged() || event->size().width() == event->oldSize().width())
        UpdateScrollBars();
    else
        KeepingPlace([] {});
}

void TPageView::showEvent(QShowEvent*) {
    LayOut();
}

void TPageView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier))
        QAbstractScrollArea::wheelEvent(event);
    else if (event->angleDelta().y() != 0)
        SetZoomFactor(FZoom + (event->angleDelta().y() > 0 ? ZoomStep : -ZoomStep));
}

void TPageView::scrollContentsBy(int, int) {
    viewport()->update();
    emit ViewChanged();
}
