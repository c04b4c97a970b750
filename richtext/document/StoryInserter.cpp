#include "richtext/document/StoryInserter.h"

#include "base/Rounding.h"
#include "richtext/document/LineMetrics.h"
#include "richtext/document/LineRules.h"
#include "richtext/document/ListLabels.h"
#include "richtext/document/RichDocument.h"
#include "richtext/document/TableCells.h"
#include "richtext/document/TextFormats.h"
#include "richtext/document/TurnedText.h"
#include "richtext/model/Lists.h"
#include "richtext/model/Picture.h"
#include "richtext/model/TableGrid.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

namespace {

/// Whether the document shows the marks of tracked changes, or leaves deleted text out.
bool IsShowingRevisions(const QTextCursor& cursor) {
    const auto* document = qobject_cast<const TRichDocument*>(cursor.document());
    return !document || document->Page().ShowsRevisions;
}

/// The time to lay tables out grows steeply with their depth. Deeper ones are shown as their paragraphs.
constexpr int MaxTableDepth = 6;

/// A table is laid out as a whole, in more than linear time, so a longer one is held in several.
constexpr size_t RowsPerPiece = 100;

bool IsEmptyParagraph(const TStoryBlock& block) {
    return block.Paragraph() && block.Paragraph()->Runs.empty();
}

/// Writes the blocks of one story at a cursor.
class TStoryInserter {
public:
    TStoryInserter(QTextCursor& cursor, TListCounter& counter, int depth, const TFlowRules& rules,
                   const QTextCharFormat& cellFormat = {})
        : FCursor(cursor), FCounter(counter), FDepth(depth), FRules(rules), FCellFormat(cellFormat) {}

    void Insert(const TStory& story) {
        for (size_t i = 0; i < story.size(); ++i) {
            if (const TParagraph* paragraph = story[i].Paragraph())
                InsertParagraph(*paragraph, ShownStyle(story, i, FRules.AddsParagraphSpaces), SavedSpacing(story, i));
            else if (FDepth < MaxTableDepth) {
                // Word's automatic space after a paragraph, as HTML's, is not kept above a table; its border's room is.
                const TParagraph* above = i > 0 ? story[i - 1].Paragraph() : nullptr;
                FRoomAbove = above && above->Style.IsAutoSpaceAfter ? std::optional(BorderRoom(story, i - 1).second)
                                                                    : std::nullopt;
                InsertTable(*story[i].Table(),
                            i + 1 < story.size() && IsEmptyParagraph(story[i + 1]) ? story[i + 1].Paragraph() : nullptr,
                            SpaceAfterTable(story, i + 1));
            } else
                InsertCellsAsText(*story[i].Table());
        }
    }

    /// In twips, added at the left of each block and table.
    void SetIndentRoom(int room) { FIndentRoom = room; }

private:
    /// The margins of the body's page in the current section, where the story is a document's body.
    std::optional<QMargins> PageMargins() const {
        const auto* document = qobject_cast<const TRichDocument*>(FCursor.document());
        if (!document)
            return std::nullopt;
        const TPageSetup& page = document->Page();
        if (FSection == 0)
            return page.Margins;
        if (FSection <= page.LaterSections.size())
            return page.LaterSections[FSection - 1].Margins;
        return std::nullopt;
    }

    /// Qt gives the block after a table none of its space before, which the table keeps below it instead: that of the
    /// paragraph at `index`, where it has text and stays on the table's page. Word's automatic space, as HTML's, is
    /// not kept there.
    int SpaceAfterTable(const TStory& story, size_t index) const {
        const TParagraph* paragraph = index < story.size() ? story[index].Paragraph() : nullptr;
        if (!paragraph || FHidesBlocks || IsEmptyParagraph(story[index]) || paragraph->Style.PageBreakBefore ||
            paragraph->Style.StartsSection || paragraph->Style.IsAutoSpaceBefore ||
            paragraph->Runs.front().Text.startsWith(PageBreak))
            return 0;
        return ShownStyle(story, index, FRules.AddsParagraphSpaces).SpaceBefore;
    }

