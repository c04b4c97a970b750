#include "services/WrappingRow.h"

void TWrappingRow::AllowBreak() {
    FBreaks.push_back(count());
}

TWrappingRow::TLine TWrappingRow::Measure(int first, int end) const {
    TLine line{first, end};
    int gap = 0;
    for (int index = first; index < end; ++index) {
        const QLayoutItem& item = *itemAt(index);
        line.Size.rwidth() += item.minimumSize().width() + (item.isEmpty() ? 0 : std::exchange(gap, spacing()));
        line.Size.setHeight(std::max(line.Size.height(), item.sizeHint().height()));
    }
    return line;
}

std::vector<TWrappingRow::TLine> TWrappingRow::Lines(int width) const {
    const int room = QSize(width, 0).shrunkBy(contentsMargins()).width();
    std::vector<TLine> lines(1);
    for (size_t group = 0; group <= FBreaks.size(); ++group) {
        const int end = group < FBreaks.size() ? FBreaks[group] : count();
        const TLine longer = Measure(lines.back().First, end);
        if (longer.Size.width() <= room || group == 0)
            lines.back() = longer;
        else
            lines.push_back(Measure(lines.back().End, end));
    }
    return lines;
}

int TWrappingRow::heightForWidth(int width) const {
    int height = contentsMargins().top() + contentsMargins().bottom() - spacing();
    for (const TLine& line : Lines(width))
        height += line.Size.height() + spacing();
    return height;
}

QSize TWrappingRow::minimumSize() const {
    QSize size(0, 0);
    for (const TLine& line : Lines(0))
        size = size.expandedTo(line.Size);
    return FBreaks.empty() ? QHBoxLayout::minimumSize() : size.grownBy(contentsMargins());
}

void TWrappingRow::setGeometry(const QRect& bounds) {
    const std::vector<TLine> lines = Lines(bounds.width());
    if (lines.size() == 1)
        return QHBoxLayout::setGeometry(bounds);
    QLayout::setGeometry(bounds);
    QRect place = contentsRect();
    for (const TLine& line : lines) {
        place.setHeight(line.Size.height());
        Place(line, place);
        place.translate(0, place.height() + spacing());
    }
}

// What the line has to spare brings its items to their usual width, and the rest goes to those that stretch.
void TWrappingRow::Place(const TLine& line, const QRect& bounds) {
    std::vector<int> widths;
    for (int index = line.First; index < line.End; ++index)
        widths.push_back(itemAt(index)->minimumSize().width());
    int spare = std::max(bounds.width() - line.Size.width(), 0);
    for (const bool stretching : {false, true}) {
        for (int index = line.First; int& width : widths) {
            const QLayoutItem& item = *itemAt(index);
            const bool stretches = stretch(index++) > 0 || item.expandingDirections() & Qt::Horizontal;
            const QSize wanted = stretching && stretches ? item.maximumSize() : item.sizeHint();
            const int gain = std::clamp(wanted.width() - width, 0, spare);
            width += gain;
            spare -= gain;
        }
    }
    for (int index = line.First, left = bounds.left(), gap = 0; const int width : widths) {
        QLayoutItem& item = *itemAt(index++);
        left += item.isEmpty() ? 0 : std::exchange(gap, spacing());
        item.setGeometry({left, bounds.top(), width, bounds.height()});
        left += width;
    }
}
