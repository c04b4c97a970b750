#pragma once

#include "controls/hex/RowLayout.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>

/// Scrolls through a file's rows, paints them and lets the user select bytes. Its place is a byte offset, so it
/// never needs to know how many rows there are.
class TRowView : public QAbstractScrollArea {
public:
    explicit TRowView(QWidget* parent = nullptr);

    TByteRange Selection() const;
    void Select(TByteRange range);

    /// Where the first row on the screen starts.
    uint64_t Top() const { return FTop; }
    void ScrollIntoView(uint64_t offset);
    std::vector<TRow> VisibleRows() const;

protected:
    /// The view shows nothing until it has both.
    void SetContent(TFileText* file, std::unique_ptr<TRowLayout> layout);
    const TRowLayout* Layout() const { return FLayout.get(); }

    /// What to highlight in `range`, in ascending order.
    virtual std::vector<TByteRange> Highlights(TByteRange range) const = 0;

    /// The boundary between bytes that is nearest to a point of the viewport.
    uint64_t OffsetAt(QPoint point) const;

    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    double ColumnWidth() const;
    int RowHeight() const;
    int RowsPerPage() const;
    double ColumnAt(QPoint point) const;
    TRow RowAt(QPoint point) const;
    TByteRange WordAt(QPoint point) const;

    void Relayout();
    uint64_t RowsAway(uint64_t start, int rows) const;
    void ScrollTo(uint64_t top);
    void ScrollRows(int rows);
    void FollowScrollBar(int action);
    void UpdateScrollBar();
    void ExtendSelection();
    void PaintRow(QPainter& painter, const TRow& row, int y, const std::vector<TByteRange>& highlights) const;

    TFileText* FFile = nullptr;
    std::unique_ptr<TRowLayout> FLayout;
    uint64_t FTop = 0;
    uint64_t FLastTop = 0;
    uint64_t FBytesPerStep = 1; ///< Of the scroll bar, whose range is only an int.
    uint64_t FAnchor = 0;
    uint64_t FCaret = 0;
    QPoint FDragPoint;
    QBasicTimer FDragTimer;
    int FWheelRest = 0;
};