    void BeginBlock(TParaStyle style, const TCharStyle& mark, const TCharStyle* tallest, bool hasTabs) {
        const int lineWidth = FSection < FRules.LineWidths.size() && !FHidesBlocks ? FRules.LineWidths[FSection] : 0;
        const std::optional<QMargins> margins = FDepth == 0 && lineWidth > 0 && hasTabs ? PageMargins() : std::nullopt;
        const bool followsBreak = std::exchange(FBreakPending, false);
        style.PageBreakBefore = !FHidesBlocks && (followsBreak || style.PageBreakBefore) && FDepth == 0 &&
                                !(FIsInFreshBlock && FCursor.atStart());
        QTextCharFormat markFormat = ToFormat(mark);
        markFormat.clearBackground();
        if (style.PageBreakBefore && !FIsInFreshBlock)
            KeepSpaceOnItsPage();
        QTextBlockFormat format = ToFormat(style, tallest, FRules.LinePitch, lineWidth,
                                           margins ? (style.RightToLeft ? margins->left() : margins->right()) : 0);
        if (followsBreak && style.PageBreakBefore && FRules.DropsSpaceAfterBreak)
            format.setProperty(TextProperty::FollowsBreak, true);
        if (style.Alignment == TAlignment::Justify && FRules.SpreadsBrokenLines)
            format.setProperty(TextProperty::SpreadsBrokenLines, true);
        if (FRules.UnderlinesTrailingSpaces)
            format.setProperty(TextProperty::UnderlinesTrailingSpaces, true);
        if (FMarksChange && FShowsRevisions)
            format.setProperty(TextProperty::TableChanged, true);
        if (FIndentRoom > 0) {
            const double room = ToPixels(FIndentRoom) * DeviceUnitsPerPixel;
            format.setLeftMargin(format.leftMargin() + room);
            format.setProperty(TextProperty::IndentRoom, room);
        }
        if (!std::exchange(FIsInFreshBlock, false)) {
            FCursor.insertBlock(format, markFormat);
        } else if (FCursor.block().length() == 1) {
            FCursor.setBlockFormat(format);
            markFormat.merge(std::exchange(FCellFormat, {}));
            FCursor.mergeBlockCharFormat(markFormat);
        }
        if (FHidesBlocks) {
            FCursor.block().setVisible(false);
            if (FOverlay) {
                QTextBlockFormat overlay;
                overlay.setProperty(TextProperty::Overlay, QVariant::fromValue(std::exchange(FOverlay, nullptr)));
                FCursor.mergeBlockFormat(overlay);
            }
        }
    }

    /// Qt carries the space below a paragraph before a page break over to the top of the next page; the paragraph's
    /// own space is kept for saving.
    void KeepSpaceOnItsPage() {
        QTextBlockFormat above = FCursor.blockFormat();
        if (above.bottomMargin() <= 0)
            return;
        if (!above.hasProperty(TextProperty::SpaceAfter))
            above.setProperty(TextProperty::SpaceAfter, ToTwips(above.bottomMargin()));
        above.setBottomMargin(0);
        FCursor.setBlockFormat(above);
    }

