#include "richtext/document/Columns.h"

#include "base/Rounding.h"
#include "richtext/document/RichDocument.h"
#include "richtext/document/StoryInserter.h"
#include "richtext/document/TextFormats.h"
#include "richtext/model/Picture.h"

#include <QTextBlock>

#include <map>

namespace {

/// The least room at a page's foot, in twips, where a row of columns starts rather than on the next page.
constexpr double LeastRoom = 240;

/// Where each line of a paragraph ends, down from its top in twips, and where the line starts in its text.
using TLines = std::vector<std::pair<double, int>>;

/// A block's height and lines at the width of a column.
struct TMeasure {
    int Width = 0;
    double Height = 0;
    TLines Lines;
};

/// A block of a section in columns, and whether a column break comes before it.
struct TPiece {
    TStoryBlock Block;
    bool StartsColumn = false;
    bool StartsPage = false;
    double Height = 0;
    /// For a paragraph that is one block: its lines.
    TLines Lines;
    bool KeepsWithNext = false;   ///< It stands in one column with the start of the next.
    bool IsSplitOff = false;      ///< The rest of the paragraph before, which the end of a column split.
    int Width = 0;                ///< The width in twips that `Height` and `Lines` hold for; 0 where none is known.
    std::vector<TMeasure> Others; ///< Its measures at the widths of the section's other columns.
};

/// The paragraph's text as the layout holds it, after its list label.
QString LaidOutText(const TParagraph& paragraph) {
    QString text;
    for (const TStoryRun& run : paragraph.Runs)
        text += run.Picture ? QString(QChar::ObjectReplacementCharacter)
                            : QString(run.Text).replace(ColumnBreak, LineBreak);
    return text;
}

bool HasColumnBreak(const TParagraph& paragraph) {
    return std::ranges::any_of(paragraph.Runs, [](const TStoryRun& run) { return run.Text.contains(ColumnBreak); });
}

/// The parts of a paragraph between its column breaks. The parts after the first go on in the next column.
void AddPieces(TParagraph paragraph, std::vector<TPiece>& pieces) {
    const bool startsPage = std::exchange(paragraph.Style.PageBreakBefore, false);
    const bool keepsWithNext = paragraph.Style.KeepWithNext;
    if (!HasColumnBreak(paragraph)) {
        pieces.push_back({std::move(paragraph), false, startsPage});
        pieces.back().KeepsWithNext = keepsWithNext;
        return;
    }
    TParagraph part = {paragraph.Style, paragraph.MarkStyle};
    bool startsColumn = false;
    const auto finish = [&](bool isLast) {
        if (!part.Runs.empty() || isLast || startsColumn) {
            pieces.push_back({std::exchange(part, {}), startsColumn, startsPage && pieces.empty()});
            pieces.back().KeepsWithNext = isLast && keepsWithNext;
        }
        part.Style = paragraph.Style;
        part.Style.List = nullptr;
        part.Style.StartsSection = false;
        part.Style.SpaceBefore = 0;
        part.MarkStyle = paragraph.MarkStyle;
        startsColumn = true;
    };
    for (const TStoryRun& run : paragraph.Runs) {
        if (run.Picture) {
            part.Runs.push_back(run);
            continue;
        }
        const QStringList texts = run.Text.split(ColumnBreak);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (i > 0)
                finish(false);
            part.AddText(texts[i], run.Style);
        }
    }
    finish(true);
}

