#include "richtext/document/StoryExtractor.h"

#include "base/Rounding.h"
#include "richtext/document/RichDocument.h"
#include "richtext/document/TextFormats.h"
#include "richtext/document/TurnedText.h"
#include "richtext/model/Lists.h"
#include "richtext/model/Picture.h"

#include <QTextList>
#include <QTextTable>
#include <map>

namespace {

constexpr int HtmlListHang = 360;

TNumberFormat NumberFormatOf(QTextListFormat::Style style) {
    constexpr std::pair<QTextListFormat::Style, TNumberFormat> Formats[] = {
        {QTextListFormat::ListDecimal, TNumberFormat::Decimal},
        {QTextListFormat::ListLowerAlpha, TNumberFormat::LowerLetter},
        {QTextListFormat::ListUpperAlpha, TNumberFormat::UpperLetter},
        {QTextListFormat::ListLowerRoman, TNumberFormat::LowerRoman},
        {QTextListFormat::ListUpperRoman, TNumberFormat::UpperRoman}};
    for (const auto& [known, format] : Formats)
        if (known == style)
            return format;
    return TNumberFormat::Bullet;
}

/// Columns without a width of their own, as HTML has them, share what the others leave.
std::vector<int> ColumnWidths(const QTextTable& table, int available) {
    const QTextTableFormat format = table.format();
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    const double total = format.width().value(available / TwipsPerPixel);
    std::vector<int> widths(table.columns());
    int rest = ToTwips(total);
    for (int column = 0; column < std::min<qsizetype>(table.columns(), constraints.size()); ++column) {
        if (constraints[column].type() != QTextLength::VariableLength)
            widths[column] = ToTwips(constraints[column].value(total));
        rest -= widths[column];
    }
    const int open = int(std::ranges::count(widths, 0));
    if (open > 0)
        std::ranges::replace(widths, 0, std::max(rest / open, TwipsPerInch / 4));
    return widths;
}

/// Walks the frames of a document.
class TStoryExtractor {
public:
    TStoryExtractor(const TRichDocument& document, int from, int to) : FDocument(document), FFrom(from), FTo(to) {}

    TStory Extract(QTextFrame::iterator it, int width) {
        TStory story;
        bool isInBox = false; // In the hidden blocks of a box over or under the text.
        // Boxes that the layout set before another paragraph than their own: those met before it, and where those
        // met after it go.
        std::map<int, TStory> movedBoxes;
        std::map<int, size_t> ownPlaces;
        std::vector<std::pair<size_t, TStory>> latePlaced;
        for (; !it.atEnd(); ++it) {
            if (const QTextFrame* frame = it.currentFrame()) {
                if (const QVariant moved = frame->frameFormat().property(TextProperty::AnchorMove); moved.isValid()) {
                    TStory box;
                    AddFrame(box, *frame, width);
                    if (const auto place = ownPlaces.find(moved.toInt()); place != ownPlaces.end())
                        latePlaced.emplace_back(place->second, std::move(box));
                    else
                        movedBoxes[moved.toInt()] = std::move(box);
                } else {
                    AddFrame(story, *frame, width);
                }
                isInBox = false;
                continue;
            }
            const QTextBlock block = it.currentBlock();
            for (const int moved : block.blockFormat().property(TextProperty::MovedAnchors).value<QList<int>>()) {
                if (const auto box = movedBoxes.find(moved); box != movedBoxes.end()) {
                    AppendStory(story, std::move(box->second));
                    movedBoxes.erase(box);
                } else {
                    ownPlaces[moved] = story.size();
                }
            }
            if (const std::shared_ptr<const TStoryTable> box = OverlayOf(block)) {
                isInBox = true;
                if (IsWanted(block) && (!IsBareDrawing(*box) || IsStraightLine(*box)))
                    story.emplace_back(*box);
                continue;
            }
            isInBox &= !block.isVisible() && !block.blockFormat().hasProperty(TextProperty::Footnote);
            if (const auto deleted = DeletedTableOf(block)) {
                if (!isInBox && IsWanted(block))
                    story.emplace_back(*deleted);
                continue;
            }
            if (!isInBox && !OnlyPrecedesTable(it) && !OnlyFollowsColumns(it) &&
                !block.blockFormat().hasProperty(TextProperty::AfterFloat) &&
                !block.blockFormat().hasProperty(TextProperty::BareColumn))
                AddBlock(story, block);
        }
        std::ranges::sort(latePlaced, std::greater(), &std::pair<size_t, TStory>::first);
        for (auto& [place, box] : latePlaced)
            story.insert(story.begin() + std::ptrdiff_t(std::min(place, story.size())),
                         std::make_move_iterator(box.begin()), std::make_move_iterator(box.end()));
        // Those whose own paragraph lies outside what is taken.
        for (auto& [number, box] : movedBoxes)
            AppendStory(story, std::move(box));
        return story;
    }

private:
    /// Qt keeps a block before every table, also where the document has no paragraph.
    static bool OnlyPrecedesTable(QTextFrame::iterator it) {
        const QTextBlock block = it.currentBlock();
        return block.length() == 1 && !block.blockFormat().hasProperty(QTextFormat::PageBreakPolicy) &&
               (++it).currentFrame();
    }

