#include "controls/pdf/PdfText.h"

namespace {

constexpr int PagesKept = 128;

double Distance(QPointF point, const QRectF& box) {
    // The right line matters more than the right column.
    constexpr double LineWeight = 8;
    const double across = std::max({box.left() - point.x(), point.x() - box.right(), 0.0});
    const double down = std::max({box.top() - point.y(), point.y() - box.bottom(), 0.0});
    return across + down * LineWeight;
}

} // namespace

TPdfText::TPdfText(const IPdfDocument& document) : FDocument(document), FPages(PagesKept) {}

const TPdfPageText& TPdfText::Page(int page) {
    if (!FPages.contains(page))
        FPages.insert(page, new TPdfPageText(FDocument.PageText(page)));
    return *FPages[page];
}

std::pair<qsizetype, qsizetype> TPdfText::SpanOn(const TPdfRange& range, int page) {
    return {page == range.Start.Page ? range.Start.Offset : 0,
            page == range.End.Page ? range.End.Offset : Page(page).Text.size()};
}

TPdfRange TPdfText::Everything() {
    const int last = FDocument.PageCount() - 1;
    return {{0, 0}, {last, Page(last).Text.size()}};
}

QString TPdfText::TextOf(const TPdfRange& range) {
    QString text;
    for (int page = range.Start.Page; page <= range.End.Page; ++page) {
        const auto [start, end] = SpanOn(range, page);
        text += QStringView(Page(page).Text).mid(start, end - start);
    }
    return text;
}

TPdfPosition TPdfText::PositionAt(int page, QPointF point) {
    const std::vector<QRectF>& boxes = Page(page).Boxes;
    const auto nearest = std::ranges::min_element(boxes, {}, [&](const QRectF& box) { return Distance(point, box); });
    if (nearest == boxes.end())
        return {page, 0};
    qsizetype offset = nearest - boxes.begin();
    if (point.x() > nearest->center().x()) {
        // A ligature or a surrogate pair is several units in one box, and so is the blank that follows.
        const QString& text = Page(page).Text;
        do
            ++offset;
        while (offset < text.size() && boxes[offset] == *nearest && !text[offset].isSpace());
    }
    return {page, offset};
}

TPdfRange TPdfText::WordAt(TPdfPosition position) {
    const QString& text = Page(position.Page).Text;
    TPdfRange word{position, position};
    while (word.Start.Offset > 0 && text[word.Start.Offset - 1].isLetterOrNumber())
        --word.Start.Offset;
    while (word.End.Offset < text.size() && text[word.End.Offset].isLetterOrNumber())
        ++word.End.Offset;
    return word;
}

std::vector<QRectF> TPdfText::LinesOf(const TPdfRange& range, int page) {
    if (range.IsEmpty() || page < range.Start.Page || page > range.End.Page)
        return {};
    const auto [start, end] = SpanOn(range, page);
    const TPdfPageText& text = Page(page);
    std::vector<QRectF> lines(1);
    for (qsizetype offset = start; offset < end; ++offset) {
        if (text.Text[offset] == u'\n')
            lines.emplace_back();
        else if (text.Text[offset] != u' ')
            lines.back() |= text.Boxes[offset];
    }
    std::erase_if(lines, [](const QRectF& line) { return line.isNull(); });
    return lines;
}

std::optional<TPdfRange> TPdfText::Find(const QString& term, TPdfPosition from, bool backward) {
    const QString text = QString(Page(from.Page).Text).replace(u'\n', u' ');
    const qsizetype offset = std::min(from.Offset, text.size());
    if (backward && offset == 0)
        return std::nullopt;
    const qsizetype at = backward ? text.lastIndexOf(term, offset - 1, Qt::CaseInsensitive)
                                  : text.indexOf(term, offset, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    return TPdfRange{{from.Page, at}, {from.Page, at + term.size()}};
}
