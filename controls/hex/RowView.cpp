#include "controls/hex/RowView.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QtEvents>

namespace {

constexpr int Margin = 6;
constexpr uint64_t MostScrollSteps = 1 << 28;
constexpr int DragScrollMilliseconds = 40;

/// The view is black on white in both skins.
struct TInk {
    QRgb Text;
    QRgb Paper;

    bool operator==(const TInk&) const = default;
};

constexpr TInk PlainInk{0x000000, 0xFFFFFF};
constexpr TInk SelectedInk{0xFFFFFF, 0x2A76D2};
constexpr TInk HighlightInk{0x000000, 0xFFE58A};
constexpr TInk AddressInk{0x6A737D, 0xF3F5F7};
constexpr QRgb RuleColor = 0xD0D5DB;

TInk InkOf(uint64_t offset, TByteRange selection, const std::vector<TByteRange>& highlights) {
    if (selection.Contains(offset))
        return SelectedInk;
    const auto next = std::ranges::upper_bound(highlights, offset, {}, &TByteRange::End);
    return next != highlights.end() && next->Contains(offset) ? HighlightInk : PlainInk;
}

// Only such text is sure to come from the fixed-width font, so only it may be drawn in one go with its neighbours.
bool IsAscii(const TRowCell& cell) {
    return std::ranges::all_of(cell.Text, [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

TRowView::TRowView(QWidget* parent) : QAbstractScrollArea(parent) {
    QFont fixed(QStringLiteral("Courier New"), 9);
    fixed.setStyleHint(QFont::Monospace);
    fixed.setKerning(false);
    viewport()->setFont(fixed);
    viewport()->setCursor(Qt::IBeamCursor);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &TRowView::FollowScrollBar);
}

void TRowView::SetContent(TFileText* file, std::unique_ptr<TRowLayout> layout) {
    FFile = file;
    FLayout = std::move(layout);
    Relayout();
}

double TRowView::ColumnWidth() const {
    return QFontMetricsF(viewport()->font()).horizontalAdvance(u'0');
}

int TRowView::RowHeight() const {
    return viewport()->fontMetrics().height() + 1;
}

int TRowView::RowsPerPage() const {
    return std::max(1, viewport()->height() / RowHeight());
}

void TRowView::Relayout() {
    if (!FLayout)
        return;
    FLayout->SetColumns(int((viewport()->width() - 2 * Margin) / ColumnWidth()));
    const uint64_t lastByte = std::max<uint64_t>(FFile->Size(), 1) - 1;
    FLastTop = RowsAway(FLayout->RowStart(lastByte), 1 - RowsPerPage());
    FBytesPerStep = FLastTop / MostScrollSteps + 1;
    ScrollTo(FLayout->RowStart(std::min(FTop, lastByte)));
}

uint64_t TRowView::RowsAway(uint64_t start, int rows) const {
    for (; rows > 0 && FLayout->RowEnd(start) < FFile->Size(); --rows)
        start = FLayout->RowEnd(start);
    for (; rows < 0 && start > 0; ++rows)
        start = FLayout->RowStart(start - 1);
    return start;
}

void TRowView::ScrollTo(uint64_t top) {
    FTop = std::min(top, FLastTop);
    UpdateScrollBar();
    viewport()->update();
}

void TRowView::ScrollRows(int rows) {
    if (FLayout)
        ScrollTo(RowsAway(FTop, rows));
}

void TRowView::ScrollIntoView(uint64_t offset) {
    if (FLayout && (offset < FTop || offset >= FLayout->RowEnd(RowsAway(FTop, RowsPerPage() - 1))))
        ScrollTo(RowsAway(FLayout->RowStart(offset), -RowsPerPage() / 3));
}

void TRowView::UpdateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    if (bar->isSliderDown())
        return;
    const int pageSteps = int(std::max<uint64_t>(1, (FFile->Size() - FLastTop) / FBytesPerStep));
    bar->setRange(int(FLayout->RowStart(0) / FBytesPerStep), int(FLastTop / FBytesPerStep));
    bar->setPageStep(pageSteps);
    bar->setSingleStep(std::max(1, pageSteps / RowsPerPage()));
    bar->setValue(int(FTop / FBytesPerStep));
}

void TRowView::FollowScrollBar(int action) {
    const QScrollBar* bar = verticalScrollBar();
    const int page = std::max(1, RowsPerPage() - 1);
    if (action == QScrollBar::SliderSingleStepAdd || action == QScrollBar::SliderSingleStepSub)
        ScrollRows(action == QScrollBar::SliderSingleStepAdd ? 1 : -1);
    else if (action == QScrollBar::SliderPageStepAdd || action == QScrollBar::SliderPageStepSub)
        ScrollRows(action == QScrollBar::SliderPageStepAdd ? page : -page);
    else if (FLayout && bar->sliderPosition() == bar->maximum())
        ScrollTo(FLastTop);
    else if (FLayout)
        ScrollTo(FLayout->RowStart(bar->sliderPosition() * FBytesPerStep));
}

TByteRange TRowView::Selection() const {
    return {std::min(FAnchor, FCaret), std::max(FAnchor, FCaret)};
}

void TRowView::Select(TByteRange range) {
    FAnchor = range.Start;
    FCaret = range.End;
    viewport()->update();
}

std::vector<TRow> TRowView::VisibleRows() const {
    std::vector<TRow> rows;
    for (uint64_t start = FTop; FLayout && start < FFile->Size() && std::ssize(rows) <= RowsPerPage();) {
        rows.push_back(FLayout->ReadRow(start));
        start = rows.back().Bytes.End;
    }
    return rows;
}

void TRowView::paintEvent(QPaintEvent*) {
    if (FFile && FFile->Refresh())
        Relayout();
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(PlainInk.Paper));
    const std::vector<TRow> rows = VisibleRows();
    if (rows.empty())
        return;
    const std::vector<int> rules = FLayout->Rules();
    for (const int column : rules) {
        const int x = Margin + int(column * ColumnWidth());
        if (column == rules.front())
            painter.fillRect(0, 0, x, height(), QColor(AddressInk.Paper));
        painter.fillRect(x, 0, 1, height(), QColor(RuleColor));
    }
    const std::vector<TByteRange> highlights = Highlights({FTop, rows.back().Bytes.End});
    for (size_t index = 0; index < rows.size(); ++index)
        PaintRow(painter, rows[index], int(index) * RowHeight(), highlights);
}

void TRowView::PaintRow(QPainter& painter, const TRow& row, int y, const std::vector<TByteRange>& highlights) const {
    const double columnWidth = ColumnWidth();
    const double baseline = y + painter.fontMetrics().ascent() + 1;
    const auto inkOf = [&](const TRowCell& cell) { return InkOf(cell.Bytes.Start, Selection(), highlights); };
    painter.setPen(QColor(AddressInk.Text));
    painter.drawText(QPointF(Margin, baseline), row.Address);
    for (auto cell = row.Cells.begin(); cell != row.Cells.end();) {
        TRowCell run = *cell++;
        const TInk ink = inkOf(run);
        for (const bool joins = IsAscii(run); joins && cell != row.Cells.end() && IsAscii(*cell) &&
                                              cell->Column == run.Column + run.Width && inkOf(*cell) == ink;
             ++cell) {
            run.Text += cell->Text;
            run.Width += cell->Width;
        }
        const double x = Margin + run.Column * columnWidth;
        if (ink != PlainInk)
            painter.fillRect(QRectF(x, y, run.Width * columnWidth, RowHeight()), QColor(ink.Paper));
        painter.setPen(QColor(ink.Text));
        painter.drawText(QPointF(x, baseline), run.Text);
    }
}

void TRowView::resizeEvent(QResizeEvent*) {
    Relayout();
}

void TRowView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)
        verticalScrollBar()->triggerAction(event->key() == Qt::Key_Home ? QScrollBar::SliderToMinimum
                                                                        : QScrollBar::SliderToMaximum);
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void TRowView::wheelEvent(QWheelEvent* event) {
    FWheelRest += event->angleDelta().y() * QApplication::wheelScrollLines();
    ScrollRows(-FWheelRest / QWheelEvent::DefaultDeltasPerStep);
    FWheelRest %= QWheelEvent::DefaultDeltasPerStep;
}