    void InsertParagraph(const TParagraph& shown, TParaStyle style, std::pair<int, int> savedSpacing) {
        const std::optional<TParagraph> sized = SpacesSizedByText(shown);
        const TParagraph& paragraph = sized ? *sized : shown;
        const bool startsWithBreak = !paragraph.Runs.empty() && paragraph.Runs.front().Text.startsWith(PageBreak) &&
                                     (paragraph.Runs.size() > 1 || paragraph.Runs.front().Text.size() > 1);
        if (style.StartsSection && FDepth == 0 && FSection + 1 < FRules.LineWidths.size())
            ++FSection;
        const TCharStyle* tallest = TallestText(paragraph);
        FBaselineShift = 0;
        const bool isOnGrid = style.SnapsToGrid && FRules.LinePitch > 0;
        if (tallest && isOnGrid) {
            TParaStyle spacing = style;
            spacing.LineSpacing = std::min(style.LineSpacing, MaxLineSpacing);
            FBaselineShift = GridBaselineShift(spacing, *tallest, FRules.LinePitch);
        }
        const std::optional<QTextBlockFormat> mixedLine = MixedLineFormat(paragraph, style, tallest, FRules.LinePitch);
        const auto beginBlock = [&] {
            BeginBlock(
                style, paragraph.MarkStyle, tallest,
                std::ranges::any_of(paragraph.Runs, [](const TStoryRun& run) { return run.Text.contains(u'\t'); }));
            if (mixedLine)
                FCursor.mergeBlockFormat(*mixedLine);
        };
        // The hidden text of a box would lend its spaces to the paragraph shown after it.
        if (FHidesBlocks)
            style.SpaceBefore = style.SpaceAfter = 0;
        // A break that is still to come before this paragraph's own gets a page of its own.
        if (startsWithBreak && FBreakPending)
            beginBlock();
        FBreakPending |= startsWithBreak;
        // The space above a paragraph stays with its start, before its page break; its border comes along.
        const int borderAbove = BorderExtent(paragraph.Style.Borders[TopSide]);
        if (startsWithBreak || (FBreakPending && FRules.DropsSpaceAfterBreak && FDepth == 0))
            style.SpaceBefore = borderAbove;
        beginBlock();
        if (tallest && !isOnGrid)
            FBaselineShift = LineBaselineShift(style, *tallest, FCursor.blockFormat());
        if (const auto [before, after] = savedSpacing; style.SpaceBefore != before || style.SpaceAfter != after) {
            QTextBlockFormat own;
            own.setProperty(TextProperty::SpaceBefore, before);
            own.setProperty(TextProperty::SpaceAfter, after);
            FCursor.mergeBlockFormat(own);
        }
        // The pages show a footnote at their foot, not in the flow; a deleted paragraph of deleted text is kept for
        // saving only.
        const bool isDeleted = !FShowsRevisions && IsDeletedParagraph(paragraph);
        if (style.IsClipped || style.Footnote != 0 || isDeleted)
            FCursor.block().setVisible(false);
        if (style.List && FCursor.atBlockStart() && !isDeleted) {
            const TListLevel& level = style.List->Levels[std::clamp(style.ListLevel, 0, ListLevelCount - 1)];
            const QString label = ShownLabel(FCounter.Next(style.List, style.ListLevel), level);
            QTextCharFormat format = LabelFormat(level.LookOver(paragraph.MarkStyle));
            if (FBaselineShift != 0)
                ShiftBaseline(format, -FBaselineShift);
            InsertLabel(FCursor, label, format, level);
            AlignLabel(FCursor.block(), level, label, format);
        }
        style.List = nullptr;
        style.StartsSection = false;
        for (const TStoryRun& run : paragraph.Runs) {
            FKeptLook = sized ? &shown.Runs[&run - paragraph.Runs.data()].Style : nullptr;
            // Deleted text is no part of the text: it is kept with the character after it, or with the block.
            if (run.Style.Revision.Kind == TRevision::Deleted && !FShowsRevisions) {
                FDeleted.push_back(run);
                continue;
            }
            const bool skipsBreak =
                startsWithBreak && &run == &paragraph.Runs.front() && run.Text.startsWith(PageBreak);
            const QStringList parts = run.Text.mid(skipsBreak ? 1 : 0).split(PageBreak);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                FBreakPending |= i > 0;
                if (FBreakPending && (run.Picture || !parts[i].isEmpty())) {
                    style.SpaceBefore = borderAbove;
                    beginBlock();
                }
                InsertRun(run, parts[i], style.Background);
            }
        }
        FKeptLook = nullptr;
        KeepDeletedAtEnd();
    }

    void KeepDeletedAtEnd() {
        if (FDeleted.empty())
            return;
        QTextBlockFormat kept;
        kept.setProperty(TextProperty::DeletedAtEnd, QVariant::fromValue(DeletedRuns()));
        FCursor.mergeBlockFormat(kept);
    }

    std::shared_ptr<const std::vector<TStoryRun>> DeletedRuns() {
        return std::make_shared<const std::vector<TStoryRun>>(std::exchange(FDeleted, {}));
    }

    void InsertRun(const TStoryRun& run, const QString& text, const QColor& paragraphBackground) {
        QTextCharFormat format = ToFormat(run.Style);
        if (FKeptLook && !(*FKeptLook == run.Style))
            format.setProperty(TextProperty::KeptFormat, QVariant::fromValue(QTextFormat(ToFormat(*FKeptLook))));
        if (!FDeleted.empty() && (run.Picture || !text.isEmpty())) {
            QTextCharFormat first = format;
            first.setProperty(TextProperty::DeletedBefore, QVariant::fromValue(DeletedRuns()));
            if (!run.Picture && text.size() > 1) {
                // Only the first character holds them.
                const qsizetype length = text.front().isHighSurrogate() ? 2 : 1;
                InsertRun(run, text.left(length), paragraphBackground, first);
                return InsertRun(run, text.mid(length), paragraphBackground);
            }
            format = first;
        }
        InsertRun(run, text, paragraphBackground, format);
    }

