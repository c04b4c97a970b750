#include "richtext/document/PagedLayout.h"

#include "richtext/document/StoryExtractor.h"
#include "richtext/document/StoryInserter.h"

#include <QScopeGuard>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

namespace {

/// Pages that the footnotes can take beyond the text.
constexpr int MaxNotePages = 100;
/// How far beyond the text that footnotes are placed for the layout goes on, in characters.
constexpr int NoteWindow = 4000;

/// The height of a line's own text. QTextLine::height() rounds it up to a whole unit.
double ExactHeight(const QTextLine& line) {
    return line.ascent() + line.descent() + (line.leadingIncluded() ? std::max(line.leading(), 0.0) : 0);
}

/// How far down Qt's layout goes on after the line, by the line height of its paragraph, in layout units.
double LineAdvance(const QTextBlockFormat& format, const QTextLine& line) {
    const double set = format.lineHeight() * LayoutUnitsPerPixel;
    switch (format.lineHeightType()) {
    case QTextBlockFormat::FixedHeight:
        return set;
    case QTextBlockFormat::MinimumHeight:
        return std::max(ExactHeight(line), set);
    case QTextBlockFormat::LineDistanceHeight:
        return ExactHeight(line) + set;
    case QTextBlockFormat::ProportionalHeight:
        return ExactHeight(line) * format.lineHeight() / 100;
    default:
        return ExactHeight(line);
    }
}

/// Where the room of a line ends below its top. Qt sets the baseline of a line of a set height four fifths of the way
/// down its room.
double LineRoom(const QTextBlockFormat& format, const QTextLine& line) {
    const QTextBlockFormat::LineHeightTypes type = QTextBlockFormat::LineHeightTypes(format.lineHeightType());
    if (type != QTextBlockFormat::FixedHeight && type != QTextBlockFormat::MinimumHeight)
        return ExactHeight(line);
    return line.ascent() + std::max(line.leading(), 0.0) + LineAdvance(format, line) / 5;
}

} // namespace

bool StartsPage(const QTextDocument& document, const QTextBlock& block) {
    const QTextFrame* frame = QTextCursor(block).currentFrame();
    while (frame && frame->parentFrame() && frame->parentFrame() != document.rootFrame())
        frame = frame->parentFrame();
    if (frame != document.rootFrame() && (!frame || block.position() != frame->firstPosition()))
        return false;
    const QTextFormat format = frame == document.rootFrame() ? QTextFormat(block.blockFormat()) : frame->frameFormat();
    return format.intProperty(QTextFormat::PageBreakPolicy) & QTextFormat::PageBreak_AlwaysBefore;
}

void TRichDocument::ShowFootnotesInFlow(bool show) {
    FAreNotesInFlow = show;
    if (show) {
        FNoteParts.clear();
        FNotePages = 0;
        FNotesLayout.reset();
    }
    std::optional<int> first;
    int end = 0;
    for (QTextBlock block = begin(); block.isValid(); block = block.next())
        if (block.blockFormat().hasProperty(TextProperty::Footnote)) {
            block.setVisible(show);
            first = first.value_or(block.position());
            end = block.position() + block.length();
        }
    if (first)
        markContentsDirty(*first, end - *first);
}

void TRichDocument::RemoveNoteBreaks() {
    if (!std::exchange(FHasNoteBreaks, false))
        return;
    QTextCursor cursor(this);
    cursor.beginEditBlock();
    const auto done = qScopeGuard([&] { cursor.endEditBlock(); });
    for (QTextFrame* frame : rootFrame()->childFrames())
        if (QTextFrameFormat format = frame->frameFormat(); format.boolProperty(TextProperty::NoteBreak)) {
            format.clearProperty(TextProperty::NoteBreak);
            format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            if (format.hasProperty(TextProperty::DroppedSpaceAbove)) {
                format.setTopMargin(format.topMargin() + format.doubleProperty(TextProperty::DroppedSpaceAbove));
                format.clearProperty(TextProperty::DroppedSpaceAbove);
            }
            frame->setFrameFormat(format);
        }
    for (QTextBlock block = lastBlock(); block.isValid();) {
        const QTextBlock previous = block.previous();
        QTextBlockFormat format = block.blockFormat();
        if (format.boolProperty(TextProperty::NoteBreak)) {
            cursor.setPosition(block.position());
            if (format.hasProperty(TextProperty::KeptFormat)) {
                format = format.property(TextProperty::KeptFormat).value<QTextFormat>().toBlockFormat();
                cursor.setBlockFormat(format);
            }
            if (format.boolProperty(TextProperty::NoteBreak) && format.boolProperty(TextProperty::JoinsPrevious))
                cursor.deletePreviousChar();
        }
        block = previous;
    }
}

