#pragma once

#include "platform/pdf/PdfDocument.h"

#include <QCache>
#include <compare>

/// A place between two characters of a document.
struct TPdfPosition {
    int Page = 0;
    qsizetype Offset = 0;

    auto operator<=>(const TPdfPosition&) const = default;
};

struct TPdfRange {
    TPdfPosition Start;
    TPdfPosition End;

    bool IsEmpty() const { return Start == End; }
};

/// The text of a document, read page by page as it is needed. Points are in a page's own coordinates.
class TPdfText {
public:
    explicit TPdfText(const IPdfDocument& document);

    TPdfRange Everything();
    QString TextOf(const TPdfRange& range);

    /// The place nearest to `point`.
    TPdfPosition PositionAt(int page, QPointF point);
    TPdfRange WordAt(TPdfPosition position);

    /// One rectangle for each line of `range` on the page.
    std::vector<QRectF> LinesOf(const TPdfRange& range, int page);

    /// On the page of `from`: the first match that starts at or after it, or the last that starts before it. Letter
    /// case does not count, and a blank also matches the end of a line.
    std::optional<TPdfRange> Find(const QString& term, TPdfPosition from, bool backward);

private:
    const TPdfPageText& Page(int page);

    /// The offsets that `range` covers on the page.
    std::pair<qsizetype, qsizetype> SpanOn(const TPdfRange& range, int page);

    const IPdfDocument& FDocument;
    QCache<int, TPdfPageText> FPages;
};