/// The height of each block at that width, in twips, as the layout gives it; with `lines`, also the lines of each
/// paragraph that stays one block.
std::vector<double> Heights(const std::vector<const TStoryBlock*>& blocks, int width, int linePitch,
                            std::vector<std::vector<std::pair<double, int>>>* lines = nullptr) {
    // A box over or under the text takes no room in it.
    const auto isOverlay = [](const TStoryBlock* block) {
        return block->Table() && (block->Table()->Float == TFloat::Over || block->Table()->Float == TFloat::Under);
    };
    if (std::ranges::any_of(blocks, isOverlay)) {
        std::vector<const TStoryBlock*> flowing;
        std::ranges::copy_if(blocks, std::back_inserter(flowing),
                             [&](const TStoryBlock* block) { return !isOverlay(block); });
        std::vector<std::vector<std::pair<double, int>>> flowingLines;
        const std::vector<double> flowingHeights = Heights(flowing, width, linePitch, lines ? &flowingLines : nullptr);
        std::vector<double> heights;
        if (lines)
            lines->clear();
        for (size_t i = 0, next = 0; i < blocks.size(); ++i) {
            const bool isFlowing = !isOverlay(blocks[i]) && next < flowingHeights.size();
            heights.push_back(isFlowing ? flowingHeights[next] : 0);
            if (lines)
                lines->push_back(isFlowing && next < flowingLines.size() ? flowingLines[next]
                                                                         : std::vector<std::pair<double, int>>());
            next += isFlowing;
        }
        return heights;
    }
    TRichDocument document;
    std::vector<int> positions;
    bool followsTable = false;
    for (const TStoryBlock* block : blocks) {
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        // Qt gives an empty paragraph in the block after a table no room, where the layout keeps the paragraph's
        // line below the table (or gives it one at the top of a column); so that one gets a block of its own.
        const bool isEmpty = block->Paragraph() && block->Paragraph()->Runs.empty();
        if (!positions.empty() && (!followsTable || isEmpty))
            cursor.insertBlock();
        positions.push_back(cursor.position());
        InsertStory(cursor, {*block}, {linePitch});
        followsTable = block->Table() != nullptr;
    }
    document.LayOut(width / TRichDocument::TwipsPerLayoutUnit);
    document.LayOutUpTo(document.characterCount(), {});
    QAbstractTextDocumentLayout& layout = *document.documentLayout();
    // A paragraph's space before is its own, also where it starts a column, and counts from the first on.
    const auto top = [&](int position) {
        const QTextBlock block = document.findBlock(position);
        const double margin = std::max(block.blockFormat().topMargin(), 0.0) * TwipsPerPixel;
        return layout.blockBoundingRect(block).top() - margin / TRichDocument::TwipsPerLayoutUnit;
    };
    const double end = layout.documentSize().height() - document.BodyMargins().bottom();
    std::vector<double> heights;
    for (size_t i = 0; i < blocks.size(); ++i)
        heights.push_back(((i + 1 < blocks.size() ? top(positions[i + 1]) : end) - top(positions[i])) *
                          TRichDocument::TwipsPerLayoutUnit);
    if (!lines)
        return heights;
    lines->assign(blocks.size(), {});
    for (size_t i = 0; i < blocks.size(); ++i) {
        const TParagraph* paragraph = blocks[i]->Paragraph();
        const QTextBlock block = document.findBlock(positions[i]);
        if (!paragraph || block.position() != positions[i])
            continue;
        // A break within the paragraph makes more blocks of it, whose text this one's does not end with.
        const QString text = LaidOutText(*paragraph);
        const QString shown = block.text();
        const QTextLayout* layout = block.layout();
        if (text.isEmpty() || !shown.endsWith(text) || !layout)
            continue;
        const qsizetype label = shown.size() - text.size();
        for (int k = 0; k < layout->lineCount(); ++k) {
            const QTextLine line = layout->lineAt(k);
            lines->at(i).emplace_back((layout->position().y() + line.y() + line.height() - top(positions[i])) *
                                          TRichDocument::TwipsPerLayoutUnit,
                                      int(std::max<qsizetype>(line.textStart() - label, 0)));
        }
    }
    return heights;
}

/// The height of each piece at each width of the columns, the first of them its own.
void Measure(std::vector<TPiece>& pieces, const std::vector<int>& widths, int linePitch) {
    std::vector<const TStoryBlock*> blocks;
    for (const TPiece& piece : pieces)
        blocks.push_back(&piece.Block);
    for (size_t w = 0; w < widths.size(); ++w) {
        if (std::find(widths.begin(), widths.begin() + qsizetype(w), widths[w]) != widths.begin() + qsizetype(w))
            continue;
        std::vector<TLines> lines;
        const std::vector<double> heights = Heights(blocks, widths[w], linePitch, &lines);
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (w == 0)
                pieces[i].Height = heights[i], pieces[i].Lines = std::move(lines[i]), pieces[i].Width = widths[w];
            else
                pieces[i].Others.push_back({widths[w], heights[i], std::move(lines[i])});
        }
    }
}

