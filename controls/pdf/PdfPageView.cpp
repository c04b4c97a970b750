#include "controls/pdf/PdfPageView.h"

#include "base/Rounding.h"
#include "services/Skin.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int ZoomStep = 10;
constexpr int LeastZoom = 10;
constexpr int MostZoom = 1600;
constexpr int LineStep = 24;
constexpr int TileSide = 1536;

/// The first paint waits this long for the page, so that it does not flash up empty.
constexpr std::chrono::milliseconds FirstPaintPatience(200);

} // namespace

TPdfPageView::TPdfPageView(std::unique_ptr<IPdfDocument> document, QWidget* parent)
    : QAbstractScrollArea(parent), FDocument(std::move(document)), FLayout(*FDocument), FRenderer(*FDocument) {
    setFrameShape(NoFrame);
    // A bar that came and went would change the width that the zoom is fitted to.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalScrollBar()->setSingleStep(LineStep);
    verticalScrollBar()->setSingleStep(LineStep);
    connect(&FRenderer, &TPdfRenderer::TileReady, viewport(), qOverload<>(&QWidget::update));
    Rearrange();
}

void TPdfPageView::SetCurrentPage(int page) {
    page = std::clamp(page, 0, PageCount() - 1);
    if (FLayout.Measure(page, page))
        Rearrange();
    const QScopedValueRollback placing(FIsPlacing, true);
    verticalScrollBar()->setValue(Round(FLayout.PageRect(page).top() - TPdfLayout::Gap));
    ChangeCurrentPage(page);
}

void TPdfPageView::ChangeCurrentPage(int page) {
    if (std::exchange(FCurrentPage, page) != page)
        emit PageChanged(page);
}

int TPdfPageView::Zoom() const {
    return Round(FLayout.Scale() / ActualScale() * 100);
}

void TPdfPageView::SetZoom(int percent) {
    FPercent = std::clamp(percent, LeastZoom, MostZoom);
    SetZoomMode(TPdfZoomMode::Percent);
}

void TPdfPageView::SetZoomMode(TPdfZoomMode mode) {
    FZoomMode = mode;
    FFittedPage = FCurrentPage;
    Rearrange();
    if (mode == TPdfZoomMode::FitPage)
        SetCurrentPage(FCurrentPage);
}

void TPdfPageView::StepZoom(int steps) {
    SetZoom(Zoom() + steps * ZoomStep);
}

void TPdfPageView::RotateClockwise() {
    FQuarterTurns = (FQuarterTurns + 1) % 4;
    SetZoomMode(FZoomMode);
    SetCurrentPage(FCurrentPage);
}

QPointF TPdfPageView::Origin() const {
    const QSizeF spare = (QSizeF(viewport()->size()) - FLayout.Extent()).expandedTo({0, 0});
    return {horizontalScrollBar()->value() - std::floor(spare.width() / 2),
            verticalScrollBar()->value() - std::floor(spare.height() / 2)};
}

QTransform TPdfPageView::PageToViewport(int page) const {
    return FLayout.PageTransform(page) * QTransform::fromTranslate(-Origin().x(), -Origin().y());
}

int TPdfPageView::PageAt(QPointF viewportPoint) const {
    return FLayout.PageAt(Origin().y() + viewportPoint.y());
}

void TPdfPageView::ScrollBy(QPointF distance) {
    horizontalScrollBar()->setValue(Round(horizontalScrollBar()->value() + distance.x()));
    verticalScrollBar()->setValue(Round(verticalScrollBar()->value() + distance.y()));
}

void TPdfPageView::Reveal(int page, const QRectF& area) {
    if (FLayout.Measure(page, page))
        Rearrange();
    const QScopedValueRollback placing(FIsPlacing, true);
    const QRectF shown = PageToViewport(page).mapRect(area);
    const QRectF view = viewport()->rect();
    const QPointF toCentre = shown.center() - view.center();
    ScrollBy({shown.left() < 0 || shown.right() > view.right() ? toCentre.x() : 0,
              shown.top() < 0 || shown.bottom() > view.bottom() ? toCentre.y() : 0});
    ChangeCurrentPage(page);
}

double TPdfPageView::ActualScale() const {
    return logicalDpiX() / PointsPerInch;
}

double TPdfPageView::WantedScale() const {
    if (FZoomMode == TPdfZoomMode::Percent)
        return ActualScale() * FPercent / 100;
    constexpr int Margins = 2 * TPdfLayout::Gap + 1;
    const QSizeF page = FLayout.TurnedSize(FFittedPage);
    const QSize view = maximumViewportSize();
    const double toWidth = (view.width() - Margins) / page.width();
    const double limit = FZoomMode == TPdfZoomMode::FitPage ? (view.height() - Margins) / page.height() : ActualScale();
    return std::clamp(std::min(toWidth, limit), ActualScale() / 100, ActualScale() * MostZoom / 100);
}