    /// Qt keeps a block after a table that ends the text; after the columns of the last section it holds nothing.
    static bool OnlyFollowsColumns(QTextFrame::iterator it) {
        QTextFrame::iterator next = it;
        if (it.currentBlock().length() != 1 || !(++next).atEnd() || it == it.parentFrame()->begin())
            return false;
        const auto* table = qobject_cast<const QTextTable*>((--it).currentFrame());
        return table && table->format().boolProperty(TextProperty::IsColumnSet);
    }

    void AddFrame(TStory& story, const QTextFrame& frame, int width) {
        if (frame.lastPosition() < FFrom || frame.firstPosition() > FTo)
            return;
        const auto* table = qobject_cast<const QTextTable*>(&frame);
        if (!table || IsInOneCell(*table)) {
            AppendStory(story, Extract(frame.begin(), width));
            return;
        }
        // The columns of a section that starts a page keep that break too.
        if (table->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore &&
            !table->format().boolProperty(TextProperty::NoteBreak)) {
            if (!EndsWithParagraph(story))
                story.emplace_back(TParagraph());
            TParagraph& before = *story.back().Paragraph();
            before.AddText(QString(PageBreak), before.MarkStyle);
        }
        if (table->format().boolProperty(TextProperty::IsColumnSet)) {
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->columns(); ++c)
                    if (const QTextTableCell cell = table->cellAt(r, c); cell.row() == r && cell.column() == c)
                        AppendColumn(story, cell, width);
            return;
        }
        TStoryTable extracted = ExtractTable(*table, width);
        if (table->format().boolProperty(TextProperty::JoinsPrevious) && !story.empty() && story.back().Table())
            std::ranges::move(extracted.Rows, std::back_inserter(std::get<TStoryTable>(story.back()).Rows));
        else if (!extracted.Rows.empty())
            story.emplace_back(std::move(extracted));
    }

    /// A paragraph that a column's end split is one paragraph again.
    void AppendColumn(TStory& story, const QTextTableCell& cell, int width) {
        TStory column = Extract(cell.begin(), width);
        if (cell.firstCursorPosition().block().blockFormat().boolProperty(TextProperty::JoinsPrevious) &&
            EndsWithParagraph(story) && !column.empty() && column.front().Paragraph()) {
            TParagraph& before = *story.back().Paragraph();
            for (TStoryRun& run : column.front().Paragraph()->Runs) {
                if (run.Picture)
                    before.Runs.push_back(std::move(run));
                else
                    before.AddText(run.Text, run.Style);
            }
            column.erase(column.begin());
        }
        AppendStory(story, std::move(column));
    }

    bool IsInOneCell(const QTextTable& table) const {
        const QTextTableCell cell = table.cellAt(FFrom);
        return cell.isValid() && FTo <= cell.lastPosition();
    }

    /// The box over or under the text whose hidden blocks start with this one.
    static std::shared_ptr<const TStoryTable> OverlayOf(const QTextBlock& block) {
        return block.blockFormat().property(TextProperty::Overlay).value<std::shared_ptr<const TStoryTable>>();
    }

    /// The table deleted whole that a hidden block keeps.
    static std::shared_ptr<const TStoryTable> DeletedTableOf(const QTextBlock& block) {
        return block.blockFormat().property(TextProperty::DeletedTable).value<std::shared_ptr<const TStoryTable>>();
    }

    /// A drawing over or under the text holds one empty paragraph only for the layout; a straight line is kept, and
    /// so is an empty text box, which has room for text.
    static bool IsBareDrawing(const TStoryTable& box) {
        return box.CellPadding == 0 && box.Rows.size() == 1 && box.Rows[0].Cells.size() == 1 &&
               box.Rows[0].Cells[0].Content.size() == 1 && box.Rows[0].Cells[0].Content[0].Paragraph() &&
               box.Rows[0].Cells[0].Content[0].Paragraph()->Runs.empty();
    }