    void InsertRun(const TStoryRun& run, const QString& text, const QColor& paragraphBackground,
                   QTextCharFormat format) {
        if (FShowsRevisions)
            MarkRevision(format, run.Style);
        if (!run.Picture) {
            constexpr int DarkestForBlackText = 64;
            const QColor behind = run.Style.Background.isValid()  ? run.Style.Background
                                  : paragraphBackground.isValid() ? paragraphBackground
                                                                  : FBackground;
            if (!run.Style.Color.isValid() && behind.isValid() && qGray(behind.rgb()) < DarkestForBlackText)
                format.setForeground(Qt::white);
            if (FBaselineShift != 0)
                ShiftBaseline(format, std::clamp(run.Style.Raise, -MaxRaise, MaxRaise) - FBaselineShift);
            // Columns are set before, where the text has them.
            FCursor.insertText(QString(text).replace(ColumnBreak, LineBreak), format);
            if (const auto room = LineRoomFormat(format, false); room && !text.isEmpty())
                FCursor.insertText(QString(QChar::ObjectReplacementCharacter), *room);
            return;
        }
        format.setObjectType(QTextFormat::ImageObject);
        format.setProperty(TextProperty::Picture, QVariant::fromValue(run.Picture));
        if (!run.PictureSize.isEmpty()) {
            format.setProperty(QTextFormat::ImageWidth, ToPixels(run.PictureSize.width()));
            format.setProperty(QTextFormat::ImageHeight, ToPixels(run.PictureSize.height()));
        }
        FCursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
        if (const auto room = LineRoomFormat(format, true))
            FCursor.insertText(QString(QChar::ObjectReplacementCharacter), *room);
    }

