#pragma once

#include "controls/pdf/PdfPageView.h"
#include "controls/pdf/PdfText.h"

#include <QTimer>

enum class TViewerTool { TextSelection, Hand, GraphicSelection };

/// The pages of a document, with the mouse tools, the selection and the search.
class TVSPDFViewer : public TPdfPageView {
    Q_OBJECT

public:
    explicit TVSPDFViewer(std::unique_ptr<IPdfDocument> document, QWidget* parent = nullptr);

    TViewerTool ViewerTool() const { return FTool; }
    void SetViewerTool(TViewerTool tool);

    void SelectAllText();
    QString SelectedText();

    /// Something is selected, and the document allows copying.
    bool CanCopySelection() const;
    void CopySelectionToClipboard();

    /// Looks on from the selection or the current page, once around the document, and selects what it finds.
    /// The window stays alive meanwhile; SearchFinished tells the end.
    void FindText(const QString& term, bool bottomUp);

signals:
    void SearchFinished(bool found);

protected:
    void PaintMarks(QPainter& painter, int page) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct TSearch {
        QString Term;
        bool BottomUp = false;
        TPdfPosition From;
        int PagesLeft = 0;
    };

    QPointF PointOn(int page, QPointF viewportPoint) const;
    TPdfPosition PositionAt(QPointF viewportPoint);
    void Select(const TPdfRange& text, const QRectF& graphic = {});
    void ExtendSelection();
    void ScrollTowardPointer();
    void ContinueSearch();
    void FinishSearch(const std::optional<TPdfRange>& hit);
    void ShowToolCursor();

    TPdfText FText;
    TViewerTool FTool = TViewerTool::TextSelection;
    TPdfRange FSelectedText;
    QRectF FSelectedGraphic;

    /// Where the drag began: its page and place in the text, and its point on that page.
    TPdfPosition FAnchor;
    QPointF FAnchorPoint;
    QPointF FPointer;
    bool FIsDragging = false;
    QTimer FScrollTimer;

    TSearch FSearch;
    QTimer FSearchTimer;
};