/// Gives the piece its height and lines at the width of the column that it goes into; columns of unequal widths
/// break its lines elsewhere.
void FitTo(TPiece& piece, int width, int linePitch) {
    if (piece.Width == width)
        return;
    TMeasure measure;
    if (const auto known = std::ranges::find(piece.Others, width, &TMeasure::Width); known != piece.Others.end()) {
        measure = std::move(*known);
        piece.Others.erase(known);
    } else {
        std::vector<TLines> lines;
        measure = {width, Heights({&piece.Block}, width, linePitch, &lines).front(), std::move(lines.front())};
    }
    if (piece.Width > 0)
        piece.Others.push_back({piece.Width, piece.Height, std::move(piece.Lines)});
    piece.Width = width;
    piece.Height = measure.Height;
    piece.Lines = std::move(measure.Lines);
}

/// Splits the paragraph of a piece after its first `count` lines, and gives the rest.
TPiece SplitAfter(TPiece& piece, size_t count) {
    TParagraph& paragraph = *piece.Block.Paragraph();
    const int at = piece.Lines[count].second;
    TParagraph rest = {paragraph.Style, paragraph.MarkStyle};
    rest.Style.List = nullptr;
    rest.Style.FirstIndent = 0;
    rest.Style.SpaceBefore = 0;
    rest.Style.StartsSection = false;
    rest.Style.ContinuesPrevious = true;
    std::vector<TStoryRun> kept;
    int position = 0;
    for (TStoryRun& run : paragraph.Runs) {
        const int length = run.Picture ? 1 : int(run.Text.size());
        if (position + length <= at) {
            kept.push_back(std::move(run));
        } else if (position >= at || run.Picture) {
            rest.Runs.push_back(std::move(run));
        } else {
            TStoryRun tail = run;
            tail.Text = run.Text.mid(at - position);
            run.Text.truncate(at - position);
            kept.push_back(std::move(run));
            rest.Runs.push_back(std::move(tail));
        }
        position += length;
    }
    paragraph.Runs = std::move(kept);
    const double cut = piece.Lines[count - 1].first;
    TPiece second = {std::move(rest), false, false, piece.Height - cut};
    second.KeepsWithNext = std::exchange(piece.KeepsWithNext, false);
    // Both parts are new text, whose lines at other widths nobody knows.
    second.Width = piece.Width;
    piece.Others.clear();
    for (size_t k = count; k < piece.Lines.size(); ++k)
        second.Lines.emplace_back(piece.Lines[k].first - cut, piece.Lines[k].second - at);
    piece.Lines.resize(count);
    piece.Height = cut;
    return second;
}

/// How many lines of the piece's paragraph stay in a column with `room` left, as Word ends a column: a paragraph
/// leaves no single line of it on either side, unless it is the column's first and would not fit in one. 0 where
/// the paragraph goes on in the next column whole.
size_t LinesThatStay(const TPiece& piece, double room, bool startsColumn) {
    constexpr size_t LeastLines = 2;
    const size_t count = piece.Lines.size();
    size_t fit = 0;
    while (fit < count && piece.Lines[fit].first <= room)
        ++fit;
    if (count < LeastLines || fit >= count)
        return 0;
    if (startsColumn)
        return std::max<size_t>(fit, 1);
    if (piece.Block.Paragraph()->Style.KeepLines)
        return 0;
    if (count - fit < LeastLines)
        fit = count > LeastLines ? count - LeastLines : 0;
    return fit >= LeastLines ? fit : 0;
}

/// Joins a paragraph that a column's end split again: the inverse of SplitAfter.
void JoinWithNext(TPiece& first, TPiece second) {
    TParagraph& paragraph = *first.Block.Paragraph();
    int length = 0;
    for (const TStoryRun& run : paragraph.Runs)
        length += run.Picture ? 1 : int(run.Text.size());
    std::ranges::move(second.Block.Paragraph()->Runs, std::back_inserter(paragraph.Runs));
    for (const auto& [bottom, start] : second.Lines)
        first.Lines.emplace_back(bottom + first.Height, start + length);
    first.Height += second.Height;
    first.KeepsWithNext = second.KeepsWithNext;
    first.Others.clear();
    if (first.Width != second.Width)
        first.Width = 0;
}