    void InsertTable(const TStoryTable& table, const TParagraph* emptyParagraphAfter, int spaceAfter = 0) {
        if (FHidesBlocks)
            return InsertCellsAsText(table);
        // Qt lays out cells from the left: a right-to-left table goes in mirrored, and says so to be read back.
        // Its indent is measured from the right edge of the text, where the line's width is known.
        if (table.RightToLeft) {
            TStoryTable mirrored = table;
            MirrorRows(mirrored);
            mirrored.RightToLeft = false;
            const int lineWidth = FSection < FRules.LineWidths.size() ? FRules.LineWidths[FSection] : 0;
            FMirrorShift = 0;
            if (lineWidth > 0 && table.Float == TFloat::None && table.Alignment == TAlignment::Left &&
                !table.Rows.empty()) {
                const TTableGrid grid(table);
                FMirrorShift = std::clamp(lineWidth - grid.Edges.front() - grid.Edges.back(), -MaxLength, MaxLength);
                for (TStoryRow& row : mirrored.Rows)
                    row.Left = std::clamp(row.Left + FMirrorShift, -MaxLength, MaxLength);
            }
            FIsTableMirrored = true;
            InsertTable(mirrored, emptyParagraphAfter, spaceAfter);
            FIsTableMirrored = false;
            return;
        }
        // A box over or under the text is painted on its page; its text is kept in hidden blocks before its anchor.
        if (table.Float == TFloat::Over || table.Float == TFloat::Under) {
            FHidesBlocks = true;
            FOverlay = std::make_shared<const TStoryTable>(table);
            InsertCellsAsText(table);
            FHidesBlocks = false;
            FOverlay = nullptr;
            return;
        }
        // A document shown as if its changes were accepted shows no deleted rows; the rows beside them keep them. Nor
        // deleted cells, which their rows keep, where cells beside them are shown and none is merged with another.
        const auto isDeletedCell = [](const TStoryCell& cell) { return cell.Revision.Kind == TRevision::Deleted; };
        const bool hidesCells = std::ranges::none_of(table.Rows, [](const TStoryRow& row) {
            return std::ranges::any_of(row.Cells, &TStoryCell::ContinuesAbove);
        });
        const auto hidesCellsOf = [&](const TStoryRow& row) {
            return hidesCells && std::ranges::any_of(row.Cells, isDeletedCell) &&
                   !std::ranges::all_of(row.Cells, isDeletedCell);
        };
        if (!FShowsRevisions && std::ranges::any_of(table.Rows, [&](const TStoryRow& row) {
                return row.Revision.Kind == TRevision::Deleted || hidesCellsOf(row);
            })) {
            TStoryTable kept = table;
            kept.Rows.clear();
            std::vector<TStoryRow> deleted;
            for (const TStoryRow& row : table.Rows) {
                if (row.Revision.Kind == TRevision::Deleted) {
                    deleted.push_back(row);
                    continue;
                }
                kept.Rows.push_back(row);
                if (hidesCellsOf(row)) {
                    TStoryRow& shown = kept.Rows.back();
                    shown.Cells.clear();
                    std::vector<std::pair<size_t, TStoryCell>> hidden;
                    for (size_t c = 0; c < row.Cells.size(); ++c) {
                        if (isDeletedCell(row.Cells[c]))
                            hidden.emplace_back(c, row.Cells[c]);
                        else
                            shown.Cells.push_back(row.Cells[c]);
                    }
                    shown.HiddenCells =
                        std::make_shared<const std::vector<std::pair<size_t, TStoryCell>>>(std::move(hidden));
                }
                if (!deleted.empty())
                    kept.Rows.back().HiddenBefore =
                        std::make_shared<const std::vector<TStoryRow>>(std::exchange(deleted, {}));
            }
            if (kept.Rows.empty())
                return KeepDeletedTable(table);
            if (!deleted.empty())
                kept.Rows.back().HiddenAfter = std::make_shared<const std::vector<TStoryRow>>(std::move(deleted));
            InsertTable(kept, emptyParagraphAfter);
            return;
        }
        // A table whose first paragraph starts a page starts one, as a section that begins with a table does.
        if (const TParagraph* first = MarkParagraph(table); first && first->Style.PageBreakBefore)
            FBreakPending = true;
        const TTableGrid grid(table);
        const int lineWidth = FSection < FRules.LineWidths.size() ? FRules.LineWidths[FSection] : 0;
        // Qt sets text in any gap beside a floating table, however narrow, where Word's lines need room for words.
        constexpr int LeastRoomBeside = TwipsPerInch;
        const auto* document = qobject_cast<const TRichDocument*>(FCursor.document());
        const std::optional<QMargins> pageMargins = FDepth == 0 && lineWidth > 0 ? PageMargins() : std::nullopt;
        const int widestFloat = IsFloatingBox(table) || FDepth > 0 || !document
                                    ? MaxLength
                                    : document->Page().TextWidth() - LeastRoomBeside;
        // An empty paragraph after a box that leaves room beside it has its line there, otherwise below it.
        const bool hasRoomBeside = document && !IsBetweenText(table) &&
                                   grid.Width(0, grid.ColumnCount()) <= document->Page().TextWidth() - LeastRoomBeside;
        // Qt lays a table out as a frame and drops the space below the block before it, which Word keeps above the
        // table with the room of that paragraph's bottom border.
        const double spaceAbove =
            !FIsInFreshBlock && FCursor.block().length() > 1 && table.Float == TFloat::None
                ? FRoomAbove ? ToPixels(*FRoomAbove) : std::max(FCursor.blockFormat().bottomMargin(), 0.0)
                : 0;
        if (FIsInFreshBlock && FCursor.block().length() == 1)
            FCursor.setBlockFormat({});
        else if (FCursor.block().length() == 1)
            // Qt gives the block just before a table no room, so an empty paragraph there gets a bare block after it,
            // which no reader of the text takes for a paragraph.
            FCursor.insertBlock({}, {});
        bool floats = false;
        double borderExcess = 0;
        // Qt repeats header rows on the pages of the table that holds them only, so a table with them is set whole.
        const bool repeatsHeader =
            FDepth == 0 && !table.IsColumnSet && table.Rows.size() > 1 && table.Rows.front().RepeatsAsHeader;
        const size_t piece = repeatsHeader ? table.Rows.size() : RowsPerPiece;
        for (size_t first = 0, end = 0; first < table.Rows.size(); first = end) {
            end = std::min(first + piece, table.Rows.size());
            while (end < table.Rows.size() && std::ranges::count(grid.Places[end], 0, &TTableGrid::TPlace::RowSpan) > 0)
                ++end;
            QTextTableFormat format = TableFormat(table, grid, widestFloat, lineWidth, pageMargins);
            format.setProperty(TextProperty::JoinsPrevious, first > 0);
            if (FIsTableMirrored) {
                format.setProperty(TextProperty::RightToLeftTable, true);
                if (FMirrorShift != 0)
                    format.setProperty(TextProperty::MirrorShift, FMirrorShift);
            }
            if (table.IsColumnSet)
                format.setProperty(TextProperty::IsColumnSet, true);
            // Qt draws a table's header rows again at the top of each page that it goes on on.
            if (first == 0 && FDepth == 0) {
                size_t headers = 0;
                while (headers + 1 < end && table.Rows[headers].RepeatsAsHeader)
                    ++headers;
                if (headers > 0)
                    format.setHeaderRowCount(int(headers));
            }
            if (std::exchange(FBreakPending, false) && FDepth == 0)
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            else if (first == 0 && spaceAbove > 0) {
                format.setTopMargin(format.topMargin() + spaceAbove);
                format.setProperty(TextProperty::SpaceAboveTable, spaceAbove);
            }
            floats = format.position() != QTextFrameFormat::InFlow && hasRoomBeside;
            const std::vector<TGridCell> cells = GridCells(table, grid, first, end, FRules);
            // Qt rounds a table's margins to whole device units too, so the foot gives back the whole units that the
            // outer borders at the top and at the foot add.
            const bool collapses = format.borderCollapse() && format.position() == QTextFrameFormat::InFlow;
            if (first == 0 && collapses)
                borderExcess = OuterBorderExcess(OuterBorder(cells, grid.ColumnCount(), false));
            // Qt gives an empty paragraph after a table no room, nor the space before a paragraph that follows it.
            if (end == table.Rows.size()) {
                const double emptyLine =
                    emptyParagraphAfter ? ToPixels(EmptyLineHeight(*emptyParagraphAfter, FRules.LinePitch)) : 0;
                // A box that the text passes above and below, placed lower than its anchor by at least the line of
                // its empty anchor paragraph, leaves that line the room above it.
                const bool hasLineAbove =
                    IsBetweenText(table) && emptyParagraphAfter && format.topMargin() >= emptyLine;
                const double room = floats || hasLineAbove ? 0
                                    : emptyParagraphAfter  ? emptyLine
                                    : spaceAfter > 0       ? ToPixels(spaceAfter)
                                                           : 0;
                format.setBottomMargin(
                    room - (collapses ? std::floor(borderExcess +
                                                   OuterBorderExcess(OuterBorder(cells, grid.ColumnCount(), true))) /
                                            DeviceUnitsPerPixel
                                      : 0));
            }
            if (first > 0)
                format.setTopMargin(-JoinOverlap(cells, grid.ColumnCount()));
            InsertCells(format, cells);
        }
        // Qt gives the block after a floating box no room either, so an empty paragraph there, which Word sets beside
        // the box, gets a bare block before it.
        if (emptyParagraphAfter && floats) {
            QTextBlockFormat bare;
            bare.setProperty(TextProperty::AfterFloat, true);
            FCursor.setBlockFormat(bare);
            FCursor.insertBlock({}, {});
        }
    }

