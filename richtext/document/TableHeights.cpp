#include "richtext/document/PagedLayout.h"
#include "richtext/document/RichDocument.h"
#include "richtext/document/TextFormats.h"

#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

/// Where the text of a cell and its paddings begin and end, in layout units, as their heights unrounded give them; none
/// where the cell's text is not laid out from its top.
std::optional<std::pair<double, double>> CellExtent(const QAbstractTextDocumentLayout& layout,
                                                    const QTextTableCell& cell) {
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    const auto alignment = format.verticalAlignment();
    if ((alignment != QTextCharFormat::AlignNormal && alignment != QTextCharFormat::AlignTop) ||
        format.hasProperty(TextProperty::TextFlow))
        return std::nullopt;
    const QTextBlock first = cell.firstCursorPosition().block();
    const QTextBlock last = cell.lastCursorPosition().block();
    const QTextLayout* lines = last.layout();
    if (!lines || lines->lineCount() == 0)
        return std::nullopt;
    double height = 0;
    const QTextBlockFormat blockFormat = last.blockFormat();
    if (blockFormat.lineHeightType() == QTextBlockFormat::FixedHeight)
        height = lines->lineCount() * blockFormat.lineHeight() * LayoutUnitsPerPixel;
    else
        for (int i = 0; i < lines->lineCount(); ++i)
            height += lines->lineAt(i).height();
    // A line's height is its font's; its spacing is a proportion of that.
    if (blockFormat.lineHeightType() == QTextBlockFormat::ProportionalHeight)
        height = height * blockFormat.lineHeight() / 100;
    const double top = layout.blockBoundingRect(first).top() - format.topPadding() * LayoutUnitsPerPixel;
    const double bottom = layout.blockBoundingRect(last).top() + height + format.bottomPadding() * LayoutUnitsPerPixel;
    return std::pair(top, bottom);
}

} // namespace

void TRichDocument::KeepTableHeights() {
    const QList<QTextFrame*> frames = rootFrame()->childFrames();
    // A long table is laid out in pieces, each drawn up to the one before: the last gives back what all of them add.
    double carried = 0;
    std::vector<std::pair<QTextTable*, double>> changes;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        auto* table = qobject_cast<QTextTable*>(frames[i]);
        // The table that holds a section's columns is laid out as the columns' text needs.
        if (!table || table->format().position() != QTextFrameFormat::InFlow || !table->childFrames().isEmpty() ||
            table->format().boolProperty(TextProperty::IsColumnSet)) {
            carried = 0;
            continue;
        }
        const QAbstractTextDocumentLayout& layout = *documentLayout();
        // How much higher Qt's rows are than their text, paddings and borders, in layout units.
        double excess = std::exchange(carried, 0);
        std::optional<double> end;
        double border = 0;
        // Qt rounds borders of part of a device unit as the rows around them fall, which their heights do not show.
        bool hasPartUnits = false;
        const auto isPartUnits = [](double width) {
            const double units = width * LayoutUnitsPerPixel;
            return std::abs(units - std::round(units)) > 0.01;
        };
        for (int row = 0; row < table->rows() && !hasPartUnits; ++row) {
            double top = std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::lowest();
            double borderAbove = 0, borderBelow = 0;
            bool isWhole = true;
            for (int column = 0; column < table->columns() && isWhole;) {
                const QTextTableCell cell = table->cellAt(row, column);
                column = cell.column() + std::max(cell.columnSpan(), 1);
                const auto extent = cell.row() == row && cell.rowSpan() == 1 ? CellExtent(layout, cell) : std::nullopt;
                isWhole = extent.has_value();
                if (!extent)
                    break;
                top = std::min(top, extent->first);
                bottom = std::max(bottom, extent->second);
                const QTextTableCellFormat format = cell.format().toTableCellFormat();
                borderAbove = std::max(borderAbove, format.topBorder());
                borderBelow = std::max(borderBelow, format.bottomBorder());
                hasPartUnits |= isPartUnits(format.topBorder()) || isPartUnits(format.bottomBorder());
            }
            if (isWhole && end) {
                // Between two rows lies the wider of their borders; a row that begins a page has more above it.
                const double gap = top - *end - std::max(border, borderAbove) * LayoutUnitsPerPixel;
                if (std::abs(gap) < 1)
                    excess += gap;
            }
            end = isWhole ? std::optional(bottom) : std::nullopt;
            border = borderBelow;
        }
        const bool goesOn = i + 1 < frames.size() && frames[i + 1]->format().boolProperty(TextProperty::JoinsPrevious);
        if (hasPartUnits) {
            // The pieces of the same table have the same borders.
            carried = 0;
            continue;
        }
        if (goesOn) {
            carried = excess;
            continue;
        }
        QTextTableFormat format = table->format();
        // Measured once, on the layout before the page walk moves rows on.
        if (format.hasProperty(TextProperty::RowRounding))
            continue;
        // The last row ends where the text after the table begins, less its bottom margin; Qt sets a border below
        // it partly outside the table.
        if (end && border == 0) {
            const QTextBlock after = findBlock(table->lastPosition() + 1);
            const double gap =
                layout.blockBoundingRect(after).top() - *end - format.bottomMargin() * LayoutUnitsPerPixel;
            if (after.isValid() && std::abs(gap) < 1)
                excess += gap;
        }
        if (const double units = std::round(excess); units != 0)
            changes.emplace_back(table, units / LayoutUnitsPerPixel);
    }
    // The layout changes after the tables only, so all are measured before it is laid out again. It must be through
    // first: a change while it is still under way leaves the rest of the text unlaid.
    if (!changes.empty())
        documentLayout()->pageCount();
    for (const auto& [table, rounding] : changes) {
        QTextTableFormat format = table->format();
        format.setBottomMargin(format.bottomMargin() - rounding);
        format.setProperty(TextProperty::RowRounding, rounding);
        table->setFormat(format);
    }
}

void TRichDocument::DropSpaceAboveMovedTables() {
    const QAbstractTextDocumentLayout& layout = *documentLayout();
    const double paper = PaperSize().height();
    std::vector<QTextTable*> moved;
    for (QTextFrame* frame : rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table || paper <= 0 || !table->format().hasProperty(TextProperty::SpaceAboveTable) ||
            table->format().hasProperty(TextProperty::DroppedSpaceAbove) ||
            table->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            continue;
        const QTextBlock before = findBlock(table->firstPosition() - 1);
        const QTextLayout* lines = before.layout();
        if (!before.isValid() || !lines || lines->lineCount() == 0)
            continue;
        const double lastLine = layout.blockBoundingRect(before).top() + lines->lineAt(lines->lineCount() - 1).y();
        const double firstRow = layout.blockBoundingRect(table->cellAt(0, 0).firstCursorPosition().block()).top();
        if (int(firstRow / paper) > int(lastLine / paper))
            moved.push_back(table);
    }
    // The layout changes after the tables only: it is through before they change.
    if (!moved.empty())
        documentLayout()->pageCount();
    for (QTextTable* table : moved) {
        QTextTableFormat format = table->format();
        const double space = format.doubleProperty(TextProperty::SpaceAboveTable);
        format.setTopMargin(format.topMargin() - space);
        format.setProperty(TextProperty::DroppedSpaceAbove, space);
        format.setProperty(TextProperty::NoteBreak, true);
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        table->setFormat(format);
        FHasNoteBreaks = true;
    }
}