void TRichDocument::BreakForNotes(const QTextBlock& block, int line, bool isInCell) {
    FHasNoteBreaks = true;
    // A changed format keeps the one that it replaces, which is given back afterwards.
    const auto changed = [](const QTextBlockFormat& format) {
        QTextBlockFormat result = format;
        if (!format.hasProperty(TextProperty::KeptFormat))
            result.setProperty(TextProperty::KeptFormat, QVariant::fromValue(QTextFormat(format)));
        result.setProperty(TextProperty::NoteBreak, true);
        return result;
    };
    QTextCursor cursor(this);
    // One change, which the layout takes in at once.
    cursor.beginEditBlock();
    const auto done = qScopeGuard([&] { cursor.endEditBlock(); });
    const QTextBlockFormat format = block.blockFormat();
    // The cells of a row go on on the next page together: a cell that goes on whole there leaves an empty line, so
    // that the row itself is not moved.
    if (line == 0 && !isInCell) {
        // No space is left above text that a page break moves on.
        if (const QTextBlock previous = block.previous();
            previous.isValid() && QTextCursor(previous).currentFrame() == rootFrame()) {
            QTextBlockFormat above = changed(previous.blockFormat());
            above.setBottomMargin(0);
            cursor.setPosition(previous.position());
            cursor.setBlockFormat(above);
        }
        QTextBlockFormat moved = changed(format);
        moved.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        moved.setTopMargin(0);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(moved);
        return;
    }
    QTextBlockFormat rest = format;
    for (const int property : {int(TextProperty::KeptFormat), int(TextProperty::StartsSection),
                               int(TextProperty::Overlay), int(TextProperty::List)})
        rest.clearProperty(property);
    rest.setProperty(TextProperty::JoinsPrevious, true);
    rest.setProperty(TextProperty::NoteBreak, true);
    rest.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    rest.setTopMargin(0);
    if (line > 0)
        rest.setTextIndent(0);
    QTextBlockFormat first = changed(format);
    first.setBottomMargin(0);
    const QTextCharFormat mark = block.charFormat();
    cursor.setPosition(block.position() + block.layout()->lineAt(line).textStart());
    cursor.insertBlock(rest, mark);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(first);
}

bool TRichDocument::MoveRowOn(QTextTable& table, int row, int page) {
    // The room of a cell's padding and borders above its text.
    constexpr double RowLeeway = 24;
    const double paper = PaperSize().height();
    // A row that starts its page already, or that starts on an earlier one, stays.
    const auto startsHere = [&](double top) {
        return int(top / paper) == page && top > page * paper + FBodyMargins.top() + RowLeeway;
    };
    if (row == 0) {
        QTextTableFormat format = table.format();
        if (format.boolProperty(TextProperty::IsColumnSet) ||
            !startsHere(documentLayout()->frameBoundingRect(&table).top() + RowLeeway))
            return false;
        format.setProperty(TextProperty::NoteBreak, true);
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        table.setFormat(format);
        FHasNoteBreaks = true;
        return true;
    }
    // Qt moves a row on to the next page where a cell of the row above ends with a page break. A break before
    // each of the row's own cells would move it twice, since Qt moves a row whose cells all start a page.
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell above = table.cellAt(row - 1, column);
        if (above.row() != row - 1 || above.rowSpan() != 1)
            continue;
        const QTextBlock first = table.cellAt(row, column).firstCursorPosition().block();
        if (table.cellAt(row, column).row() != row || !startsHere(documentLayout()->blockBoundingRect(first).top()))
            return false;
        const QTextBlock last = above.lastCursorPosition().block();
        QTextBlockFormat format = last.blockFormat();
        if (!format.hasProperty(TextProperty::KeptFormat))
            format.setProperty(TextProperty::KeptFormat, QVariant::fromValue(QTextFormat(last.blockFormat())));
        format.setProperty(TextProperty::NoteBreak, true);
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
        QTextCursor(last).setBlockFormat(format);
        FHasNoteBreaks = true;
        return true;
    }
    return false;
}

int TRichDocument::MoveKeptRowsOn(QTextTable& table, int row, int page, std::optional<double> cut) {
    QAbstractTextDocumentLayout& layout = *documentLayout();
    const double paper = PaperSize().height();
    const auto pageOf = [&](double top) { return int(top / paper); };
    // The tops of the first and the last line of a row's own cells, the height of the lines of its highest cell,
    // and its keeping rules.
    struct TRowLines {
        double Top = std::numeric_limits<double>::max();
        double LastTop = -1;
        double Height = 0;
        bool KeepsTogether = false;
        bool KeepsWithNext = false;
    };
    const auto linesOf = [&](int r) {
        TRowLines lines;
        double setHeight = 0; // What the row asks for, as its least or exact height.
        double needed = 0;    // What the paragraphs of its highest cell take, with the spaces between them.
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(r, column);
            if (cell.row() != r || cell.column() != column)
                continue;
            lines.KeepsTogether |= cell.format().boolProperty(TextProperty::KeepsRowTogether);
            if (cell.rowSpan() == 1)
                setHeight = std::max(setHeight,
                                     std::abs(cell.format().intProperty(TextProperty::RowHeight)) / TwipsPerLayoutUnit);
            double height = 0;
            double extent = 0;
            for (QTextBlock block = findBlock(cell.firstPosition());
                 block.isValid() && block.position() <= cell.lastPosition(); block = block.next()) {
                lines.KeepsWithNext |= block.blockFormat().boolProperty(TextProperty::KeepWithNext);
                if (!block.isVisible())
                    continue;
                const double top = layout.blockBoundingRect(block).top();
                for (int i = 0; i < block.layout()->lineCount(); ++i) {
                    const QTextLine line = block.layout()->lineAt(i);
                    lines.Top = std::min(lines.Top, top + line.y());
                    lines.LastTop = std::max(lines.LastTop, top + line.y());
                    height += line.height();
                    extent += LineAdvance(block.blockFormat(), line);
                }
                if (block.position() > cell.firstPosition())
                    extent += block.blockFormat().topMargin() * LayoutUnitsPerPixel;
                if (block.position() + block.length() <= cell.lastPosition())
                    extent += block.blockFormat().bottomMargin() * LayoutUnitsPerPixel;
            }
            lines.Height = std::max(lines.Height, height);
            needed = std::max(needed, extent);
        }
        // Word breaks no row whose text its set height holds: below the text there is nothing to go on with.
        lines.KeepsTogether |= setHeight > 0 && needed <= setHeight + PageTolerance;
        return lines;
    };
    const TRowLines here = linesOf(row);
    if (here.LastTop < 0)
        return -1;
    // Whether the page ends within the row, or above it.
    const bool isBroken = cut ? here.Top < *cut - PageTolerance : pageOf(here.LastTop) > pageOf(here.Top);
    const auto startsLater = [&](const TRowLines& above) {
        return cut ? here.Top >= *cut - PageTolerance : pageOf(here.Top) > pageOf(above.LastTop);
    };
    // Word breaks a row that is higher than a page where it comes.
    const bool goesOn =
        here.KeepsTogether && isBroken && here.Height < paper - FBodyMargins.top() - FBodyMargins.bottom();
    int moved = goesOn ? row : -1;
    double movedTop = here.Top;
    for (int r = row; r > 0; --r) {
        const TRowLines above = linesOf(r - 1);
        if (!above.KeepsWithNext || above.LastTop < 0 || pageOf(above.Top) != page ||
            (r == row && !goesOn && !startsLater(above)))
            break;
        moved = r - 1;
        movedTop = above.Top;
    }
    return moved >= 0 && MoveRowOn(table, moved, pageOf(movedTop)) ? moved : -1;
}

