#pragma once

#include "image/core/Bitmap.h"
#include "image/core/metadata/ImagingAnnot.h"

#include <QAbstractScrollArea>
#include <QPainterPath>

/// A picture with the marks that lie over it. The bitmap is never changed once it is shown, so it can be shared.
struct TViewImage {
    std::shared_ptr<TIEBitmap> Bitmap = std::make_shared<TIEBitmap>();
    TIEImagingAnnot Annotations;
    bool IsTurned = false;     ///< The user rotated or flipped it, so the file's orientation no longer holds.
    bool IsIncomplete = false; ///< Only part of it could be read; the rest is transparent.
};

/// What dragging with the left button does.
enum class TMouseTool { Move, SelectRectangle, SelectEllipse, SelectPolygon };

/// Shows a picture at any zoom, computing only what is in view, and lets the user move it and select a part.
class TDavadOvView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr double MaxZoom = 10000;

    explicit TDavadOvView(QWidget* parent = nullptr);

    const TViewImage& Image() const { return FImage; }
    QSize ImageSize() const { return {FImage.Bitmap->Width(), FImage.Bitmap->Height()}; }

    /// The selection stays if the size does.
    void SetImage(TViewImage image);

    /// In per cent.
    double Zoom() const { return FZoom; }

    /// Keeps the middle of the view, or else the point of the viewport, where it is. Ends fitting.
    void SetZoom(double zoom, std::optional<QPointF> anchor = std::nullopt);
    void ZoomIn();
    void ZoomOut();

    /// Shows the whole picture as large as it fits, from now until the zoom is set.
    void Fit();
    bool FitMode() const { return FFitMode; }

    TMouseTool Tool() const { return FTool; }
    void SetTool(TMouseTool tool);

    /// An outline in the picture's pixels; empty when nothing is selected.
    const QPainterPath& Selection() const { return FSelection; }
    bool Selected() const { return !FSelection.isEmpty(); }
    void SelectAll();
    void DeSelect();
    void CopySelection() const;

    QPointF ToViewport(QPointF imagePoint) const;

signals:
    void ZoomChanged();
    void SelectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ApplyZoom(double zoom, QPointF anchor);
    void UpdateScrollBars();
    QSize ShownSize() const;
    QPoint Origin() const;
    QPointF ToImage(QPointF viewportPoint) const;
    QPoint NearestCorner(QPointF viewportPoint) const;
    void PaintPicture(QPainter& painter, const QRect& area) const;
    void PaintOverlays(QPainter& painter) const;
    void DragSelection(QPoint to);
    void ClosePolygon();
    void SetSelection(const QPainterPath& selection);

    TViewImage FImage;
    double FZoom = 100;
    bool FFitMode = false;
    TMouseTool FTool = TMouseTool::Move;
    QPainterPath FSelection;
    std::optional<QPoint> FDragStart; ///< In the viewport when moving, else in the picture.
    QPolygon FPolygon;                ///< The corners so far, and last the pointer.
};