    bool IsWanted(const QTextBlock& block) const {
        return block.position() + block.length() > FFrom && block.position() <= FTo;
    }

    void AddBlock(TStory& story, const QTextBlock& block) {
        if (!IsWanted(block) || block.blockFormat().hasProperty(TextProperty::TurnedText))
            return;
        if (block.blockFormat().boolProperty(TextProperty::FollowsBreak) && EndsWithParagraph(story)) {
            TParagraph& before = *story.back().Paragraph();
            before.AddText(QString(PageBreak), before.Runs.empty() ? before.MarkStyle : before.Runs.back().Style);
            story.emplace_back(TParagraph{ParagraphStyle(block), CharStyle(block.charFormatIndex())});
            story.back().Paragraph()->Style.PageBreakBefore = false;
        } else if (!block.blockFormat().boolProperty(TextProperty::JoinsPrevious) || !EndsWithParagraph(story)) {
            story.emplace_back(TParagraph{ParagraphStyle(block), CharStyle(block.charFormatIndex())});
        }
        TParagraph& paragraph = *story.back().Paragraph();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const int start = std::max(FFrom - fragment.position(), 0);
            const int end = std::min(FTo - fragment.position(), fragment.length());
            if (start >= end || format.boolProperty(TextProperty::IsListLabel) ||
                format.hasProperty(TextProperty::LineRoom))
                continue;
            if (start == 0)
                AddDeleted(paragraph, format.property(TextProperty::DeletedBefore));
            if (!format.isImageFormat()) {
                const QString text = fragment.text().mid(start, end - start);
                // Spaces shown in the size of the text before them keep their own, unless text was typed after them.
                const bool isSized = format.hasProperty(TextProperty::KeptFormat) &&
                                     std::ranges::all_of(text, [](QChar character) { return character == u' '; });
                paragraph.AddText(
                    text, isSized
                              ? ToStyle(format.property(TextProperty::KeptFormat).value<QTextFormat>().toCharFormat(),
                                        FDocument.defaultFont())
                              : CharStyle(fragment.charFormatIndex()));
                continue;
            }
            QSizeF size = FDocument.PictureSize(format.toImageFormat());
            std::shared_ptr<const TStoryPicture> picture = FDocument.PictureOf(format.toImageFormat());
            // A row of exact height shows only the top of a picture, whose whole is kept.
            if (picture && picture->Whole()) {
                size.setHeight(size.height() / picture->ShownPart());
                picture = picture->Whole();
            }
            for (int i = start; i < end; ++i)
                paragraph.AddPicture(picture, {ToTwips(size.width()), ToTwips(size.height())},
                                     CharStyle(fragment.charFormatIndex()));
        }
        // A block that the layout split in two keeps them in both parts.
        using TRuns = std::shared_ptr<const std::vector<TStoryRun>>;
        const QVariant deleted = block.blockFormat().property(TextProperty::DeletedAtEnd);
        const QTextBlockFormat next = block.next().blockFormat();
        const bool goesOn = next.boolProperty(TextProperty::JoinsPrevious) &&
                            next.property(TextProperty::DeletedAtEnd).value<TRuns>() == deleted.value<TRuns>();
        if (block.position() + block.length() <= FTo && !goesOn)
            AddDeleted(paragraph, deleted);
    }

    static void AddDeleted(TParagraph& paragraph, const QVariant& deleted) {
        if (const auto runs = deleted.value<std::shared_ptr<const std::vector<TStoryRun>>>())
            for (const TStoryRun& run : *runs) {
                if (!paragraph.Runs.empty() && !run.Picture && !paragraph.Runs.back().Picture &&
                    paragraph.Runs.back().Style == run.Style)
                    paragraph.Runs.back().Text += run.Text;
                else
                    paragraph.Runs.push_back(run);
            }
    }

    const TCharStyle& CharStyle(int formatIndex) {
        std::optional<TCharStyle>& style = FCharStyles[formatIndex];
        if (!style)
            style = ToStyle(FFormats.value(formatIndex).toCharFormat(), FDocument.defaultFont());
        return *style;
    }

    /// HTML brings indents and lists of Qt's own kind.
    TParaStyle ParagraphStyle(const QTextBlock& block) {
        QTextBlockFormat format = block.blockFormat();
        // The layout changes a format for a while and keeps the one that the text has.
        if (format.hasProperty(TextProperty::KeptFormat))
            format = format.property(TextProperty::KeptFormat).value<QTextFormat>().toBlockFormat();
        TParaStyle style = ToStyle(format);
        double indent = format.indent();
        if (const QTextList* list = block.textList()) {
            std::shared_ptr<const TStoryList>& known = FLists[list];
            if (!known)
                known = TStoryList::Uniform(NumberFormatOf(list->format().style()));
            style.List = known;
            style.ListLevel = std::clamp(list->format().indent() - 1, 0, ListLevelCount - 1);
            style.FirstIndent = -HtmlListHang;
            indent += list->format().indent();
        }
        style.LeftIndent += ToTwips(indent * FDocument.indentWidth());
        return style;
    }

    TStoryTable ExtractTable(const QTextTable& source, int width) {
        const QTextTableFormat format = source.format();
        const std::vector<int> widths = ColumnWidths(source, width);
        TStoryTable table;
        if (const auto box = format.property(TextProperty::FloatingBox).value<std::shared_ptr<const TStoryTable>>()) {
            table.Float = box->Float;
            table.Place = box->Place;
            table.RightInset = box->RightInset;
            table.IsInLine = box->IsInLine;
        }
        table.CellSpacing = ToTwips(format.cellSpacing());
        table.LookChange = format.property(TextProperty::TableLookChange).value<TPropertyChange>();
        const Qt::Alignment alignment = format.hasProperty(TextProperty::TableAlignment)
                                            ? Qt::Alignment(format.intProperty(TextProperty::TableAlignment))
                                            : format.alignment();
        if (alignment & (Qt::AlignHCenter | Qt::AlignRight))
            table.Alignment = alignment & Qt::AlignRight ? TAlignment::Right : TAlignment::Center;
        // The left margin of an aligned table only places it.
        const int left = format.hasProperty(TextProperty::TableAlignment)
                             ? 0
                             : ToTwips(format.leftMargin() - format.doubleProperty(TextProperty::IndentRoom));
        for (int r = 0; r < source.rows(); ++r) {
            TStoryRow row = {left};
            bool isWanted = false;
            for (int c = 0, span = 1; c < source.columns(); c += span) {
                const QTextTableCell cell = source.cellAt(r, c);
                span = std::clamp(cell.columnSpan(), 1, source.columns() - c);
                const int cellWidth = std::accumulate(widths.begin() + c, widths.begin() + c + span, 0);
                const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                if (cellFormat.boolProperty(TextProperty::IsFillerCell) &&
                    cell.firstPosition() == cell.lastPosition()) {
                    row.Left += c == 0 ? cellWidth : 0;
                    continue;
                }
                isWanted |= cell.lastPosition() >= FFrom && cell.firstPosition() <= FTo;
                row.Cells.push_back(ExtractCell(cell, format, cellWidth, cell.row() < r));
                if (cell.row() == r && cellFormat.hasProperty(TextProperty::RowHeight)) {
                    const int height = cellFormat.intProperty(TextProperty::RowHeight);
                    row.Height = std::abs(height);
                    row.IsExactHeight = height < 0;
                    row.KeepsTogether = cellFormat.boolProperty(TextProperty::KeepsRowTogether);
                    row.RepeatsAsHeader = cellFormat.boolProperty(TextProperty::RepeatsRow);
                    row.Revision = cellFormat.property(TextProperty::RowRevision).value<TRevisionMark>();
                    row.LookChange = cellFormat.property(TextProperty::RowLookChange).value<TPropertyChange>();
                    using THiddenRows = std::shared_ptr<const std::vector<TStoryRow>>;
                    row.HiddenBefore = cellFormat.property(TextProperty::HiddenRowsBefore).value<THiddenRows>();
                    row.HiddenAfter = cellFormat.property(TextProperty::HiddenRowsAfter).value<THiddenRows>();
                    using THiddenCells = std::shared_ptr<const std::vector<std::pair<size_t, TStoryCell>>>;
                    row.HiddenCells = cellFormat.property(TextProperty::HiddenCells).value<THiddenCells>();
                    table.CellPadding =
                        ToTwips(cellFormat.leftPadding() + cellFormat.doubleProperty(TextProperty::IndentRoom));
                }
            }
            // The deleted cells that are not shown go back to their places.
            if (const auto hidden = std::exchange(row.HiddenCells, {}))
                for (const auto& [place, cell] : *hidden)
                    row.Cells.insert(row.Cells.begin() + std::min(place, row.Cells.size()), cell);
            if (isWanted) {
                // The deleted rows that are not shown are kept beside it.
                const auto before = std::exchange(row.HiddenBefore, {});
                const auto after = std::exchange(row.HiddenAfter, {});
                if (before)
                    table.Rows.insert(table.Rows.end(), before->begin(), before->end());
                table.Rows.push_back(std::move(row));
                if (after)
                    table.Rows.insert(table.Rows.end(), after->begin(), after->end());
            }
        }
        if (format.boolProperty(TextProperty::RightToLeftTable)) {
            MirrorRows(table);
            for (TStoryRow& row : table.Rows)
                row.Left -= format.intProperty(TextProperty::MirrorShift);
            table.RightToLeft = true;
        }
        return table;
    }

    TStoryCell ExtractCell(const QTextTableCell& source, const QTextTableFormat& table, int width,
                           bool continuesAbove) {
        const QTextTableCellFormat format = source.format().toTableCellFormat();
        TStoryCell cell = ToCell(format);
        cell.Width = width;
        if (format.hasProperty(TextProperty::OwnPaddings)) {
            const QMargins own = format.property(TextProperty::OwnPaddings).value<QMargins>();
            std::tie(cell.Padding, cell.PaddingAbove, cell.PaddingRight, cell.PaddingBelow) =
                std::tuple(own.left(), own.top(), own.right(), own.bottom());
        }
        if (format.hasProperty(TextProperty::TextFlow)) {
            cell.Flow = TTextFlow(std::clamp(format.intProperty(TextProperty::TextFlow), 0, int(TTextFlow::Downward)));
            // The cell's alignment and the turning of its letters are the turned text's; Qt's alignment puts the start
            // of its lines at the start of the row.
            const QTextBlock holder = source.firstCursorPosition().block();
            const auto first = holder.begin();
            if (!first.atEnd())
                if (const auto turned = first.fragment()
                                            .charFormat()
                                            .property(TextProperty::TurnedText)
                                            .value<std::shared_ptr<const TTurnedText>>()) {
                    cell.Alignment = turned->Alignment();
                    cell.TurnsEveryLetter = turned->TurnsEveryLetter();
                }
        }
        cell.ContinuesAbove = continuesAbove;
        // The changes of the cell that it continues are that cell's.
        if (continuesAbove) {
            cell.Revision = {};
            cell.LookChange = {};
            cell.Merge = TMergeChange::None;
            cell.MergeChange = {};
        }
        for (TStoryBorder& border : cell.Borders)
            if (border.Width == 0 && table.border() > 0)
                border = {ThinBorder.Width, Qt::gray};
        if (!continuesAbove)
            cell.Content = Extract(source.begin(), width);
        return cell;
    }

    const TRichDocument& FDocument;
    int FFrom;
    int FTo;
    QList<QTextFormat> FFormats = FDocument.allFormats();
    std::map<int, std::optional<TCharStyle>> FCharStyles;
    std::map<const QTextList*, std::shared_ptr<const TStoryList>> FLists;
};