    // Merging cells one by one takes quadratic time. So the table starts as one row of all its cells, which get
    // their spans through their paragraph marks, and is told its true column count before anything asks for its grid.
    void InsertCells(QTextTableFormat format, const std::vector<TGridCell>& cells) {
        FCursor.setCharFormat({});
        QTextTable* inserted = FCursor.insertTable(1, int(cells.size()));
        format.setObjectIndex(inserted->objectIndex());
        if (FIndentRoom > 0 && format.position() != QTextFrameFormat::FloatRight) {
            format.setLeftMargin(format.leftMargin() + ToPixels(FIndentRoom));
            format.setProperty(TextProperty::IndentRoom, ToPixels(FIndentRoom));
        }
        inserted->setFrameFormat(format);
        for (const TGridCell& cell : cells) {
            FCursor.setBlockCharFormat(cell.Format);
            TFlowRules rules = FRules;
            rules.LineWidths.assign(1, cell.LineWidth);
            TStoryInserter inner(FCursor, FCounter, FDepth + 1, rules, cell.Format);
            // A change of the properties of the table, the row or the cell marks the lines of the cell.
            inner.FMarksChange = FMarksChange || format.hasProperty(TextProperty::TableLookChange) ||
                                 cell.Format.hasProperty(TextProperty::RowLookChange) ||
                                 cell.Format.hasProperty(TextProperty::CellLookChange) ||
                                 cell.Format.hasProperty(TextProperty::CellMerge);
            inner.FIndentRoom = cell.IndentRoom;
            inner.FBackground =
                cell.Format.background().style() == Qt::NoBrush ? FBackground : cell.Format.background().color();
            if (cell.Turned.hasProperty(TextProperty::TurnedText)) {
                // The paragraphs of turned text stay in the cell for reading and saving, hidden behind the object
                // that paints them.
                QTextBlockFormat holder;
                holder.setProperty(TextProperty::TurnedText, true);
                FCursor.setBlockFormat(holder);
                FCursor.insertText(QString(QChar::ObjectReplacementCharacter), cell.Turned);
                inner.FIsInFreshBlock = false;
                inner.FHidesBlocks = true;
            }
            if (cell.Content && !cell.Content->empty()) {
                inner.Insert(*cell.Content);
            } else if (format.boolProperty(TextProperty::IsColumnSet)) {
                QTextBlockFormat bare;
                bare.setProperty(TextProperty::BareColumn, true);
                FCursor.setBlockFormat(bare);
            }
            FCursor.setPosition(FCursor.position() + 1);
        }
        FCellFormat = {};
        FIsInFreshBlock = true;
    }