bool TRichDocument::KeepFirstSpace() {
    const QTextBlock block = begin();
    const QTextBlockFormat format = block.blockFormat();
    if (format.topMargin() <= 0 || format.boolProperty(TextProperty::NoteBreak) ||
        QTextCursor(block).currentFrame() != rootFrame())
        return false;
    FHasNoteBreaks = true;
    QTextBlockFormat rest = format;
    for (const int property :
         {int(TextProperty::KeptFormat), int(TextProperty::StartsSection), int(TextProperty::List)})
        rest.clearProperty(property);
    rest.setProperty(TextProperty::JoinsPrevious, true);
    rest.setProperty(TextProperty::NoteBreak, true);
    QTextBlockFormat first = format;
    first.setProperty(TextProperty::KeptFormat, QVariant::fromValue(QTextFormat(format)));
    first.setProperty(TextProperty::NoteBreak, true);
    first.setTopMargin(0);
    first.setBottomMargin(0);
    first.setTextIndent(0);
    first.setLineHeight(0, QTextBlockFormat::FixedHeight);
    // The empty line is no part of the paragraph's box.
    first.clearProperty(TextProperty::Borders);
    first.clearBackground();
    QTextCursor cursor(this);
    cursor.beginEditBlock();
    const auto done = qScopeGuard([&] { cursor.endEditBlock(); });
    const QTextCharFormat mark = block.charFormat();
    cursor.setPosition(block.position());
    cursor.insertBlock(rest, mark);
    cursor.setPosition(0);
    cursor.setBlockFormat(first);
    return true;
}

int TRichDocument::PutInEmptyPage(const QTextBlock& block) {
    FHasNoteBreaks = true;
    QTextBlockFormat empty;
    empty.setProperty(TextProperty::NoteBreak, true);
    empty.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor cursor(this);
    cursor.beginEditBlock();
    const auto done = qScopeGuard([&] { cursor.endEditBlock(); });
    const QTextCharFormat mark = block.charFormat();
    const int position = block.position();
    // Before a table, a paragraph of its own that joins the one before again afterwards.
    if (const QTextFrame* frame = QTextCursor(block).currentFrame(); frame != rootFrame()) {
        while (frame->parentFrame() && frame->parentFrame() != rootFrame())
            frame = frame->parentFrame();
        empty.setProperty(TextProperty::JoinsPrevious, true);
        cursor.setPosition(frame->firstPosition() - 1);
        cursor.insertBlock(empty, mark);
        return cursor.block().position();
    }
    // Before a paragraph, its own block is left empty and keeps its format, which it takes back.
    const QTextBlockFormat format = block.blockFormat();
    QTextBlockFormat rest = format;
    rest.clearProperty(TextProperty::KeptFormat);
    rest.setProperty(TextProperty::JoinsPrevious, true);
    rest.setProperty(TextProperty::NoteBreak, true);
    empty.setProperty(TextProperty::KeptFormat, format.hasProperty(TextProperty::KeptFormat)
                                                    ? format.property(TextProperty::KeptFormat)
                                                    : QVariant::fromValue(QTextFormat(format)));
    cursor.setPosition(position);
    cursor.insertBlock(rest, mark);
    cursor.setPosition(position);
    cursor.setBlockFormat(empty);
    return position;
}