/// The rows that the pieces fill, and where the last row starts among them.
struct TFilling {
    std::vector<std::vector<TStory>> Rows;
    size_t LastRowStart = 0;
    double LastRowHeight = 0; ///< How far down its columns reach, in twips.
};

/// Puts the pieces into the cells of rows of columns as wide as `widths`, each as high as `height` at most, the first
/// as high as `firstHeight`. A paragraph that reaches past the end of a column is split, and its second part marked, in
/// `pieces`.
TFilling FillRows(std::vector<TPiece>& pieces, const std::vector<int>& widths, double height, double firstHeight,
                  int linePitch) {
    const size_t count = widths.size();
    TFilling filling;
    std::vector<std::vector<TStory>>& rows = filling.Rows;
    size_t column = count;
    double filled = 0;
    const auto advance = [&] {
        if (++column >= count) {
            rows.emplace_back(count);
            column = 0;
            filling.LastRowHeight = 0;
        }
        filled = 0;
    };
    const auto room = [&] { return rows.size() <= 1 ? firstHeight : height; };
    size_t carried = 0; // The pieces that go on in the next column before the piece.
    // The piece at `next` goes on in the next column, and so do the paragraphs at the foot of this one that keep
    // with the next, unless they fill it from its top.
    const auto moveOn = [&](size_t next) {
        TStory& cell = rows.back()[column];
        size_t kept = 0;
        double keptHeight = 0;
        while (kept < cell.size() && kept < next && pieces[next - kept - 1].KeepsWithNext)
            keptHeight += pieces[next - ++kept].Height;
        // Nor where they would not fit in the next column with the piece.
        if (kept == cell.size() || keptHeight + pieces[next].Height > height)
            kept = 0;
        TStory moved(std::make_move_iterator(cell.end() - qsizetype(kept)), std::make_move_iterator(cell.end()));
        cell.resize(cell.size() - kept);
        advance();
        for (size_t k = 0; k < kept; ++k) {
            rows.back()[column].push_back(std::move(moved[k]));
            FitTo(pieces[next - kept + k], widths[column], linePitch);
            filled += pieces[next - kept + k].Height;
        }
        FitTo(pieces[next], widths[column], linePitch);
        carried = kept;
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        const size_t rowsBefore = rows.size();
        carried = 0;
        if (rows.empty() || pieces[i].StartsPage) {
            column = count;
            advance();
        } else if (pieces[i].StartsColumn) {
            advance();
        }
        FitTo(pieces[i], widths[column], linePitch);
        // A paragraph that is higher than what is left of its column goes on in the next.
        if (pieces[i].Height > room() - filled && pieces[i].Block.Paragraph()) {
            size_t staying = LinesThatStay(pieces[i], room() - filled, filled <= 0);
            // One that is higher than a whole column too is split again at the end of the next.
            if (staying == 0 && filled > 0) {
                moveOn(i);
                staying =
                    pieces[i].Height > room() - filled ? LinesThatStay(pieces[i], room() - filled, filled <= 0) : 0;
            }
            if (staying > 0) {
                pieces.insert(pieces.begin() + qsizetype(i) + 1, SplitAfter(pieces[i], staying));
                pieces[i + 1].IsSplitOff = true;
            }
        } else if (filled > 0 && filled + pieces[i].Height > room()) {
            moveOn(i);
        }
        // Pieces without height leave a column empty in name only, so a row starts where one was added.
        if (rows.size() != rowsBefore)
            filling.LastRowStart = i - carried;
        rows.back()[column].push_back(pieces[i].Block);
        filled += pieces[i].Height;
        filling.LastRowHeight = std::max(filling.LastRowHeight, filled);
    }
    return filling;
}