void TPdfPageView::Rearrange() {
    // The point of the current page at the top centre of the view stays there.
    const QScopedValueRollback placing(FIsPlacing, true);
    const QRectF before = FLayout.PageRect(FCurrentPage);
    const double down = (verticalScrollBar()->value() - before.top()) / FLayout.Scale();
    const double across = (horizontalScrollBar()->value() - horizontalScrollBar()->maximum() / 2.0) / FLayout.Scale();
    const bool atStart = verticalScrollBar()->value() == 0;

    if (FLayout.QuarterTurns() != FQuarterTurns)
        FLayout.Arrange(FLayout.Scale(), FQuarterTurns);
    FLayout.Arrange(WantedScale(), FQuarterTurns);
    const QSizeF hidden = FLayout.Extent() - QSizeF(viewport()->size());
    horizontalScrollBar()->setRange(0, std::max(Round(hidden.width()), 0));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(Round(hidden.height()), 0));
    verticalScrollBar()->setPageStep(viewport()->height());

    horizontalScrollBar()->setValue(Round(horizontalScrollBar()->maximum() / 2.0 + across * FLayout.Scale()));
    verticalScrollBar()->setValue(
        atStart && FCurrentPage == 0 ? 0 : Round(FLayout.PageRect(FCurrentPage).top() + down * FLayout.Scale()));
    viewport()->update();
}

void TPdfPageView::MeasureVisiblePages() {
    while (FLayout.Measure(PageAt({}), PageAt(viewport()->rect().bottomLeft()) + 1))
        Rearrange();
}

void TPdfPageView::resizeEvent(QResizeEvent*) {
    Rearrange();
}

void TPdfPageView::scrollContentsBy(int, int down) {
    viewport()->update();
    if (FIsPlacing || down == 0)
        return;
    // At either end of the document, the first or the last page counts even if it is not in the middle.
    const double progress = double(verticalScrollBar()->value()) / std::max(verticalScrollBar()->maximum(), 1);
    const double share = progress == 0 || progress == 1 ? progress : 0.5;
    ChangeCurrentPage(PageAt({0, viewport()->height() * share}));
}

void TPdfPageView::wheelEvent(QWheelEvent* event) {
    if (!event->modifiers().testFlag(Qt::ControlModifier))
        return QAbstractScrollArea::wheelEvent(event);
    FWheelAngle += event->angleDelta().y();
    StepZoom(FWheelAngle / QWheelEvent::DefaultDeltasPerStep);
    FWheelAngle %= QWheelEvent::DefaultDeltasPerStep;
}

void TPdfPageView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home)
        SetCurrentPage(0);
    else if (event->key() == Qt::Key_End)
        SetCurrentPage(PageCount() - 1);
    else if (event->key() == Qt::Key_Space)
        verticalScrollBar()->triggerAction(QScrollBar::SliderPageStepAdd);
    else
        QAbstractScrollArea::keyPressEvent(event);
}

std::vector<TPdfTile> TPdfPageView::TilesIn(const QRectF& area) const {
    const double ratio = devicePixelRatioF();
    std::vector<TPdfTile> tiles;
    for (int page = FLayout.PageAt(area.top()); page <= FLayout.PageAt(area.bottom()); ++page) {
        const QRectF place = FLayout.PageRect(page);
        const QRect pixels({}, (place.size() * ratio).toSize());
        const QRect needed = QRectF((area.topLeft() - place.topLeft()) * ratio, area.size() * ratio).toRect() & pixels;
        if (needed.isEmpty())
            continue;
        for (int y = needed.top() / TileSide * TileSide; y <= needed.bottom(); y += TileSide) {
            for (int x = needed.left() / TileSide * TileSide; x <= needed.right(); x += TileSide) {
                tiles.push_back({page, FLayout.Scale() * ratio * PointsPerInch, FQuarterTurns,
                                 QRect(x, y, TileSide, TileSide) & pixels});
            }
        }
    }
    return tiles;
}

void TPdfPageView::paintEvent(QPaintEvent*) {
    MeasureVisiblePages();
    const QRectF view(Origin(), viewport()->size());
    const std::vector<TPdfTile> visible = TilesIn(view);
    std::vector<TPdfTile> wanted = visible;
    for (const TPdfTile& tile : TilesIn(view.translated(0, view.height() / 2))) {
        if (std::ranges::find(visible, tile) == visible.end())
            wanted.push_back(tile);
    }
    FRenderer.Want(wanted);
    if (!std::exchange(FHasPainted, true) && !visible.empty())
        FRenderer.WaitFor(visible.front(), FirstPaintPatience);

    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), DeskColor());
    for (int page = FLayout.PageAt(view.top()); page <= FLayout.PageAt(view.bottom()); ++page) {
        painter.save();
        PaintPage(painter, page, visible);
        painter.setTransform(PageToViewport(page));
        PaintMarks(painter, page);
        painter.restore();
    }
}

void TPdfPageView::PaintPage(QPainter& painter, int page, const std::vector<TPdfTile>& visible) {
    const QRect place = FLayout.PageRect(page).translated(-Origin()).toRect();
    painter.fillRect(place.adjusted(-1, -1, 1, 2), QColor(0, 0, 0, 50));
    painter.fillRect(place, Qt::white);
    painter.setClipRect(place);

    // Until the right tiles are there, those of another zoom stand in for them.
    std::vector<TRenderedTile> tiles = FRenderer.TilesOf(page, FQuarterTurns);
    const auto exact = std::ranges::stable_partition(
        tiles, [&](const TRenderedTile& kept) { return std::ranges::count(visible, kept.Tile) == 0; });
    const bool complete = std::ssize(exact) == std::ranges::count(visible, page, &TPdfTile::Page);
    for (const auto& [tile, image] : complete ? exact : std::ranges::subrange(tiles)) {
        const double shrink = FLayout.Scale() * PointsPerInch / tile.Dpi;
        const QRectF area = tile.Area;
        painter.drawImage(QRectF(place.topLeft() + area.topLeft() * shrink, area.size() * shrink), image);
    }
}