void TRichDocument::LayOutFootnotes(std::map<int, double>& ends) {
    std::map<int, std::pair<int, int>> ranges;
    for (QTextBlock block = begin(); block.isValid(); block = block.next())
        if (const int number = block.blockFormat().intProperty(TextProperty::Footnote); number > 0) {
            auto& range = ranges.try_emplace(number, block.position(), 0).first->second;
            range.second = block.position() + block.length() - 1;
        }
    FFootnotes.reset();
    if (ranges.empty())
        return;
    FFootnotes = std::make_unique<TRichDocument>();
    TDocumentModel model;
    model.Page.Size = FPage.Size;
    model.Page.Margins = FPage.Margins;
    model.Page.LinePitch = FPage.LinePitch;
    FFootnotes->AppendModel(std::move(model));
    std::vector<std::pair<int, int>> starts;
    bool followsTable = false;
    for (const auto& [number, range] : ranges) {
        TStory note = ExtractStory(*this, range.first, range.second);
        MarkFootnote(note, 0);
        QTextCursor cursor(FFootnotes.get());
        cursor.movePosition(QTextCursor::End);
        if (!starts.empty() && !followsTable)
            cursor.insertBlock();
        starts.emplace_back(number, cursor.position());
        TFlowRules rules = {FPage.LinePitch, FPage.AddsParagraphSpaces};
        rules.SpreadsBrokenLines = FPage.SpreadsBrokenLines;
        rules.UnderlinesTrailingSpaces = FPage.UnderlinesTrailingSpaces;
        // The notes are as wide as the first page's text, whose tab stops may take their text into the margin.
        rules.LineWidths.assign(1, FPage.TextWidth());
        InsertStory(cursor, note, rules);
        followsTable = !note.empty() && note.back().Table();
    }
    FFootnotes->PrepareLayout({ToPixels(FPage.Margins.left()), 0, ToPixels(FPage.Margins.right()), 0});
    FFootnotes->setTextWidth(FPage.Size.width() / TwipsPerLayoutUnit);
    QAbstractTextDocumentLayout& layout = *FFootnotes->documentLayout();
    const double end = layout.documentSize().height();
    for (size_t i = 0; i < starts.size(); ++i)
        ends[starts[i].first] =
            i + 1 < starts.size() ? layout.blockBoundingRect(FFootnotes->findBlock(starts[i + 1].second)).top() : end;
}