    /// A table deleted whole, with the changes not shown, is kept for saving in a hidden empty block of its own.
    void KeepDeletedTable(const TStoryTable& table) {
        const bool breakPending = FBreakPending;
        FHidesBlocks = true;
        BeginBlock({}, {}, nullptr, false);
        FHidesBlocks = false;
        FBreakPending = breakPending;
        QTextBlockFormat holder;
        holder.setProperty(TextProperty::DeletedTable, QVariant::fromValue(std::make_shared<const TStoryTable>(table)));
        FCursor.mergeBlockFormat(holder);
    }

    void InsertCellsAsText(const TStoryTable& table) {
        for (const TStoryRow& row : table.Rows)
            for (const TStoryCell& cell : row.Cells)
                Insert(cell.Content);
    }

    QTextCursor& FCursor;
    TListCounter& FCounter;
    int FDepth;
    TFlowRules FRules;
    size_t FSection = 0;         ///< Of the body, for the length of its lines.
    int FIndentRoom = 0;         ///< In twips, added at the left of each block, and of each table of the story.
    double FBaselineShift = 0;   ///< In twips: how far below Qt's place the paragraph's text stands in its lines.
    QTextCharFormat FCellFormat; ///< Until the cell's first paragraph has begun.
    QColor FBackground;
    bool FIsInFreshBlock = true;
    bool FBreakPending = false;
    std::optional<int> FRoomAbove; ///< In twips: the room kept above the table being put in, where not the space below.
    bool FHidesBlocks = false;
    bool FIsTableMirrored = false; ///< The table being put in is a right-to-left one, mirrored.
    int FMirrorShift = 0;          ///< In twips: how far right of its mirror image that table stands.
    bool FMarksChange = false;     ///< The story is in a table, a row or a cell whose properties have a tracked change.
    std::shared_ptr<const TStoryTable> FOverlay; ///< Until the first of its hidden blocks has begun.
    std::vector<TStoryRun> FDeleted;             ///< Until the character after them is put in.
    const TCharStyle* FKeptLook = nullptr;       ///< The own look of the run being put in, where it is shown sized.
    /// Deleted text is shown, struck through, and inserted text underlined.
    bool FShowsRevisions = IsShowingRevisions(FCursor);
};

} // namespace

void InsertStory(QTextCursor& cursor, const TStory& story, const TFlowRules& rules) {
    TListCounter counter;
    cursor.beginEditBlock();
    try {
        TStoryInserter inserter(cursor, counter, 0, rules);
        // Text put into a body that the layout has widened for its indents keeps that room too.
        if (const auto* document = qobject_cast<const TRichDocument*>(cursor.document());
            document && cursor.currentFrame() == document->rootFrame())
            inserter.SetIndentRoom(int(std::lround(document->IndentRoom() * TwipsPerPixel)));
        inserter.Insert(story);
    } catch (...) {
        cursor.endEditBlock();
        throw;
    }
    cursor.endEditBlock();
}
