#include "richtext/document/TabLeaders.h"

#include "richtext/document/ParagraphBorders.h"
#include "richtext/document/TextFormats.h"
#include "richtext/document/UprightLetters.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>
#include <optional>

namespace {

/// The room left free beside the text on either side of a leader.
constexpr double Gap = 2;

/// What leads up to the stop that a tab reaches when it starts at x, in the units of formats.
TTabLeader LeaderAfter(const QTextBlockFormat& format, double x) {
    const auto stops = format.property(TextProperty::Tabs).value<std::vector<TTabStop>>();
    const auto stop = std::ranges::find_if(stops, [&](const TTabStop& tab) { return ToPixels(tab.Position) > x + 1; });
    if (stop == stops.end())
        return TTabLeader::None;
    // A hanging indent is a stop of its own, which numbers of lists reach.
    const double hanging =
        (format.leftMargin() - format.doubleProperty(TextProperty::IndentRoom)) / DeviceUnitsPerPixel;
    if (format.textIndent() < 0 && hanging > x + 1 && hanging < ToPixels(stop->Position))
        return TTabLeader::None;
    return stop->Leader;
}

/// Laid out for the device of the document's layout, as its text is.
void DrawLeader(QPainter& painter, TTabLeader leader, const QFont& font, QPaintDevice* device, const QColor& color,
                double left, double right, double baseline) {
    const QFontMetricsF metrics(font, device);
    if (leader == TTabLeader::Line || leader == TTabLeader::HeavyLine) {
        const double width = metrics.lineWidth() * (leader == TTabLeader::HeavyLine ? 2 : 1);
        const double y = baseline + metrics.underlinePos();
        painter.fillRect(QRectF(left, y - width / 2, right - left, width), color);
        return;
    }
    const QString sign = leader == TTabLeader::Hyphens ? "-" : leader == TTabLeader::MiddleDots ? "·" : ".";
    const double step = metrics.horizontalAdvance(sign);
    if (step <= 0)
        return;
    // On a grid, so that the leaders of lines one below the other line up.
    const double first = std::ceil((left + Gap) / step) * step;
    const int count = int((right - Gap - first) / step);
    if (count <= 0)
        return;
    QTextLayout signs(sign.repeated(count), font, device);
    signs.beginLayout();
    const QTextLine line = signs.createLine();
    signs.endLayout();
    painter.save();
    painter.setPen(color);
    signs.draw(&painter, QPointF(first, baseline - line.ascent()));
    painter.restore();
}

void DrawLeaders(const QTextDocument& document, const QTextBlock& block, QPainter& painter,
                 const QAbstractTextDocumentLayout::PaintContext& context) {
    const QTextBlockFormat format = block.blockFormat();
    const QString text = block.text();
    if (!format.hasProperty(TextProperty::Tabs) || !text.contains(u'\t') || block.textDirection() == Qt::RightToLeft)
        return;
    const QTextLayout* layout = block.layout();
    const QPointF origin =
        document.documentLayout()->blockBoundingRect(block).topLeft() - layout->boundingRect().topLeft();
    // Formats hold lengths at 96 dots an inch, and the layout scales them to its device.
    QPaintDevice* device = document.documentLayout()->paintDevice();
    const double scale = device ? device->logicalDpiX() / 96.0 : 1;
    const double lineStart =
        (format.leftMargin() - format.doubleProperty(TextProperty::IndentRoom) + format.textIndent()) /
        DeviceUnitsPerPixel;
    for (qsizetype position = text.indexOf(u'\t'); position >= 0; position = text.indexOf(u'\t', position + 1)) {
        const QTextLine line = layout->lineForTextPosition(int(position));
        if (!line.isValid())
            continue;
        const double left = line.cursorToX(int(position));
        const double right = line.cursorToX(int(position) + 1);
        const TTabLeader leader = LeaderAfter(format, (left - line.x()) / scale + lineStart);
        if (leader == TTabLeader::None || right - left <= 2 * Gap)
            continue;
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + int(position) + 1);
        const QTextCharFormat character = cursor.charFormat();
        const QBrush brush = character.foreground();
        const QColor color = brush.style() == Qt::SolidPattern ? brush.color() : context.palette.color(QPalette::Text);
        const QFont font = character.font().resolve(document.defaultFont());
        DrawLeader(painter, leader, device ? QFont(font, device) : font, device, color, origin.x() + left,
                   origin.x() + right, origin.y() + line.y() + line.ascent());
    }
}