void TRichDocument::PlaceFootnotes() {
    if (!(FHasFootnotes || HasSectionPapers() || FHasKeepRules || FHasPageKindStarts) || FIsPlacingNotes)
        return;
    FIsPlacingNotes = true;
    FNoteParts.clear();
    FNotePages = 0;
    RemoveNoteBreaks();
    // The layout must be through before the text changes: a change while it is still under way leaves the rest of
    // the text unlaid.
    pageCount();
    // The breaks taken back include the empty line that keeps the space before the first paragraph; it goes in again
    // once the layout is through, and the layout goes through once more.
    if (KeepFirstSpace())
        pageCount();
    std::map<int, double> ends;
    LayOutFootnotes(ends);
    // The same walk keeps the text of a section on lower paper within its page, and keeps paragraphs together as
    // they ask.
    if (FFootnotes || HasSectionPapers() || FHasKeepRules || FHasPageKindStarts) {
        // Where the notes can be cut: below each of their lines.
        std::vector<double> cuts;
        for (QTextBlock block = FFootnotes ? FFootnotes->begin() : QTextBlock(); block.isValid();
             block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i)
                cuts.push_back(layout->position().y() + layout->lineAt(i).y() + layout->lineAt(i).height());
        }
        std::ranges::sort(cuts);
        const double total = FFootnotes ? FFootnotes->documentLayout()->documentSize().height() : 0;
        const double paper = PaperSize().height();
        const double separator = NoteSeparatorHeight;
        const int mostBreaks = 4 * characterCount() / 100 + 100;
        int breaks = 0;
        int page = 0;
        double shown = 0;  // Down the notes, what earlier pages show.
        double wanted = 0; // The end of the notes that the page refers to.
        double textBottom = FBodyMargins.top();
        bool hasText = false;
        // What the walk knows before a line of the page, to go back to where text moves on from an earlier line.
        struct TWalkState {
            double Wanted = 0;
            double TextBottom = 0;
            bool HasText = false;
        };
        const auto state = [&] { return TWalkState{wanted, textBottom, hasText}; };
        const auto restore = [&](const TWalkState& kept) {
            wanted = kept.Wanted;
            textBottom = kept.TextBottom;
            hasText = kept.HasText;
        };
        // Of each block of the body that starts on the page, by its position.
        std::vector<std::pair<int, TWalkState>> blockStarts;
        // The section of the page, and the later sections that start on this page or with the next (0 for none).
        size_t section = 0;
        size_t sectionsMet = 0;
        int metAt = -1;
        size_t startsHere = 0;
        size_t startsNext = 0;
        // Where each section met starts, as the headers go: its page, and whether it starts there.
        std::vector<std::pair<int, bool>> sectionPages;
        // The page of a block's first line, where a block of a table stands where its cell does.
        const auto pageOfBlock = [&](const QTextBlock& block) {
            const QTextLayout* lines = block.layout();
            return int((documentLayout()->blockBoundingRect(block).top() +
                        (lines->lineCount() > 0 ? lines->lineAt(0).y() : 0)) /
                       paper);
        };
        const auto meetSection = [&](const QTextBlock& block) {
            const QTextBlockFormat format = block.blockFormat();
            if (block.position() <= metAt || !format.boolProperty(TextProperty::StartsSection) ||
                sectionsMet >= FPage.LaterSections.size())
                return;
            metAt = block.position();
            const bool startsPage = StartsPage(*this, block);
            sectionPages.emplace_back(pageOfBlock(block), startsPage);
            (startsPage ? startsHere : startsNext) = ++sectionsMet;
        };
        // Whether the section that the block starts would start on a page whose number is of the other kind than it
        // asks for, which an empty page before it mends. Once for each section: a section that numbers its pages
        // anew from the wrong kind gets one.
        size_t emptiedFor = 0;
        const auto needsEmptyPage = [&](const QTextBlock& block) {
            if (!FHasPageKindStarts || block.position() <= metAt || sectionsMet >= FPage.LaterSections.size() ||
                emptiedFor > sectionsMet || breaks >= mostBreaks || !block.isVisible() ||
                !block.blockFormat().boolProperty(TextProperty::StartsSection) || !StartsPage(*this, block))
                return false;
            const TSectionSetup& setup = FPage.LaterSections[sectionsMet];
            if (setup.StartsOn == TStartPage::Next)
                return false;
            const int number = setup.FirstPageNumber.value_or(PageNumber(FPage, sectionPages, pageOfBlock(block)));
            if ((number % 2 != 0) == (setup.StartsOn == TStartPage::Odd))
                return false;
            emptiedFor = sectionsMet + 1;
            return true;
        };
        int sectionStart = 0; // The first page of the section.
        const auto footOf = [&](int p) { return p * paper + SectionFoot(section, p == sectionStart); };
        const auto foot = [&] { return footOf(page); };
        const auto finishPage = [&] {
            const double room = foot() - textBottom - separator;
            double end = shown;
            if (wanted > shown + PageTolerance) {
                end = std::min(wanted, shown + room);
                if (end < wanted) {
                    const auto cut = std::ranges::upper_bound(cuts, end + PageTolerance);
                    end = cut == cuts.begin() ? shown : std::max(shown, *std::prev(cut));
                }
            }
            FNoteParts.emplace_back(shown, end);
            if (end > shown)
                FNotePages = page + 1;
            shown = end;
            blockStarts.clear();
            ++page;
            textBottom = page * paper + FBodyMargins.top();
            hasText = false;
            if (startsNext > 0) {
                section = std::exchange(startsNext, 0);
                sectionStart = -1;
            }
        };
        const auto startPageAt = [&](double top) {
            while (page < int(top / paper))
                finishPage();
            if (startsHere > 0) {
                section = std::exchange(startsHere, 0);
                sectionStart = page;
            }
        };
        const auto noteEnd = [&](const QTextBlock& block, int from, int to) {
            double end = 0;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const int start = fragment.position() - block.position();
                if (start < to && start + fragment.length() > from)
                    if (const auto found = ends.find(fragment.charFormat().intProperty(TextProperty::Footnote));
                        found != ends.end())
                        end = std::max(end, found->second);
            }
            return end;
        };
        // Each break lays out again all that follows it, tables too, whether their text shows or not. So the text
        // beyond a window is taken out of the document in pieces, and each piece is put back once the pages come
        // within half a window of it. A piece starts and ends between two paragraphs of the body and holds no frames
        // but flat tables; from the first other frame on, the text stays and is hidden until the pages reach it.
        struct TKeptPlace {
            QTextCursor* Cursor = nullptr;
            bool IsAnchor = false;
            int Offset = 0; // From the piece's start.
        };
        struct THeldPiece {
            QTextDocumentFragment Text;
            std::vector<int> Hidden; // The hidden blocks, from the piece's start.
            std::vector<TKeptPlace> Places;
        };
        const auto isPieceStart = [&](const QTextBlock& block) {
            const QTextBlock previous = block.previous();
            return previous.isValid() && QTextCursor(block).currentFrame() == rootFrame() &&
                   QTextCursor(previous).currentFrame() == rootFrame();
        };
        const auto isFlatTable = [](const QTextFrame* frame) {
            return qobject_cast<const QTextTable*>(frame) && frame->childFrames().isEmpty() &&
                   frame->frameFormat().position() == QTextFrameFormat::InFlow;
        };
        std::vector<int> pieceStarts; // Of the separator before each piece's first paragraph.
        int heldEnd = 0;
        {
            const QList<QTextFrame*> frames = rootFrame()->childFrames();
            auto nextFrame = frames.begin();
            bool reachesEnd = true;
            for (QTextBlock block = findBlock(NoteWindow); block.isValid(); block = block.next()) {
                while (nextFrame != frames.end() && (*nextFrame)->lastPosition() < block.position())
                    ++nextFrame;
                if (nextFrame != frames.end() && (*nextFrame)->firstPosition() <= block.position() &&
                    !isFlatTable(*nextFrame)) {
                    reachesEnd = false;
                    break;
                }
                if (block.position() < NoteWindow || !isPieceStart(block))
                    continue;
                heldEnd = block.position() - 1;
                if (pieceStarts.empty() || heldEnd >= pieceStarts.back() + NoteWindow / 2)
                    pieceStarts.push_back(heldEnd);
            }
            if (reachesEnd)
                heldEnd = characterCount() - 1;
            while (!pieceStarts.empty() && pieceStarts.back() >= heldEnd)
                pieceStarts.pop_back();
        }
        std::vector<THeldPiece> pieces;
        for (size_t i = 0; i < pieceStarts.size(); ++i) {
            const int start = pieceStarts[i];
            const int end = i + 1 < pieceStarts.size() ? pieceStarts[i + 1] : heldEnd;
            QTextCursor cursor(this);
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            THeldPiece& piece = pieces.emplace_back(THeldPiece{cursor.selection(), {}, {}});
            for (QTextBlock block = findBlock(start + 1); block.isValid() && block.position() < end;
                 block = block.next())
                if (!block.isVisible())
                    piece.Hidden.push_back(block.position() - start);
            for (QTextCursor* kept : FKeptCursors)
                for (const bool isAnchor : {true, false})
                    if (const int place = isAnchor ? kept->anchor() : kept->position(); place >= start && place < end)
                        piece.Places.push_back({kept, isAnchor, place - start});
        }
        // Where the pieces go back: before the text that stays.
        const int keptAfter = characterCount() - heldEnd;
        if (!pieces.empty()) {
            QTextCursor cursor(this);
            cursor.setPosition(pieceStarts.front());
            cursor.setPosition(heldEnd, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        size_t piecesBack = 0;
        std::vector<QTextBlock> held;
        const int hiddenFrom = pieces.empty() ? NoteWindow : characterCount() - keptAfter + 1;
        for (QTextBlock block = findBlock(hiddenFrom); block.isValid(); block = block.next())
            if (block.position() >= hiddenFrom && block.isVisible()) {
                block.setVisible(false);
                held.push_back(block);
            }
        size_t shownHeld = 0;
        const auto reveal = [&](int position) {
            if (piecesBack < pieces.size()) {
                if (characterCount() - keptAfter > position + NoteWindow / 2)
                    return;
                QTextCursor cursor(this);
                cursor.beginEditBlock();
                while (piecesBack < pieces.size() && characterCount() - keptAfter <= position + NoteWindow) {
                    const THeldPiece& piece = pieces[piecesBack++];
                    const int start = characterCount() - keptAfter;
                    cursor.setPosition(start);
                    cursor.insertFragment(piece.Text);
                    for (const int offset : piece.Hidden)
                        findBlock(start + offset).setVisible(false);
                    for (const TKeptPlace& place : piece.Places) {
                        const int anchor = place.IsAnchor ? start + place.Offset : place.Cursor->anchor();
                        const int position = place.IsAnchor ? place.Cursor->position() : start + place.Offset;
                        place.Cursor->setPosition(anchor);
                        place.Cursor->setPosition(position, QTextCursor::KeepAnchor);
                    }
                }
                cursor.endEditBlock();
                if (piecesBack < pieces.size())
                    return;
            }
            if (shownHeld == held.size() || held[shownHeld].position() > position + NoteWindow / 2)
                return;
            const size_t from = shownHeld;
            while (shownHeld < held.size() && held[shownHeld].position() <= position + NoteWindow)
                held[shownHeld++].setVisible(true);
            if (shownHeld > from) {
                const int start = held[from].position();
                markContentsDirty(start, held[shownHeld - 1].position() + held[shownHeld - 1].length() - start);
            }
        };
        if (!held.empty())
            markContentsDirty(held.front().position(), characterCount() - held.front().position());
        QAbstractTextDocumentLayout& layout = *documentLayout();
        // Whether a line of the page that ends at `bottom` and refers to the notes up to `lineWanted` reaches into
        // their room, and may be moved on. The notes of the page go with it whole, but for one longer than half the
        // page, which may go on on the next page from its first line on.
        const auto reachesNotes = [&](double bottom, double lineWanted) {
            double least = lineWanted;
            if (lineWanted - shown > (paper - FBodyMargins.top() - FBodyMargins.bottom()) / 2) {
                const auto cut = std::ranges::upper_bound(cuts, std::max(wanted, shown) + PageTolerance);
                least = cut == cuts.end() ? lineWanted : std::min(lineWanted, *cut);
            }
            const double room = least > shown + PageTolerance ? separator + least - shown : 0;
            return hasText && bottom > foot() - room + PageTolerance && breaks < mostBreaks;
        };
        const auto startOf = [&](const QTextBlock& block) -> const TWalkState* {
            const auto found = std::ranges::find(blockStarts, block.position(), &std::pair<int, TWalkState>::first);
            return found == blockStarts.end() ? nullptr : &found->second;
        };
        const double bodyHeight = paper - FBodyMargins.top() - FBodyMargins.bottom();
        struct TMove {
            QTextBlock Block;
            int Line = 0;
        };
        // Where the text goes on on the next page when the page ends before line `line` of the block, whose lines
        // from `firstHere` on stand on the page: from that line, as the notes or Qt's layout would have it, from one
        // before, or from the start of the paragraph or of those before it that keep with the next. Qt's layout ends
        // the page there already where `isNatural`, which gives nothing where it may stay so; at its line 0 the
        // block has moved on already.
        const auto keptBreak = [&](const QTextBlock& block, int line, int firstHere,
                                   bool isNatural) -> std::optional<TMove> {
            const auto unchanged = [&]() -> std::optional<TMove> {
                if (isNatural)
                    return std::nullopt;
                return TMove{block, line};
            };
            if (!FHasKeepRules || breaks >= mostBreaks || (isNatural && line == 0 && StartsPage(*this, block)))
                return unchanged();
            if (line > 0) {
                const QTextBlockFormat format = block.blockFormat();
                int target = line;
                // No single last or first line of the paragraph stands alone.
                if (format.boolProperty(TextProperty::WidowControl)) {
                    if (block.layout()->lineCount() - target == 1)
                        --target;
                    if (firstHere == 0 && target == 1)
                        target = 0;
                }
                if (format.boolProperty(TextProperty::KeepLines) && firstHere == 0 &&
                    layout.blockBoundingRect(block).height() < bodyHeight)
                    target = 0;
                if (target == line)
                    return unchanged();
                if (target > firstHere)
                    return TMove{block, target};
                if (firstHere > 0)
                    return unchanged();
            }
            const TWalkState* own = line > 0 || !isNatural ? startOf(block) : nullptr;
            QTextBlock first = block;
            const TWalkState* firstStart = own;
            for (QTextBlock previous = block.previous(); previous.isValid(); previous = previous.previous()) {
                if (!previous.isVisible())
                    continue;
                const TWalkState* start = startOf(previous);
                if (!start || !previous.blockFormat().boolProperty(TextProperty::KeepWithNext))
                    break;
                first = previous;
                firstStart = start;
            }
            // Where they fill the page from its top, they are broken as they come.
            if (firstStart && firstStart->HasText && first != block)
                return TMove{first, 0};
            if (own && own->HasText)
                return TMove{block, 0};
            return unchanged();
        };
        // Goes on on the next page from the line of the move, with what the walk knew before it.
        const auto moveOn = [&](const TMove& move, const TWalkState& before) {
            restore(before);
            ++breaks;
            BreakForNotes(move.Block, move.Line);
            finishPage();
        };
        // A row that reaches into the room of the notes goes on on the next page from the line that does, in each of
        // its cells, as word processors break rows. Nested tables are not broken.
        const auto placeTable = [&](QTextTable& table) {
            struct TCellLine {
                double Top = 0;
                double Bottom = 0;
                double NoteEnd = 0;
                QTextBlock Block;
                int Index = 0;
                int Column = 0;
                bool CanBreak = false;
            };
            // Where the rows start, with what the walk knew before each, to go back to where rows move on.
            std::vector<TWalkState> rowStarts;
            for (int row = 0; row < table.rows(); ++row) {
                rowStarts.resize(row);
                rowStarts.push_back(state());
                // The rows that go on whole, and from which the walk goes on again.
                int movedRow = FHasKeepRules && breaks < mostBreaks ? MoveKeptRowsOn(table, row, page) : -1;
                for (bool isBroken = movedRow < 0; isBroken;) {
                    isBroken = false;
                    // The lines of the row that the pages before do not hold, from the top.
                    std::vector<TCellLine> lines;
                    for (int column = 0; column < table.columns(); ++column) {
                        const QTextTableCell cell = table.cellAt(row, column);
                        if (cell.row() != row || cell.column() != column)
                            continue;
                        for (QTextBlock block = findBlock(cell.firstPosition());
                             block.isValid() && block.position() <= cell.lastPosition(); block = block.next()) {
                            const QRectF bounds = layout.blockBoundingRect(block);
                            const QTextLayout* blockLines = block.layout();
                            const bool canBreak = QTextCursor(block).currentFrame() == &table;
                            for (int i = 0; block.isVisible() && i < blockLines->lineCount(); ++i) {
                                const QTextLine line = blockLines->lineAt(i);
                                const double top = bounds.top() + line.y();
                                if (top >= page * paper - PageTolerance)
                                    lines.push_back(
                                        {top, top + LineRoom(block.blockFormat(), line),
                                         noteEnd(block, line.textStart(), line.textStart() + line.textLength()), block,
                                         i, column, canBreak});
                            }
                        }
                    }
                    std::ranges::stable_sort(lines, {}, &TCellLine::Top);
                    for (const TCellLine& line : lines) {
                        startPageAt(line.Top);
                        const double lineWanted = std::max(wanted, line.NoteEnd);
                        if (reachesNotes(line.Bottom, lineWanted)) {
                            if (FHasKeepRules)
                                movedRow = MoveKeptRowsOn(table, row, page, line.Top);
                            if (movedRow >= 0)
                                break;
                            std::vector<bool> isColumnBroken(table.columns());
                            for (const TCellLine& moved : lines)
                                if (moved.Top >= line.Top - PageTolerance && moved.CanBreak &&
                                    !isColumnBroken[moved.Column]) {
                                    BreakForNotes(moved.Block, moved.Index, true);
                                    isColumnBroken[moved.Column] = true;
                                    isBroken = true;
                                }
                            if (isBroken) {
                                ++breaks;
                                finishPage();
                                break;
                            }
                        }
                        wanted = lineWanted;
                        textBottom = std::max(textBottom, std::min(line.Bottom, (page + 1) * paper));
                        hasText = true;
                    }
                }
                if (movedRow >= 0) {
                    restore(rowStarts[movedRow]);
                    ++breaks;
                    row = movedRow - 1;
                }
            }
        };
        for (QTextBlock block = begin(); block.isValid();) {
            // The walk judges a block's page once its text is back and shown.
            if (FHasPageKindStarts)
                reveal(block.position() + block.length());
            if (needsEmptyPage(block)) {
                ++breaks;
                block = findBlock(PutInEmptyPage(block));
                continue;
            }
            QTextFrame* frame = QTextCursor(block).currentFrame();
            if (frame != rootFrame()) {
                while (frame->parentFrame() && frame->parentFrame() != rootFrame())
                    frame = frame->parentFrame();
                reveal(frame->lastPosition());
                // A box that the text passes above and below stands in the flow, and goes with its anchor as one
                // that floats.
                const auto box = frame->frameFormat()
                                     .property(TextProperty::FloatingBox)
                                     .value<std::shared_ptr<const TStoryTable>>();
                const bool isInFlow =
                    frame->frameFormat().position() == QTextFrameFormat::InFlow && !(box && IsBetweenText(*box));
                // The paragraphs before a table that keep with the next go on with it where Qt moves it on.
                if (const auto* table = qobject_cast<QTextTable*>(frame);
                    table && isInFlow && !table->format().boolProperty(TextProperty::IsColumnSet) &&
                    block.position() == frame->firstPosition() && block.isVisible() &&
                    block.layout()->lineCount() > 0 &&
                    int((layout.blockBoundingRect(block).top() + block.layout()->lineAt(0).y()) / paper) > page)
                    if (const std::optional<TMove> move = keptBreak(block, 0, 0, true)) {
                        moveOn(*move, *startOf(move->Block));
                        block = move->Block;
                        continue;
                    }
                // On paper of one size, a table's rows are broken for notes; on lower paper a row that reaches
                // beyond its page moves on whole.
                if (QTextTable* table = qobject_cast<QTextTable*>(frame);
                    table && isInFlow && !HasSectionPapers() &&
                    !table->format().boolProperty(TextProperty::IsColumnSet)) {
                    meetSection(block);
                    placeTable(*table);
                    block = findBlock(table->lastPosition() + 1);
                    continue;
                }
                // Columns and floating boxes are not broken for notes: their references count where they stand.
                while (block.isValid() && block.position() <= frame->lastPosition()) {
                    meetSection(block);
                    const QRectF cell = layout.blockBoundingRect(block);
                    const QTextLayout* lines = block.layout();
                    bool isMoved = false;
                    for (int i = 0; isInFlow && block.isVisible() && i < lines->lineCount(); ++i) {
                        const QTextLine line = lines->lineAt(i);
                        const double top = cell.top() + line.y();
                        startPageAt(top);
                        // But on lower paper, a row that reaches beyond its page moves on to the next.
                        const int linePage = int(top / paper);
                        auto* table = qobject_cast<QTextTable*>(frame);
                        if (HasSectionPapers() && table && QTextCursor(block).currentFrame() == frame &&
                            top + LineRoom(block.blockFormat(), line) > footOf(linePage) + PageTolerance &&
                            breaks < mostBreaks) {
                            const int row = table->cellAt(block.position()).row();
                            if (MoveRowOn(*table, row, linePage)) {
                                ++breaks;
                                block = table->cellAt(row, 0).firstCursorPosition().block();
                                isMoved = true;
                                break;
                            }
                        }
                        wanted =
                            std::max(wanted, noteEnd(block, line.textStart(), line.textStart() + line.textLength()));
                        textBottom = std::max(textBottom,
                                              std::min(top + LineRoom(block.blockFormat(), line), (page + 1) * paper));
                        hasText = true;
                    }
                    if (!isMoved)
                        block = block.next();
                }
                continue;
            }
            reveal(block.position() + block.length());
            meetSection(block);
            const QRectF bounds = layout.blockBoundingRect(block);
            const QTextLayout* lines = block.layout();
            const QTextBlockFormat format = block.blockFormat();
            // A line of no height, as the one that keeps the space before the first paragraph, is no text.
            const bool isText = format.lineHeightType() != QTextBlockFormat::FixedHeight || format.lineHeight() > 0;
            std::vector<TWalkState> lineStarts;
            std::optional<TMove> move;
            int firstHere = 0; // The first line of the block on the page.
            for (int i = 0; block.isVisible() && i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                const double top = bounds.top() + line.y();
                const double bottom = top + LineRoom(format, line);
                if (int(top / paper) > page && (move = keptBreak(block, i, firstHere, true)))
                    break;
                const int linePage = page;
                startPageAt(top);
                if (page != linePage)
                    firstHere = i;
                lineStarts.push_back(state());
                if (i == 0)
                    blockStarts.emplace_back(block.position(), state());
                const double lineWanted =
                    std::max(wanted, noteEnd(block, line.textStart(), line.textStart() + line.textLength()));
                if (reachesNotes(bottom, lineWanted)) {
                    move = keptBreak(block, i, firstHere, false);
                    break;
                }
                wanted = lineWanted;
                textBottom = bottom;
                hasText |= isText;
            }
            if (!move) {
                block = block.next();
                continue;
            }
            moveOn(*move, move->Line > 0 ? lineStarts[move->Line] : *startOf(move->Block));
            // A block that was broken goes on in the next one; one that was moved starts again on the next page.
            block = move->Line > 0 ? move->Block.next() : move->Block;
        }
        reveal(std::numeric_limits<int>::max() - NoteWindow);
        // Notes that nothing refers to end the last page.
        wanted = total;
        finishPage();
        for (int more = 0; shown < total - PageTolerance && more < MaxNotePages; ++more)
            finishPage();
    }
    FNotesLayout = std::pair(revision(), pageSize());
    FIsPlacingNotes = false;
}
