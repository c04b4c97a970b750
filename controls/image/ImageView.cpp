#include "controls/image/ImageView.h"

#include "base/Rounding.h"
#include "image/core/render/QtImages.h"
#include "image/core/render/Render.h"
#include "image/io/vector/Annotations.h"
#include "image/processing/Selection.h"
#include "services/Skin.h"

#include <QApplication>
#include <QClipboard>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr double MinZoom = 0.1;
constexpr double ZoomStep = 1.25;
constexpr double ShowsPixelsFrom = 196;
constexpr double MaxShownSide = 1 << 28;
constexpr int WheelNotch = 120;
constexpr int ScrollStep = 24;
constexpr int SquareSize = 8;
constexpr int CloseDistance = 6;

QBrush Chessboard() {
    QImage tile(2 * SquareSize, 2 * SquareSize, QImage::Format_RGB32);
    tile.fill(Qt::white);
    QPainter painter(&tile);
    for (const int corner : {0, SquareSize})
        painter.fillRect(corner, corner, SquareSize, SquareSize, QColor(0xCCCCCC));
    painter.end();
    return tile;
}

void PaintOutline(QPainter& painter, const QPainterPath& outline) {
    painter.strokePath(outline, QPen(Qt::white, 0));
    painter.strokePath(outline, QPen(Qt::black, 0, Qt::DashLine));
}

} // namespace

TDavadOvView::TDavadOvView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    SetTool(TMouseTool::Move);
}

void TDavadOvView::SetImage(TViewImage image) {
    const QSize oldSize = ImageSize();
    FImage = std::move(image);
    if (ImageSize() != oldSize)
        DeSelect();
    if (FFitMode)
        Fit();
    else
        SetZoom(FZoom);
}

void TDavadOvView::SetZoom(double zoom, std::optional<QPointF> anchor) {
    FFitMode = false;
    ApplyZoom(zoom, anchor.value_or(QRectF(viewport()->rect()).center()));
}

void TDavadOvView::ZoomIn() {
    SetZoom(FZoom * ZoomStep);
}

void TDavadOvView::ZoomOut() {
    SetZoom(FZoom / ZoomStep);
}

void TDavadOvView::Fit() {
    FFitMode = true;
    const QSizeF room = maximumViewportSize();
    const QSizeF size = ImageSize().expandedTo({1, 1});
    ApplyZoom(100 * std::min(room.width() / size.width(), room.height() / size.height()), {});
}

void TDavadOvView::ApplyZoom(double zoom, QPointF anchor) {
    const QPointF held = ToImage(anchor);
    const int longerSide = std::max({ImageSize().width(), ImageSize().height(), 1});
    FZoom = std::clamp(zoom, MinZoom, std::clamp(100 * MaxShownSide / longerSide, MinZoom, MaxZoom));
    UpdateScrollBars();
    const QPointF drift = ToViewport(held) - anchor;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + Round(drift.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + Round(drift.y()));
    viewport()->update();
    emit ZoomChanged();
}

void TDavadOvView::UpdateScrollBars() {
    const QSize room = FFitMode ? ShownSize() : viewport()->size();
    const auto setExtent = [](QScrollBar& bar, int shown, int visible) {
        bar.setRange(0, std::max(shown - visible, 0));
        bar.setPageStep(visible);
        bar.setSingleStep(ScrollStep);
    };
    setExtent(*horizontalScrollBar(), ShownSize().width(), room.width());
    setExtent(*verticalScrollBar(), ShownSize().height(), room.height());
}

QSize TDavadOvView::ShownSize() const {
    return (QSizeF(ImageSize()) * FZoom / 100).toSize().expandedTo({1, 1});
}

/// Where the picture's corner is in the viewport.
QPoint TDavadOvView::Origin() const {
    const QSize spare = (viewport()->size() - ShownSize()).expandedTo({0, 0});
    return {spare.width() / 2 - horizontalScrollBar()->value(), spare.height() / 2 - verticalScrollBar()->value()};
}

QPointF TDavadOvView::ToViewport(QPointF imagePoint) const {
    return imagePoint * FZoom / 100 + Origin();
}

QPointF TDavadOvView::ToImage(QPointF viewportPoint) const {
    return (viewportPoint - Origin()) * 100 / FZoom;
}

/// The nearest place within the picture where pixels meet.
QPoint TDavadOvView::NearestCorner(QPointF viewportPoint) const {
    const QPointF point = ToImage(viewportPoint);
    return {std::clamp(Round(point.x()), 0, ImageSize().width()),
            std::clamp(Round(point.y()), 0, ImageSize().height())};
}

void TDavadOvView::SetTool(TMouseTool tool) {
    FTool = tool;
    FPolygon.clear();
    viewport()->setCursor(tool == TMouseTool::Move ? Qt::OpenHandCursor : Qt::CrossCursor);
    viewport()->update();
}

void TDavadOvView::SelectAll() {
    QPainterPath whole;
    whole.addRect(QRect(QPoint(), ImageSize()));
    SetSelection(whole);
}