/// Puts the pieces into rows of columns as wide as `widths` and as high as `height` at most, the first as high as
/// `firstHeight`. With `balance`, the columns of the last row are made as even as they can be, as Word does on a
/// section's last page where another section follows on it.
TFilling Fill(std::vector<TPiece> pieces, const std::vector<int>& widths, double height, double firstHeight,
              bool balance, int linePitch) {
    TFilling filling = FillRows(pieces, widths, height, firstHeight, linePitch);
    if (!balance || filling.Rows.empty() ||
        std::ranges::any_of(pieces.begin() + qsizetype(filling.LastRowStart) + 1, pieces.end(), &TPiece::StartsColumn))
        return filling;
    // The text of the last row, with the paragraphs that its columns split whole again.
    std::vector<TPiece> last;
    double total = 0;
    for (size_t i = filling.LastRowStart; i < pieces.size(); ++i) {
        total += pieces[i].Height;
        if (pieces[i].IsSplitOff && !last.empty())
            JoinWithNext(last.back(), std::move(pieces[i]));
        else
            last.push_back(std::move(pieces[i]));
    }
    if (!last.empty())
        last.front().StartsPage = last.front().StartsColumn = false;
    // The least height of columns that holds it in one row, to a twentieth of a point.
    constexpr double Precision = 1;
    const double lastHeight = filling.Rows.size() == 1 ? firstHeight : height;
    const auto fill = [&](double columnHeight) {
        std::vector<TPiece> trial = last;
        TFilling rows = FillRows(trial, widths, columnHeight, columnHeight, linePitch);
        return rows.Rows.size() == 1 ? std::optional(std::pair(std::move(rows.Rows.front()), rows.LastRowHeight))
                                     : std::nullopt;
    };
    auto best = fill(lastHeight);
    if (!best)
        return filling;
    // Columns of unequal widths hold unequal shares.
    const bool isEven = std::ranges::count(widths, widths.front()) == qsizetype(widths.size());
    for (double low = isEven ? total / double(widths.size()) : 0, high = lastHeight; high - low > Precision;) {
        const double middle = (low + high) / 2;
        if (auto row = fill(middle)) {
            best = std::move(row);
            high = middle;
        } else {
            low = middle;
        }
    }
    filling.Rows.back() = std::move(best->first);
    filling.LastRowHeight = best->second;
    return filling;
}

/// The widths of the columns, each with the space after it, in twips.
std::vector<std::pair<int, int>> ColumnWidths(const TColumns& columns, int textWidth) {
    if (!columns.Widths.empty())
        return columns.Widths;
    const int spacing = std::min(columns.Spacing, textWidth / (2 * columns.Count));
    const int width = (textWidth - (columns.Count - 1) * spacing) / columns.Count;
    std::vector<std::pair<int, int>> widths(columns.Count, {width, spacing});
    widths.back().second = 0;
    return widths;
}

TStoryTable ColumnTable(const std::vector<std::vector<TStory>>& rows, const TColumns& columns, int textWidth) {
    const std::vector<std::pair<int, int>> widths = ColumnWidths(columns, textWidth);
    int spacing = 0;
    for (const auto& [width, space] : widths)
        spacing = std::max(spacing, space);
    TStoryTable table;
    table.IsColumnSet = true;
    // Each cell reaches half way into the space on either side, and its padding leaves that space free.
    table.CellPadding = spacing / 2;
    for (const std::vector<TStory>& cells : rows) {
        TStoryRow row = {-table.CellPadding};
        for (size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
            TStoryCell cell;
            cell.Width = widths[c].first + 2 * table.CellPadding;
            // A column that the text does not reach holds nothing: its block is Qt's.
            cell.Content = cells[c];
            if (c > 0 && columns.HasSeparator)
                cell.Borders[LeftSide] = {ThinBorder.Width, Qt::black, true};
            row.Cells.push_back(std::move(cell));
        }
        AppendRow(table, std::move(row), {});
    }
    return table;
}

/// How far down its page the text of one column reaches after the blocks of `heights`, from `used` on, in twips: a
/// page break starts a new page, and a block that reaches past the page's body goes on on the next.
double Reach(const std::vector<const TStoryBlock*>& blocks, const std::vector<double>& heights, double used,
             double bodyHeight) {
    for (size_t i = 0; i < blocks.size() && i < heights.size(); ++i) {
        const TParagraph* paragraph = MarkParagraph(*blocks[i]);
        if (paragraph && paragraph->Style.PageBreakBefore)
            used = 0;
        used += heights[i];
        if (bodyHeight > 0)
            used = std::fmod(used, bodyHeight);
        if (const TParagraph* own = blocks[i]->Paragraph();
            own && std::ranges::any_of(own->Runs, [](const TStoryRun& run) { return run.Text.contains(PageBreak); }))
            used = 0;
    }
    return used;
}