double TRowView::ColumnAt(QPoint point) const {
    return (point.x() - Margin) / ColumnWidth();
}

TRow TRowView::RowAt(QPoint point) const {
    if (!FLayout)
        return {};
    uint64_t start = FTop;
    for (int rows = std::min(point.y() / RowHeight(), RowsPerPage()); rows > 0; --rows)
        start = FLayout->RowEnd(start);
    return FLayout->ReadRow(start);
}

uint64_t TRowView::OffsetAt(QPoint point) const {
    const TRow row = RowAt(point);
    uint64_t nearest = row.Bytes.Start;
    double distance = std::numeric_limits<double>::max();
    for (const TRowCell& cell : row.Cells) {
        for (const auto& [column, offset] :
             {std::pair(cell.Column, cell.Bytes.Start), std::pair(cell.Column + cell.Width, cell.Bytes.End)}) {
            if (const double away = std::abs(column - ColumnAt(point)); away < distance)
                std::tie(distance, nearest) = std::pair(away, offset);
        }
    }
    return nearest;
}

TByteRange TRowView::WordAt(QPoint point) const {
    const std::vector<TRowCell> cells = RowAt(point).Cells;
    const auto isLetter = [](const TRowCell& cell) {
        return cell.Text.size() == 1 && (cell.Text[0].isLetterOrNumber() || cell.Text[0] == u'_');
    };
    const auto endsRightOfPoint = [&](const TRowCell& cell) { return cell.Column + cell.Width > ColumnAt(point); };
    const auto hit = std::ranges::find_if(cells, endsRightOfPoint);
    if (hit == cells.end())
        return Selection();
    if (!isLetter(*hit))
        return hit->Bytes;
    const auto first = std::find_if_not(std::reverse_iterator(hit), cells.rend(), isLetter).base();
    const auto end = std::find_if_not(hit, cells.end(), isLetter);
    return {first->Bytes.Start, std::prev(end)->Bytes.End};
}

void TRowView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const uint64_t offset = OffsetAt(event->pos());
    Select({event->modifiers() & Qt::ShiftModifier ? FAnchor : offset, offset});
    FDragPoint = event->pos();
    FDragTimer.start(DragScrollMilliseconds, this);
}

void TRowView::mouseMoveEvent(QMouseEvent* event) {
    FDragPoint = event->pos();
    if (FDragTimer.isActive())
        ExtendSelection();
}

void TRowView::mouseReleaseEvent(QMouseEvent*) {
    FDragTimer.stop();
}

void TRowView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Select(WordAt(event->pos()));
}

void TRowView::ExtendSelection() {
    Select({FAnchor, OffsetAt(FDragPoint)});
}

// Dragging beyond the top or the bottom scrolls, the faster the farther.
void TRowView::timerEvent(QTimerEvent* event) {
    const int beyond = FDragPoint.y() - std::clamp(FDragPoint.y(), 0, viewport()->height());
    if (event->timerId() != FDragTimer.timerId() || beyond == 0)
        return;
    ScrollRows(beyond / RowHeight() + (beyond > 0 ? 1 : -1));
    ExtendSelection();
}