void TDavadOvView::DeSelect() {
    FPolygon.clear();
    SetSelection({});
}

void TDavadOvView::SetSelection(const QPainterPath& selection) {
    FSelection = selection.boundingRect().isEmpty() ? QPainterPath() : selection;
    viewport()->update();
    emit SelectionChanged();
}

void TDavadOvView::CopySelection() const {
    QApplication::clipboard()->setImage(CopyToTBitmap(CropSel(*FImage.Bitmap, FSelection)));
}

void TDavadOvView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), IsDarkSkin() ? QColor(0x2B2B2B) : QColor(0xE9EBEE));
    if (FImage.Bitmap->IsEmpty())
        return;
    for (const QRect& area : event->region())
        PaintPicture(painter, area & QRect(Origin(), ShownSize()));
    PaintOverlays(painter);
}

void TDavadOvView::PaintPicture(QPainter& painter, const QRect& area) const {
    const TIEBitmap& bitmap = *FImage.Bitmap;
    const double ratio = devicePixelRatioF();
    const QSize size = ShownSize() * ratio;
    const QRect window =
        QTransform::fromScale(ratio, ratio).mapRect(QRectF(area.translated(-Origin()))).toAlignedRect() &
        QRect({}, size);
    if (window.isEmpty())
        return;
    if (bitmap.HasAlphaChannel()) {
        painter.setBrushOrigin(Origin());
        painter.fillRect(area, Chessboard());
    }
    const TScaling scaling{ToRectangle(QRect({}, ImageSize())), size, ToRectangle(window)};
    QImage pixels =
        CopyToTBitmap(RenderWindow(bitmap, scaling, FZoom >= ShowsPixelsFrom ? rfNone : rfFastLinear, true));
    pixels.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(window.topLeft()) / ratio + Origin(), pixels);
}

void TDavadOvView::PaintOverlays(QPainter& painter) const {
    painter.translate(Origin());
    painter.scale(FZoom / 100, FZoom / 100);
    if (!FImage.Annotations.Objects.empty()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(QRect({}, ImageSize()));
        PaintImagingAnnot(FImage.Annotations, painter);
        painter.restore();
    }
    QPainterPath outline = FSelection;
    outline.addPolygon(FPolygon);
    PaintOutline(painter, outline);
}

void TDavadOvView::resizeEvent(QResizeEvent*) {
    if (FFitMode)
        Fit();
    else
        UpdateScrollBars();
}

void TDavadOvView::scrollContentsBy(int dx, int dy) {
    if (Selected() || !FPolygon.isEmpty()) // The dashes of an outline would not join up.
        viewport()->update();
    else
        viewport()->scroll(dx, dy);
}

void TDavadOvView::wheelEvent(QWheelEvent* event) {
    if (const int turn = event->angleDelta().y())
        SetZoom(FZoom * std::pow(ZoomStep, double(turn) / WheelNotch), event->position());
    else
        QAbstractScrollArea::wheelEvent(event);
}

void TDavadOvView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !FPolygon.isEmpty())
        DeSelect();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void TDavadOvView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint corner = NearestCorner(event->position());
    if (FTool == TMouseTool::Move) {
        FDragStart = event->pos();
        viewport()->setCursor(Qt::ClosedHandCursor);
    } else if (FTool != TMouseTool::SelectPolygon) {
        FDragStart = corner;
        DeSelect();
    } else if (FPolygon.isEmpty()) {
        DeSelect();
        FPolygon << corner << corner;
    } else if ((ToViewport(FPolygon.first()) - event->position()).manhattanLength() <= CloseDistance) {
        FPolygon.removeLast();
        ClosePolygon();
    } else {
        FPolygon.last() = corner;
        FPolygon << corner;
    }
}

void TDavadOvView::mouseMoveEvent(QMouseEvent* event) {
    if (!FPolygon.isEmpty()) {
        FPolygon.last() = NearestCorner(event->position());
        viewport()->update();
    } else if (FDragStart && FTool == TMouseTool::Move) {
        const QPoint step = *std::exchange(FDragStart, event->pos()) - event->pos();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + step.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + step.y());
    } else if (FDragStart) {
        DragSelection(NearestCorner(event->position()));
    }
}

void TDavadOvView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !FDragStart)
        return;
    mouseMoveEvent(event);
    FDragStart.reset();
    SetTool(FTool);
}

void TDavadOvView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (FPolygon.isEmpty())
        return mousePressEvent(event);
    FPolygon.last() = NearestCorner(event->position());
    ClosePolygon();
}

void TDavadOvView::DragSelection(QPoint to) {
    const QRectF box = QRectF(QPointF(*FDragStart), QPointF(to)).normalized();
    QPainterPath outline;
    if (FTool == TMouseTool::SelectEllipse)
        outline.addEllipse(box);
    else
        outline.addRect(box);
    SetSelection(outline);
}

void TDavadOvView::ClosePolygon() {
    QPainterPath outline;
    outline.addPolygon(std::exchange(FPolygon, {}));
    outline.closeSubpath();
    SetSelection(outline.simplified());
}