void ReplaceColumnBreaks(TParagraph& paragraph) {
    for (TStoryRun& run : paragraph.Runs)
        run.Text.replace(ColumnBreak, PageBreak);
}

} // namespace

void SetInColumns(TStory& body, const TPageSetup& page, const std::vector<double>& bodyHeights,
                  const std::vector<double>& titlePageHeights) {
    // The sections, by the index of their first block, with the setup of each.
    std::vector<std::pair<size_t, const TSectionSetup*>> sections = {{0, &page}};
    for (size_t i = 0; i < body.size(); ++i)
        if (const TParagraph* paragraph = MarkParagraph(body[i]);
            paragraph && paragraph->Style.StartsSection && i > 0 && sections.size() <= page.LaterSections.size())
            sections.emplace_back(i, &page.LaterSections[sections.size() - 1]);
    // A section in columns that goes on on the page of the text before starts with a row as high as that page has
    // room left, so the text before is measured up to the last such section.
    size_t lastGoingOn = 0;
    for (size_t s = 1; s < sections.size(); ++s)
        if (const TParagraph* first = body[sections[s].first].Paragraph();
            sections[s].second->Columns.Count > 1 && first && !first->Style.PageBreakBefore)
            lastGoingOn = s;
    double used = 0; // How far down the current page the text reaches, in twips.
    TStory result;
    for (size_t s = 0; s < sections.size(); ++s) {
        const auto [begin, setup] = sections[s];
        const int textWidth = setup->TextWidth();
        const double bodyHeight = s < bodyHeights.size()
                                      ? bodyHeights[s]
                                      : setup->Size.height() - setup->Margins.top() - setup->Margins.bottom();
        const size_t end = s + 1 < sections.size() ? sections[s + 1].first : body.size();
        if (setup->Columns.Count <= 1) {
            std::vector<const TStoryBlock*> blocks;
            for (size_t i = begin; i < end; ++i) {
                if (TParagraph* paragraph = body[i].Paragraph())
                    ReplaceColumnBreaks(*paragraph);
                blocks.push_back(&body[i]);
            }
            if (s < lastGoingOn)
                used = Reach(blocks, Heights(blocks, textWidth, page.LinePitch), used, bodyHeight);
            for (size_t i = begin; i < end; ++i)
                result.push_back(std::move(body[i]));
            continue;
        }
        std::vector<TPiece> pieces;
        for (size_t i = begin; i < end; ++i) {
            if (TParagraph* paragraph = body[i].Paragraph())
                AddPieces(std::move(*paragraph), pieces);
            else
                pieces.push_back({std::move(body[i])});
        }
        if (pieces.empty())
            continue;
        const bool startsPage = std::exchange(pieces.front().StartsPage, false);
        if (startsPage && !result.empty() && result.back().Paragraph())
            result.back().Paragraph()->AddText(QString(PageBreak), {});
        if (startsPage || result.empty() || s > lastGoingOn)
            used = 0;
        std::vector<int> widths;
        for (const auto& [width, space] : ColumnWidths(setup->Columns, textWidth))
            widths.push_back(width);
        Measure(pieces, widths, page.LinePitch);
        const bool continuousNext = s + 1 < sections.size() && body[sections[s + 1].first].Paragraph() &&
                                    !body[sections[s + 1].first].Paragraph()->Style.PageBreakBefore;
        // Where too little room is left for a line, Qt's layout sets the first row on the next page anyway. A section
        // that starts a page starts on its title page, where it has one, whose own header and footer leave it more
        // or less room.
        const bool startsOwnPage = s == 0 || startsPage;
        const double room = startsOwnPage && s < titlePageHeights.size() ? titlePageHeights[s]
                            : bodyHeight - used < LeastRoom              ? bodyHeight
                                                                         : bodyHeight - used;
        TFilling filling = Fill(pieces, widths, bodyHeight, room, continuousNext, page.LinePitch);
        used = (filling.Rows.size() == 1 && room < bodyHeight ? used : 0) + filling.LastRowHeight;
        result.emplace_back(ColumnTable(filling.Rows, setup->Columns, textWidth));
    }
    body = std::move(result);
}

