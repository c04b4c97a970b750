#include "controls/pdf/PdfViewer.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int ScrollMilliseconds = 30;
constexpr int SearchSliceMilliseconds = 30;
constexpr double LeastCopyDpi = 144;
constexpr qsizetype PageEnd = std::numeric_limits<qsizetype>::max();
constexpr QRgb SelectionColor = 0x603B8EEA;

} // namespace

TVSPDFViewer::TVSPDFViewer(std::unique_ptr<IPdfDocument> document, QWidget* parent)
    : TPdfPageView(std::move(document), parent), FText(Document()) {
    connect(&FScrollTimer, &QTimer::timeout, this, &TVSPDFViewer::ScrollTowardPointer);
    connect(&FSearchTimer, &QTimer::timeout, this, &TVSPDFViewer::ContinueSearch);
    viewport()->setMouseTracking(true);
    ShowToolCursor();
}

void TVSPDFViewer::SetViewerTool(TViewerTool tool) {
    FTool = tool;
    ShowToolCursor();
}

void TVSPDFViewer::ShowToolCursor() {
    if (FSearchTimer.isActive())
        viewport()->setCursor(Qt::BusyCursor);
    else if (FTool == TViewerTool::Hand)
        viewport()->setCursor(FIsDragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    else
        viewport()->setCursor(FTool == TViewerTool::TextSelection ? Qt::IBeamCursor : Qt::CrossCursor);
}

void TVSPDFViewer::Select(const TPdfRange& text, const QRectF& graphic) {
    FSelectedText = text;
    FSelectedGraphic = graphic;
    viewport()->update();
}

void TVSPDFViewer::SelectAllText() {
    Select(FText.Everything());
}

QString TVSPDFViewer::SelectedText() {
    return FText.TextOf(FSelectedText);
}

bool TVSPDFViewer::CanCopySelection() const {
    return Document().CanCopy() && (!FSelectedText.IsEmpty() || !FSelectedGraphic.isEmpty());
}

void TVSPDFViewer::CopySelectionToClipboard() {
    if (!CanCopySelection())
        return;
    if (FSelectedGraphic.isEmpty())
        return QGuiApplication::clipboard()->setText(SelectedText());
    const double dpi = std::max(LeastCopyDpi, logicalDpiX() * devicePixelRatioF() * Zoom() / 100);
    QGuiApplication::clipboard()->setImage(
        RenderPdfPage(Document(), FAnchor.Page, dpi, QuarterTurns(), FSelectedGraphic));
}

void TVSPDFViewer::PaintMarks(QPainter& painter, int page) {
    const QColor color = QColor::fromRgba(SelectionColor);
    for (const QRectF& line : FText.LinesOf(FSelectedText, page))
        painter.fillRect(line, color);
    if (page == FAnchor.Page && !FSelectedGraphic.isEmpty()) {
        painter.setPen(QPen(QColor(color.rgb()), 0));
        painter.setBrush(color);
        painter.drawRect(FSelectedGraphic);
    }
}

QPointF TVSPDFViewer::PointOn(int page, QPointF viewportPoint) const {
    return PageToViewport(page).inverted().map(viewportPoint);
}

TPdfPosition TVSPDFViewer::PositionAt(QPointF viewportPoint) {
    const int page = PageAt(viewportPoint);
    return FText.PositionAt(page, PointOn(page, viewportPoint));
}

void TVSPDFViewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    FPointer = event->position();
    FIsDragging = true;
    ShowToolCursor();
    if (FTool == TViewerTool::Hand)
        return;
    FAnchor = FTool == TViewerTool::TextSelection ? PositionAt(FPointer) : TPdfPosition{PageAt(FPointer)};
    FAnchorPoint = PointOn(FAnchor.Page, FPointer);
    Select({});
    FScrollTimer.start(ScrollMilliseconds);
}

void TVSPDFViewer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && FTool == TViewerTool::TextSelection)
        Select(FText.WordAt(PositionAt(event->position())));
    else
        mousePressEvent(event);
}

void TVSPDFViewer::mouseMoveEvent(QMouseEvent* event) {
    const QPointF before = std::exchange(FPointer, event->position());
    if (!FIsDragging)
        return;
    if (FTool == TViewerTool::Hand)
        ScrollBy(before - FPointer);
    else
        ExtendSelection();
}

void TVSPDFViewer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    FIsDragging = false;
    FScrollTimer.stop();
    ShowToolCursor();
}

void TVSPDFViewer::ExtendSelection() {
    if (FTool == TViewerTool::TextSelection) {
        const TPdfPosition position = PositionAt(FPointer);
        Select({std::min(FAnchor, position), std::max(FAnchor, position)});
    } else {
        const QRectF dragged = QRectF(FAnchorPoint, PointOn(FAnchor.Page, FPointer)).normalized();
        Select({}, dragged & QRectF({}, Document().PageSize(FAnchor.Page)));
    }
}

void TVSPDFViewer::ScrollTowardPointer() {
    const QPointF inside(std::clamp<double>(FPointer.x(), 0, viewport()->width()),
                         std::clamp<double>(FPointer.y(), 0, viewport()->height()));
    if (inside == FPointer)
        return;
    ScrollBy(FPointer - inside);
    ExtendSelection();
}

void TVSPDFViewer::FindText(const QString& term, bool bottomUp) {
    if (term.isEmpty())
        return FinishSearch(std::nullopt);
    TPdfPosition from{CurrentPage(), bottomUp ? PageEnd : 0};
    if (!FSelectedText.IsEmpty() && FSelectedText.Start.Page == CurrentPage())
        from.Offset = FSelectedText.Start.Offset + (bottomUp ? 0 : 1);
    // The first page is looked at twice: its remainder at the start, and the whole of it at the end.
    FSearch = {term, bottomUp, from, PageCount() + 1};
    FSearchTimer.start();
    ContinueSearch();
}

void TVSPDFViewer::ContinueSearch() {
    for (const QDeadlineTimer slice(SearchSliceMilliseconds); !slice.hasExpired();) {
        const std::optional<TPdfRange> hit = FText.Find(FSearch.Term, FSearch.From, FSearch.BottomUp);
        if (hit || --FSearch.PagesLeft == 0)
            return FinishSearch(hit);
        const int next = (FSearch.From.Page + (FSearch.BottomUp ? PageCount() - 1 : 1)) % PageCount();
        FSearch.From = {next, FSearch.BottomUp ? PageEnd : 0};
    }
    ShowToolCursor();
}

void TVSPDFViewer::FinishSearch(const std::optional<TPdfRange>& hit) {
    FSearchTimer.stop();
    ShowToolCursor();
    if (hit) {
        Select(*hit);
        const std::vector<QRectF> lines = FText.LinesOf(*hit, hit->Start.Page);
        Reveal(hit->Start.Page, lines.empty() ? QRectF() : lines.front());
    }
    emit SearchFinished(hit.has_value());
}