/// Qt leaves the underline off spaces that reach past the end of their line. Where the document asks, it runs from the
/// line's text up to its end.
void DrawTrailingUnderlines(const QTextDocument& document, const QTextBlock& block, QPainter& painter,
                            const QAbstractTextDocumentLayout::PaintContext& context) {
    const QString text = block.text();
    if (!block.blockFormat().boolProperty(TextProperty::UnderlinesTrailingSpaces) ||
        block.textDirection() == Qt::RightToLeft || !text.contains(u' '))
        return;
    const QTextLayout* layout = block.layout();
    const QPointF origin =
        document.documentLayout()->blockBoundingRect(block).topLeft() - layout->boundingRect().topLeft();
    QPaintDevice* device = document.documentLayout()->paintDevice();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int end = line.textStart() + line.textLength();
        int start = end;
        while (start > line.textStart() && text[start - 1] == u' ')
            --start;
        // Qt places the end of spaces that do not fit at the line's end, and underlines those that fit itself.
        if (start == end || line.cursorToX(end) < line.x() + line.width() - 1)
            continue;
        // A line that is kept from being spread is only as long as its text: the others have the length.
        double right = line.x() + line.width();
        if (block.blockFormat().boolProperty(TextProperty::SpreadsBrokenLines))
            for (int k = 0; k < layout->lineCount(); ++k)
                right = std::max(right, layout->lineAt(k).x() + layout->lineAt(k).width());
        const double left = line.cursorToX(start);
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + end);
        const QTextCharFormat character = cursor.charFormat();
        if (character.underlineStyle() == QTextCharFormat::NoUnderline || left >= right)
            continue;
        const QBrush brush =
            character.underlineColor().isValid() ? QBrush(character.underlineColor()) : character.foreground();
        const QColor color = brush.style() == Qt::SolidPattern ? brush.color() : context.palette.color(QPalette::Text);
        // Laid out by Qt as one underlined space as wide as the room, so that the line goes on as the text's.
        QFont font = character.font().resolve(document.defaultFont());
        if (device)
            font = QFont(font, device);
        font.setUnderline(true);
        font.setLetterSpacing(QFont::AbsoluteSpacing,
                              right - left - QFontMetricsF(font, device).horizontalAdvance(u' '));
        QTextLayout space(QString(u' '), font, device);
        space.beginLayout();
        const QTextLine spaceLine = space.createLine();
        space.endLayout();
        painter.save();
        painter.setPen(color);
        space.draw(&painter, QPointF(origin.x() + left, origin.y() + line.y() + line.ascent() - spaceLine.ascent()));
        painter.restore();
    }
}

/// Qt paints no background behind a block that ends with a rule.
void FillRuledBlock(const QTextDocument& document, const QTextBlock& block, QPainter& painter) {
    const QTextBlockFormat format = block.blockFormat();
    if (!format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) ||
        format.background().style() == Qt::NoBrush || !block.isVisible())
        return;
    painter.fillRect(document.documentLayout()->blockBoundingRect(block), format.background());
}

/// Gives a line the width of its own text, which leaves it nothing to spread.
void KeepUnspread(QTextLine line) {
    // Room for the rounding of the glyphs' advances, so that the same text stays on the line.
    constexpr double Slack = 0.5;
    const double width = line.width();
    const double natural = line.naturalTextWidth();
    const int length = line.textLength();
    if (width <= natural + Slack)
        return;
    // Qt lays out a line again only where it holds the analysed text, which placing a cursor brings back; and a line
    // that still fits keeps what was spread of it, unless it is first laid out narrower.
    line.cursorToX(line.textStart());
    line.setLineWidth(0);
    line.setLineWidth(natural + Slack);
    if (line.textLength() != length)
        line.setLineWidth(width);
}

/// Qt spreads no line that ends in a line break. Forced, it spreads every line of the block: those that are not to be
/// spread are kept to the width of their text. Word spreads a line that ends in a break at the spaces between its
/// words only; nor the last. Qt measures a line with tabs otherwise when it is forced, so a paragraph with tabs is
/// left as Qt sets it. Qt lays the lines out again with the block.
void SpreadBrokenLines(const QTextBlock& block) {
    const QString text = block.text();
    if (!block.blockFormat().boolProperty(TextProperty::SpreadsBrokenLines) ||
        block.textDirection() == Qt::RightToLeft || !text.contains(LineBreak) || text.contains(u'\t'))
        return;
    QTextLayout* layout = block.layout();
    if (layout->lineCount() < 2)
        return;
    layout->setFlags(Qt::TextJustificationForced);
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        QStringView shown = QStringView(text).mid(line.textStart(), line.textLength());
        const bool isBroken = shown.endsWith(LineBreak);
        while (shown.endsWith(LineBreak) || shown.endsWith(u' '))
            shown.chop(1);
        const bool isLast = i + 1 == layout->lineCount();
        if (isLast || (isBroken && !shown.contains(u' ')))
            KeepUnspread(line);
    }
}

} // namespace