namespace {

/// A box of one cell whose lines run across, which shows its text from the top down.
TStoryCell* AcrossCell(TStoryBlock& block) {
    auto* box = std::get_if<TStoryTable>(&block);
    if (!box || box->Float == TFloat::None || box->Rows.size() != 1 || box->Rows[0].Cells.size() != 1 ||
        box->Rows[0].Cells[0].Flow != TTextFlow::Across)
        return nullptr;
    return &box->Rows[0].Cells[0];
}

/// The text of a chain of linked boxes fills them in their order: each takes the paragraphs that fit in it, and the
/// last one the rest.
void FlowChains(TStory& story, int linePitch) {
    std::map<int, std::vector<TStoryTable*>> chains;
    for (TStoryBlock& block : story)
        if (AcrossCell(block) && std::get<TStoryTable>(block).Chain > 0)
            chains[std::get<TStoryTable>(block).Chain].push_back(&std::get<TStoryTable>(block));
    for (auto& [chain, boxes] : chains) {
        if (boxes.size() < 2 || boxes.front()->Place.FitsHeight)
            continue;
        std::ranges::stable_sort(boxes, {}, &TStoryTable::ChainOrder);
        TStory text;
        for (TStoryTable* box : boxes) {
            TStory& content = box->Rows[0].Cells[0].Content;
            const TParagraph* only = content.size() == 1 ? content.front().Paragraph() : nullptr;
            if (!only || !only->Runs.empty())
                std::ranges::move(content, std::back_inserter(text));
            content.clear();
        }
        for (size_t b = 0; b < boxes.size(); ++b) {
            TStoryRow& row = boxes[b]->Rows[0];
            TStoryCell& cell = row.Cells[0];
            size_t count = text.size();
            if (b + 1 < boxes.size() && count > 1) {
                std::vector<const TStoryBlock*> blocks;
                for (const TStoryBlock& block : text)
                    blocks.push_back(&block);
                const std::vector<double> heights = Heights(blocks, cell.Width - 2 * boxes[b]->CellPadding, linePitch);
                double top = heights.front();
                for (count = 1; count < heights.size() && top + heights[count] <= row.Height; ++count)
                    top += heights[count];
            }
            std::ranges::move(text.begin(), text.begin() + std::ptrdiff_t(count), std::back_inserter(cell.Content));
            text.erase(text.begin(), text.begin() + std::ptrdiff_t(count));
            if (cell.Content.empty())
                cell.Content.emplace_back(TParagraph());
        }
    }
}

} // namespace

void ClipTextBoxes(TStory& story, int linePitch) {
    FlowChains(story, linePitch);
    for (TStoryBlock& block : story) {
        auto* box = std::get_if<TStoryTable>(&block);
        // A frame that grows with its text hides none of it.
        if (!box || box->Float == TFloat::None || box->Place.FitsHeight || box->Rows.size() != 1 ||
            box->Rows[0].Cells.size() != 1)
            continue;
        TStoryCell& cell = box->Rows[0].Cells[0];
        // Turned lines run along the box's height, and its width holds as many of them as it can show.
        if (cell.Flow != TTextFlow::Across)
            continue;
        std::vector<const TStoryBlock*> blocks;
        for (const TStoryBlock& inner : cell.Content)
            blocks.push_back(&inner);
        const std::vector<double> heights = Heights(blocks, cell.Width - 2 * box->CellPadding, linePitch);
        double top = 0;
        for (size_t i = 0; i < heights.size(); ++i) {
            TParagraph* paragraph = cell.Content[i].Paragraph();
            if (paragraph && i > 0 && top + heights[i] > box->Rows[0].Height)
                paragraph->Style.IsClipped = true;
            top += heights[i];
        }
    }
}

