#pragma once

#include "controls/pdf/PdfLayout.h"
#include "controls/pdf/PdfRenderer.h"

#include <QAbstractScrollArea>

enum class TPdfZoomMode {
    Percent,
    FitPage,
    FitWidthIfWider ///< Actual size, or smaller where the page is wider than the view.
};

/// Shows the pages of a document one below the other, and scrolls, zooms and turns them. Pages count from 0.
class TPdfPageView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TPdfPageView(std::unique_ptr<IPdfDocument> document, QWidget* parent = nullptr);

    const IPdfDocument& Document() const { return *FDocument; }
    int PageCount() const { return FLayout.PageCount(); }
    int CurrentPage() const { return FCurrentPage; }
    void SetCurrentPage(int page);

    /// In percent.
    int Zoom() const;
    void SetZoom(int percent);
    void SetZoomMode(TPdfZoomMode mode);
    void StepZoom(int steps);

    int QuarterTurns() const { return FLayout.QuarterTurns(); }
    void RotateClockwise();

    /// From a page's own points to the viewport.
    QTransform PageToViewport(int page) const;

signals:
    void PageChanged(int page);

protected:
    /// Draws over a page, with the painter in the page's own points.
    virtual void PaintMarks(QPainter&, int) {}

    int PageAt(QPointF viewportPoint) const;
    void ScrollBy(QPointF distance);

    /// Scrolls `area` of a page into view.
    void Reveal(int page, const QRectF& area);

    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int, int) override;

private:
    /// The layout's point in the top left corner of the viewport.
    QPointF Origin() const;
    double ActualScale() const;
    double WantedScale() const;
    void Rearrange();
    void MeasureVisiblePages();
    void ChangeCurrentPage(int page);
    std::vector<TPdfTile> TilesIn(const QRectF& area) const;
    void PaintPage(QPainter& painter, int page, const std::vector<TPdfTile>& visible);

    std::unique_ptr<IPdfDocument> FDocument;
    TPdfLayout FLayout;
    TPdfRenderer FRenderer;
    TPdfZoomMode FZoomMode = TPdfZoomMode::FitWidthIfWider;
    int FPercent = 100;
    int FQuarterTurns = 0;
    int FCurrentPage = 0;
    int FFittedPage = 0;
    int FWheelAngle = 0;
    bool FIsPlacing = false;
    bool FHasPainted = false;
};
