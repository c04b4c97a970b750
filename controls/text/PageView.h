#pragma once

#include "richtext/document/RichDocument.h"

#include <QAbstractScrollArea>

enum class TViewMode {
    Page,  ///< Sheets of paper, as they print.
    Normal ///< One endless page, as wide as the view.
};

/// Shows a document at a zoom, and maps between the viewport and the document's layout units.
class TPageView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int MinZoom = 10;
    static constexpr int MaxZoom = 1000;
    static constexpr int ZoomStep = 10;

    explicit TPageView(QWidget* parent = nullptr);
    ~TPageView() override;

    TRichDocument& Document() const { return *FDocument; }

    /// Shows a document that has been filled before, which is much faster than filling one that is on show.
    virtual void SetDocument(std::unique_ptr<TRichDocument> document);

    TViewMode ViewMode() const { return FViewMode; }
    void SetViewMode(TViewMode mode);

    /// In per cent.
    int ZoomFactor() const { return FZoom; }
    void SetZoomFactor(int zoom);

    /// The text at the top of the view stays there while `change` moves everything.
    void KeepingPlace(const std::function<void()>& change);

    /// Zooms out, if need be, until the text of a page fits into a view of that width, and scrolls to it.
    void FitTextInto(int width);

    /// The pages laid out so far.
    int KnownPageCount() const;

    /// Counted from 0.
    int PageAt(double documentY) const;

    /// Viewport pixels per layout unit.
    double Scale() const;

    QPointF ToViewport(QPointF documentPoint) const;
    QPointF ToDocument(QPointF viewportPoint) const;

signals:
    /// The zoom, the scroll position or the extent of the document has changed.
    void ViewChanged();
    void ViewModeChanged();

protected:
    /// What to paint beside the text: the selection.
    virtual QAbstractTextDocumentLayout::PaintContext PaintContext() const { return TRichDocument::PaperContext(); }

    /// Scrolls until a rectangle of the document is in view.
    void Reveal(const QRectF& documentRect);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int, int) override;

    /// Lays the document out for the view, as far as it is changed.
    void LayOut();

private:
    bool IsPaged() const { return FViewMode == TViewMode::Page; }
    void UpdateScrollBars();
    double PagePitch() const;
    /// How far down the pages a page starts, in viewport pixels.
    double PageTop(int page) const;

    /// Where the corner of a page is in the viewport.
    QPointF PageOrigin(int page) const;
    int PageAtViewport(double y) const;

    std::unique_ptr<TRichDocument> FDocument;
    QSizeF FExtent;
    TViewMode FViewMode = TViewMode::Page;
    int FZoom = 100;
};