void DrawDocument(const QTextDocument& document, QPainter& painter,
                  const QAbstractTextDocumentLayout::PaintContext& context, bool keepsLettersUpright) {
    QAbstractTextDocumentLayout& layout = *document.documentLayout();
    const QRectF clip = context.clip;
    QTextBlock start =
        clip.isValid() ? document.findBlock(layout.hitTest(clip.topLeft(), Qt::FuzzyHit)) : document.begin();
    // The hit may land on the hidden text of a box over the text, or on a block beyond the clip; then the first
    // block that reaches into the clip starts.
    const auto isAbove = [&](const QTextBlock& block) {
        return !block.isVisible() || layout.blockBoundingRect(block).bottom() < clip.top();
    };
    if (clip.isValid() && start.isValid() &&
        (!start.isVisible() || layout.blockBoundingRect(start).top() > clip.bottom())) {
        start = document.begin();
        while (start.next().isValid() && isAbove(start))
            start = start.next();
    }
    // Beside a table the hit lands on the table's first block, and at a page's top on a header row that the table
    // repeats there: where that lies above the clip, the block hit in the middle of the clip's top, or a little
    // further down, starts.
    for (double down = 0; clip.isValid() && start.isValid() && start.isVisible() &&
                          layout.blockBoundingRect(start).bottom() < clip.top() && down < clip.height();
         down = std::max(2 * down, clip.height() / 32))
        start = document.findBlock(layout.hitTest(QPointF(clip.center().x(), clip.top() + down), Qt::FuzzyHit));
    // So do the blocks before it that still reach into the clip.
    for (QTextBlock before = start.previous();
         clip.isValid() && before.isValid() && (!before.isVisible() || !isAbove(before)); before = before.previous())
        if (before.isVisible())
            start = before;
    if (!start.isValid())
        start = document.begin();
    else if (start.previous().isValid())
        start = start.previous();
    const auto forEachShown = [&](const auto& draw) {
        // The cells of a row lie beside each other: below the clip, the rest of the row may still be in it.
        std::optional<std::pair<const QTextTable*, int>> lastRow;
        for (QTextBlock block = start; block.isValid(); block = block.next()) {
            const QRectF bounds = layout.blockBoundingRect(block);
            if (clip.isValid() && bounds.top() > clip.bottom()) {
                const QTextCursor cursor(block);
                // The row of the outermost table: the cells of a row may hold tables of their own.
                const QTextTable* table = cursor.currentTable();
                while (table && qobject_cast<const QTextTable*>(table->parentFrame()))
                    table = qobject_cast<const QTextTable*>(table->parentFrame());
                const std::pair row(table, table ? table->cellAt(cursor).row() : -1);
                if (!table || (lastRow && *lastRow != row))
                    break;
                lastRow = row;
                continue;
            }
            if (!clip.isValid() || bounds.intersects(clip))
                draw(block);
        }
    };
    forEachShown([&](const QTextBlock& block) {
        SpreadBrokenLines(block);
        FillRuledBlock(document, block, painter);
        FillBorderBox(document, block, painter);
    });
    // Qt fills a shaded block's whole rectangle, also across the margins where its lines go on on the next page.
    QPainterPath gaps;
    forEachShown([&](const QTextBlock& block) { gaps.addPath(PageGapsOf(document, block)); });
    painter.save();
    if (!gaps.isEmpty()) {
        QPainterPath kept;
        kept.addRect(clip.isValid() ? clip : QRectF(QPointF(0, 0), document.size()));
        painter.setClipPath(kept.subtracted(gaps), Qt::IntersectClip);
    }
    const bool runsDown = keepsLettersUpright && RunsDown(painter.worldTransform());
    if (runsDown) {
        QAbstractTextDocumentLayout::PaintContext drawn = context;
        forEachShown([&](const QTextBlock& block) { HideUprightLetters(block, drawn.selections); });
        layout.draw(&painter, drawn);
    } else {
        layout.draw(&painter, context);
    }
    painter.restore();
    forEachShown([&](const QTextBlock& block) {
        if (runsDown)
            DrawUprightLetters(block, painter, layout.blockBoundingRect(block).topLeft());
        DrawLeaders(document, block, painter, context);
        DrawTrailingUnderlines(document, block, painter, context);
        DrawBorders(document, block, painter);
    });
}