namespace {

/// At most how many cells of exact rows a document measures; beyond them its rows grow with their text.
constexpr int MostMeasuredCells = 10000;

/// Whether a cell's text is surely lower than `room`, by a generous guess of its lines: for the many rows whose text
/// has room enough, which need no layout.
bool SurelyFits(const TStoryCell& cell, int width, int room) {
    constexpr double LineFactor = 1.5, CharacterFactor = 0.6;
    double height = 0;
    for (const TStoryBlock& block : cell.Content) {
        const TParagraph* paragraph = block.Paragraph();
        if (!paragraph)
            return false;
        double line = paragraph->MarkStyle.HalfPoints * (TwipsPerPoint / 2.0) * LineFactor;
        if (paragraph->Style.LineRule != TLineRule::Multiple)
            line = std::max<double>(line, paragraph->Style.LineSpacing);
        double length = 0;
        for (const TStoryRun& run : paragraph->Runs) {
            if (run.Picture)
                return false;
            const double size = run.Style.HalfPoints * (TwipsPerPoint / 2.0);
            line = std::max(line, size * LineFactor);
            length += run.Text.size() * size * CharacterFactor;
        }
        height += (1 + std::floor(length / std::max(width, 1))) * line + std::max(paragraph->Style.SpaceBefore, 0) +
                  std::max(paragraph->Style.SpaceAfter, 0);
    }
    return height <= room;
}

/// Cuts a cell's first paragraph, `height` high, to `room`: an empty one's line, or its highest picture by as much as
/// the paragraph is too high, and to the room where its other lines alone are higher. Says whether the paragraph now
/// has the room's height.
bool CutFirstParagraph(TParagraph& paragraph, double height, int room) {
    if (paragraph.Runs.empty()) {
        paragraph.Style.SpaceBefore = paragraph.Style.SpaceAfter = 0;
        paragraph.Style.LineRule = TLineRule::Exact;
        paragraph.Style.LineSpacing = room;
        return true;
    }
    const auto highest = std::ranges::max_element(
        paragraph.Runs, {}, [](const TStoryRun& run) { return run.Picture ? run.PictureSize.height() : 0; });
    const int shown = highest->PictureSize.height();
    if (!highest->Picture || shown <= 0)
        return false;
    const int kept = Round(shown - (height - room));
    std::shared_ptr<const TStoryPicture> part =
        TStoryPicture::TopPart(highest->Picture, double(kept > 0 ? kept : std::min(room, shown)) / shown);
    if (!part)
        return false;
    highest->Picture = std::move(part);
    highest->PictureSize.setHeight(kept > 0 ? kept : std::min(room, shown));
    return kept > 0;
}

void ClipRows(TStory& story, int linePitch, int& measured) {
    for (TStoryBlock& block : story) {
        auto* table = std::get_if<TStoryTable>(&block);
        if (!table)
            continue;
        for (TStoryRow& row : table->Rows) {
            for (TStoryCell& cell : row.Cells) {
                ClipRows(cell.Content, linePitch, measured);
                if (!row.IsExactHeight || cell.Flow != TTextFlow::Across || cell.Content.empty())
                    continue;
                const int padding = cell.Padding >= 0 ? cell.Padding : table->CellPadding;
                const int width = cell.Width - padding - (cell.PaddingRight >= 0 ? cell.PaddingRight : padding);
                const int room =
                    std::max(row.Height - (cell.PaddingAbove >= 0 ? cell.PaddingAbove : table->CellPaddingAbove) -
                                 (cell.PaddingBelow >= 0 ? cell.PaddingBelow : table->CellPaddingBelow),
                             1);
                if (SurelyFits(cell, width, room) || ++measured > MostMeasuredCells)
                    continue;
                std::vector<const TStoryBlock*> blocks;
                for (const TStoryBlock& inner : cell.Content)
                    blocks.push_back(&inner);
                std::vector<std::vector<std::pair<double, int>>> lines;
                const std::vector<double> heights = Heights(blocks, width, linePitch, &lines);
                double top = 0, shown = 0;
                for (size_t i = 0; i < heights.size(); ++i) {
                    TParagraph* paragraph = cell.Content[i].Paragraph();
                    // The row cuts its last line that it shows; one of which less than half would show is left out.
                    const double firstLine = lines[i].empty() ? heights[i] : lines[i].front().first;
                    if (paragraph && i == 0 && heights[i] > room && CutFirstParagraph(*paragraph, heights[i], room))
                        shown = room;
                    else if (paragraph && i > 0 && top + firstLine / 2 > room)
                        paragraph->Style.IsClipped = true;
                    else
                        shown = top + heights[i];
                    top += heights[i];
                }
                cell.ShownHeight = Round(shown);
            }
        }
    }
}

} // namespace

void ClipExactRows(TStory& story, int linePitch) {
    int measured = 0;
    ClipRows(story, linePitch, measured);
}