void AppendText(QString& text, const TStory& story, TListCounter& counter) {
    bool isFirst = true;
    for (const TStoryBlock& block : story) {
        if (block.Paragraph() && IsDeletedParagraph(*block.Paragraph()))
            continue;
        // Nor is a table all of whose rows are deleted.
        if (const TStoryTable* table = block.Table();
            table && !table->Rows.empty() && std::ranges::all_of(table->Rows, [](const TStoryRow& row) {
                return row.Revision.Kind == TRevision::Deleted;
            }))
            continue;
        if (!std::exchange(isFirst, false))
            text += u'\n';
        if (const TParagraph* paragraph = block.Paragraph()) {
            if (paragraph->Style.List)
                text += counter.Next(paragraph->Style.List, paragraph->Style.ListLevel);
            for (const TStoryRun& run : paragraph->Runs)
                if (run.Style.Revision.Kind != TRevision::Deleted)
                    text += run.Text;
            continue;
        }
        bool isFirstRow = true;
        for (const TStoryRow& row : block.Table()->Rows) {
            // A deleted row is no part of the text.
            if (row.Revision.Kind == TRevision::Deleted)
                continue;
            if (!std::exchange(isFirstRow, false))
                text += u'\n';
            // Nor is a deleted cell.
            bool isFirstCell = true;
            for (const TStoryCell& cell : row.Cells) {
                if (cell.Revision.Kind == TRevision::Deleted)
                    continue;
                if (!std::exchange(isFirstCell, false))
                    text += u'\t';
                AppendText(text, cell.Content, counter);
            }
        }
    }
}

} // namespace

TStory ExtractStory(const TRichDocument& document, int from, int to) {
    return TStoryExtractor(document, from, to).Extract(document.rootFrame()->begin(), document.Page().TextWidth());
}

QString StoryText(const TStory& story) {
    QString text;
    TListCounter counter;
    AppendText(text, story, counter);
    return text.replace(LineBreak, u'\n');
}
