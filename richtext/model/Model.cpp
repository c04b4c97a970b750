#include "richtext/model/Model.h"

#include "base/Errors.h"
#include "base/SymbolFonts.h"
#include "richtext/model/Drawing.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <set>

namespace {

constexpr int MaxParagraphs = 400'000;
constexpr size_t MaxTabStops = 64;
constexpr int MinTextExtent = TwipsPerInch / 2;
/// Five lines and gaps of the widest line that a border draws, six points.
constexpr int MaxBorderExtent = 30 * TwipsPerPoint;

/// Control characters, and those that QTextDocument keeps for its own structure.
bool IsUnprintable(QChar c) {
    const char16_t code = c.unicode();
    if (code < u' ')
        return code != u'\t' && code != PageBreak && code != ColumnBreak;
    return code == QChar::ParagraphSeparator || code == QChar::ObjectReplacementCharacter || code == 0xFDD0 ||
           code == 0xFDD1;
}

} // namespace

void TParaStyle::SetTab(TTabStop tab) {
    ClearTab(tab.Position);
    if (Tabs.size() < MaxTabStops && std::abs(int64_t(tab.Position)) <= MaxLength)
        Tabs.insert(std::ranges::upper_bound(Tabs, tab.Position, {}, &TTabStop::Position), tab);
}

void TParaStyle::ClearTab(int position) {
    std::erase_if(Tabs, [&](const TTabStop& tab) { return tab.Position == position; });
}

void TParaStyle::SetOutlineLevel(int level) {
    constexpr int BodyText = 9;
    HeadingLevel = level >= 0 && level < BodyText ? level + 1 : 0;
}

void TParaStyle::ApplyUnits(double charWidth) {
    constexpr double Hundredths = 100;
    const auto twips = [](int hundredths, double unit) {
        return int(std::clamp(std::round(hundredths * unit / Hundredths), double(-MaxLength), double(MaxLength)));
    };
    const TParaUnits units = std::exchange(Units, {});
    for (auto [own, indent] : {std::pair{units.Left, &TParaStyle::LeftIndent},
                               {units.Right, &TParaStyle::RightIndent},
                               {units.First, &TParaStyle::FirstIndent}})
        if (own != 0)
            this->*indent = twips(own, charWidth);
    for (auto [own, space] :
         {std::pair{units.Before, &TParaStyle::SpaceBefore}, {units.After, &TParaStyle::SpaceAfter}})
        if (own > 0)
            this->*space = twips(own, SingleLineSpacing);
}

TStoryBorder TStoryBorder::FromEighths(int eighths, QColor color) {
    return {std::clamp(eighths, 0, UINT8_MAX) * TwipsPerPoint / 8, color, true};
}

int TStoryBorder::Eighths() const {
    return std::clamp(Width * 8 / TwipsPerPoint, 2, UINT8_MAX);
}

std::vector<int> TStoryBorder::Lines() const {
    using enum TBorderStyle;
    const int w = std::max(Width, 0);
    // The thick line has the border's width. A small gap and the thin line beside it are a quarter of it, a medium
    // one half of it; a large gap is as wide as the thick line. The names go downward or rightward, the other way
    // round: a thin-thick border has its thin line below or right of the thick one, so that a box of thin-thick top
    // and left sides and thick-thin bottom and right ones has its thick lines outside.
    const int quarter = std::max(w / 4, 1);
    const int half = std::max(w / 2, 1);
    switch (Style) {
    case Double:
    case DoubleWave:
        return {w, w, w};
    case Triple:
        return {w, w, w, w, w};
    case ThinThickSmallGap:
    case ThickThinSmallGap:
    case ThinThickThinSmallGap:
    case ThinThickMediumGap:
    case ThickThinMediumGap:
    case ThinThickThinMediumGap:
    case ThinThickLargeGap:
    case ThickThinLargeGap:
    case ThinThickThinLargeGap: {
        // Of each size of gap in turn: thin-thick, thick-thin and thin-thick-thin.
        const int kind = int(Style) - int(ThinThickSmallGap);
        static_assert(int(ThinThickThinLargeGap) - int(ThinThickSmallGap) == 8);
        const int gap = kind < 3 ? quarter : kind < 6 ? half : w;
        const int thin = kind >= 3 && kind < 6 ? half : quarter;
        return kind % 3 == 0   ? std::vector{w, gap, thin}
               : kind % 3 == 1 ? std::vector{thin, gap, w}
                               : std::vector{thin, gap, w, gap, thin};
    }
    case Emboss:
    case Engrave:
        return {w, quarter, w};
    default:
        return {w};
    }
}

int TStoryBorder::Extent() const {
    int extent = 0;
    for (const int part : Lines())
        extent += part;
    // A wave swings across its line's width to either side.
    return Style == TBorderStyle::Wave || Style == TBorderStyle::DoubleWave ? extent + 2 * std::max(Width, 0) : extent;
}

bool HasBorders(const TParaBorders& borders) {
    return std::ranges::any_of(borders, [](const TStoryBorder& border) { return border.Width > 0; });
}

int BorderExtent(const TStoryBorder& border) {
    return border.Width > 0
               ? std::clamp(border.Extent(), 0, MaxBorderExtent) + std::clamp(border.Space, 0, MaxBorderSpace)
               : 0;
}

bool SharesBorders(const TParaStyle& upper, const TParaStyle& lower) {
    return upper.Borders == lower.Borders && upper.LeftIndent == lower.LeftIndent &&
           upper.RightIndent == lower.RightIndent;
}

void TParagraph::AddText(QStringView text, const TCharStyle& style) {
    if (text.isEmpty() || (style.Hidden && style.Revision.Kind != TRevision::Deleted))
        return;
    QString shown = text.toString();
    shown.removeIf(IsUnprintable);
    TStoryRun run = {style, shown};
    if (const TComplexScript complex = std::exchange(run.Style.Complex, {}); complex.IsOn) {
        run.Style.HalfPoints = complex.HalfPoints;
        run.Style.Bold = complex.Bold;
        run.Style.Italic = complex.Italic;
        if (!complex.Font.isEmpty())
            run.Style.Font = complex.Font;
    }
    if (IsSymbolFont(run.Style.Font)) {
        run.Text = SymbolsToUnicode(shown, run.Style.Font);
        run.Style.Font = TCharStyle().Font;
    }
    if (!Runs.empty() && !Runs.back().Picture && Runs.back().Style == run.Style)
        Runs.back().Text += run.Text;
    else if (!run.Text.isEmpty())
        Runs.push_back(std::move(run));
}

void TParagraph::AddPicture(std::shared_ptr<const TStoryPicture> picture, QSize size, const TCharStyle& style) {
    if (picture && (!style.Hidden || style.Revision.Kind == TRevision::Deleted))
        Runs.push_back({style, {}, std::move(picture), size.boundedTo({MaxLength, MaxLength})});
}

std::optional<TCharStyle> CommonStyleLook(const TStory& story) {
    std::map<std::pair<QString, int>, std::pair<int, const TCharStyle*>> counts;
    for (const TStoryBlock& block : story)
        if (const TParagraph* paragraph = block.Paragraph(); paragraph && paragraph->StyleLook) {
            auto& [count, first] = counts[{paragraph->StyleLook->Font, paragraph->StyleLook->HalfPoints}];
            if (count++ == 0)
                first = &*paragraph->StyleLook;
        }
    const auto most = std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second.first; });
    return most == counts.end() ? std::nullopt : std::optional(*most->second.second);
}

bool IsDeletedParagraph(const TParagraph& paragraph) {
    return paragraph.MarkStyle.Revision.Kind == TRevision::Deleted &&
           std::ranges::all_of(paragraph.Runs,
                               [](const TStoryRun& run) { return run.Style.Revision.Kind == TRevision::Deleted; });
}

namespace {

/// Calls `visit` with every paragraph of a story, those of its tables too.
void VisitParagraphs(TStory& story, const std::function<void(TParagraph&)>& visit) {
    for (TStoryBlock& block : story) {
        if (TParagraph* paragraph = block.Paragraph())
            visit(*paragraph);
        else if (auto* table = std::get_if<TStoryTable>(&block))
            for (TStoryRow& inner : table->Rows)
                for (TStoryCell& cell : inner.Cells)
                    VisitParagraphs(cell.Content, visit);
    }
}

/// Calls `visit` with every paragraph of the cells of a row, those of nested tables too.
void VisitRowParagraphs(TStoryRow& row, const std::function<void(TParagraph&)>& visit) {
    for (TStoryCell& cell : row.Cells)
        VisitParagraphs(cell.Content, visit);
}

} // namespace

void MarkRowContent(TStoryRow& row) {
    const auto markStory = [](TStory& story, const TRevisionMark& revision) {
        if (revision.Kind == TRevision::None)
            return;
        const auto mark = [&](TCharStyle& style) {
            if (style.Revision.Kind == TRevision::None)
                style.Revision = revision;
        };
        VisitParagraphs(story, [&](TParagraph& paragraph) {
            mark(paragraph.MarkStyle);
            for (TStoryRun& run : paragraph.Runs)
                mark(run.Style);
        });
    };
    for (TStoryCell& cell : row.Cells)
        markStory(cell.Content, cell.Revision);
    for (TStoryCell& cell : row.Cells)
        markStory(cell.Content, row.Revision);
}

void FindRowRevisions(TStory& story) {
    for (TStoryBlock& block : story) {
        auto* table = std::get_if<TStoryTable>(&block);
        if (!table)
            continue;
        for (TStoryRow& row : table->Rows) {
            std::optional<TRevisionMark> shared;
            bool isWhole = true;
            const auto check = [&](const TCharStyle& style) {
                const TRevisionMark& mark = style.Revision;
                if (!shared)
                    shared = mark;
                isWhole &= mark.Kind != TRevision::None && mark.Kind == shared->Kind && mark.Author == shared->Author;
            };
            VisitRowParagraphs(row, [&](TParagraph& paragraph) {
                check(paragraph.MarkStyle);
                for (const TStoryRun& run : paragraph.Runs)
                    check(run.Style);
            });
            if (isWhole && shared && row.Revision.Kind == TRevision::None)
                row.Revision = {shared->Kind, shared->Author, shared->Time};
            for (TStoryCell& cell : row.Cells)
                FindRowRevisions(cell.Content);
        }
    }
}

QDateTime FromDttm(uint32_t dttm) {
    const QDate date(int(dttm >> 20 & 0x1FF) + 1900, int(dttm >> 16 & 0xF), int(dttm >> 11 & 0x1F));
    const QTime time(int(dttm >> 6 & 0x1F), int(dttm & 0x3F));
    if (dttm == 0 || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone::utc());
}

uint32_t ToDttm(const QDateTime& time) {
    if (!time.isValid())
        return 0;
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    if (date.year() < 1900 || date.year() > 1900 + 0x1FF)
        return 0;
    return uint32_t(date.dayOfWeek() % 7) << 29 | uint32_t(date.year() - 1900) << 20 | uint32_t(date.month()) << 16 |
           uint32_t(date.day()) << 11 | uint32_t(utc.time().hour()) << 6 | uint32_t(utc.time().minute());
}

int TDocumentModel::AuthorIndex(const QString& name) {
    const auto known = std::ranges::find(Authors, name);
    if (known != Authors.end())
        return int(known - Authors.begin());
    Authors.push_back(name);
    return int(Authors.size()) - 1;
}

void TPaper::Repair() {
    const auto fits = [](int length) { return length >= 2 * MinTextExtent && length <= MaxLength; };
    if (!fits(Size.width()) || !fits(Size.height()))
        Size = TPaper().Size;
    // A negative margin says that the header or the footer may not push it.
    HasFixedTop |= Margins.top() < 0;
    HasFixedBottom |= Margins.bottom() < 0;
    const auto bounded = [](int margin) { return std::abs(std::clamp(margin, -MaxLength, MaxLength)); };
    Margins = {bounded(Margins.left()), bounded(Margins.top()), bounded(Margins.right()), bounded(Margins.bottom())};
    if (TextWidth() < MinTextExtent || Size.height() - Margins.top() - Margins.bottom() < MinTextExtent)
        Margins = QMargins() + MinTextExtent / 2;
    HeaderDistance = std::clamp(HeaderDistance, 0, Size.height() / 4);
    FooterDistance = std::clamp(FooterDistance, 0, Size.height() / 4);
}

double CharPitchOf(int halfPoints, int64_t charSpace) {
    constexpr double Fraction = 4096;
    // The number is kept in 32 bits, and files write the negative ones without their sign.
    const auto space = int32_t(uint32_t(std::clamp<int64_t>(charSpace, INT32_MIN, UINT32_MAX)));
    return halfPoints * (TwipsPerPoint / 2.0) + space * (TwipsPerPoint / Fraction);
}

int32_t CharSpaceOf(double pitch, int halfPoints) {
    constexpr double Fraction = 4096;
    const double space = std::round((pitch - halfPoints * (TwipsPerPoint / 2.0)) * (Fraction / TwipsPerPoint));
    return int32_t(std::clamp<double>(space, INT32_MIN, INT32_MAX));
}

void TPageSetup::Repair() {
    constexpr int NarrowestTab = TwipsPerPoint;
    TPaper::Repair();
    if (TabWidth < NarrowestTab || TabWidth > MaxLength)
        TabWidth = DefaultTabWidth;
    // A grid of lines further apart than the page is high holds no line; such pitches would take endless pages.
    LinePitch = std::clamp(LinePitch, 0, Size.height() - Margins.top() - Margins.bottom());
    // A cell narrower than a point, or wider than the line, holds no character as a word processor sets it.
    if (!(CharPitch >= TwipsPerPoint && CharPitch <= TextWidth()))
        CharGrid = TCharGrid::None;
    if (CharGrid == TCharGrid::None)
        CharPitch = 0;
    // Page numbers as large as the files of word processors hold; beyond, counting on would overflow.
    static constexpr int MostPageNumber = 32767;
    const auto repairNumber = [](TSectionSetup& section) {
        if (section.FirstPageNumber)
            section.FirstPageNumber = std::clamp(*section.FirstPageNumber, 0, MostPageNumber);
    };
    repairNumber(*this);
    for (TSectionSetup& section : LaterSections) {
        section.TPaper::Repair();
        repairNumber(section);
    }
}

void TDocumentModel::AppendNotes(TStory endnotes, TStory footnotes) {
    for (TStory* notes : {&endnotes, &footnotes}) {
        if (notes->empty())
            continue;
        TParagraph rule;
        rule.Style.Borders[BottomSide] = ThinBorder;
        rule.Style.RightIndent = std::clamp(Page.Size.width(), 0, MaxLength) / 2;
        if (notes == &footnotes)
            rule.Style.Footnote = FootnoteRule;
        else
            rule.Style.Endnote = EndnoteRule;
        Body.emplace_back(std::move(rule));
        AppendStory(Body, std::move(*notes));
    }
}

namespace {

/// Collects the numbers of the notes of one kind that the text refers to. False where a floating box refers to one:
/// Word keeps no notes in text boxes.
bool CollectReferences(const TStory& story, int TCharStyle::*kind, std::set<int>& numbers, bool isInBox = false) {
    for (const TStoryBlock& block : story) {
        if (const TParagraph* paragraph = block.Paragraph()) {
            for (const TStoryRun& run : paragraph->Runs)
                if (run.Style.*kind > 0 && (isInBox || !numbers.insert(run.Style.*kind).second))
                    return false;
            continue;
        }
        const bool isBox = isInBox || IsFloatingBox(*block.Table());
        for (const TStoryRow& row : block.Table()->Rows)
            for (const TStoryCell& cell : row.Cells)
                if (!CollectReferences(cell.Content, kind, numbers, isBox))
                    return false;
    }
    return true;
}

/// Takes the notes of one kind, which follow their rule at the end of `body`, out of it. Leaves `body` as it is where
/// one of them is not referred to, or is referred to twice or from a floating box.
std::map<int, TStory> TakeNotes(TStory& body, int TCharStyle::*reference, int TParaStyle::*mark) {
    const auto rule = std::ranges::find_if(body, [&](const TStoryBlock& block) {
        const TParagraph* paragraph = block.Paragraph();
        return paragraph && paragraph->Style.*mark < 0;
    });
    if (rule == body.end())
        return {};
    std::set<int> references;
    if (!CollectReferences(TStory(body.begin(), rule), reference, references))
        return {};
    std::map<int, TStory> notes;
    // A table in a note has no number of its own: it belongs to the paragraph above it.
    int number = 0;
    for (auto block = std::next(rule); block != body.end(); ++block) {
        if (const TParagraph* paragraph = block->Paragraph(); paragraph && paragraph->Style.*mark > 0)
            number = paragraph->Style.*mark;
        if (number == 0 || !references.contains(number))
            return {};
        notes[number].push_back(*block);
    }
    body.erase(rule, body.end());
    for (auto& [number, note] : notes)
        for (TStoryBlock& block : note)
            if (TParagraph* paragraph = block.Paragraph())
                paragraph->Style.*mark = 0;
    return notes;
}

} // namespace

TFootnotes::TFootnotes(const TStory& body) : Body(body) {
    // The footnotes follow the endnotes.
    Notes = TakeNotes(Body, &TCharStyle::Footnote, &TParaStyle::Footnote);
    if (Notes.empty() && std::ranges::any_of(Body, [](const TStoryBlock& block) {
            const TParagraph* paragraph = block.Paragraph();
            return paragraph && paragraph->Style.Footnote == FootnoteRule;
        }))
        return;
    Endnotes = TakeNotes(Body, &TCharStyle::Endnote, &TParaStyle::Endnote);
}

void MarkFootnote(TStory& note, int number) {
    for (TStoryBlock& block : note)
        if (TParagraph* paragraph = block.Paragraph())
            paragraph->Style.Footnote = number;
}

void MarkEndnote(TStory& note, int number) {
    for (TStoryBlock& block : note)
        if (TParagraph* paragraph = block.Paragraph())
            paragraph->Style.Endnote = number;
}

void CountParagraph(int& count) {
    if (++count > MaxParagraphs)
        throw EFormatError("The document has too many paragraphs.");
}

std::optional<TStoryTable> TextBox(TStory& content, QSize size, TFloat side, const TBoxPlace& place, TTextFlow flow,
                                   const TBoxInsets& insets) {
    constexpr int LeastWidth = 4 * TBoxInsets().Left;
    const bool isTurned = flow != TTextFlow::Across;
    // A box kept without a height, as a frame that grows with its text is saved, grows with its text again.
    const bool growsDown = size.height() == 0 && !isTurned;
    if ((isTurned ? size.height() : size.width()) < LeastWidth || size.width() <= 0 || size.height() < 0 ||
        (size.height() == 0 && !growsDown) || content.empty())
        return std::nullopt;
    TStoryTable box;
    box.Float = side;
    box.Place = place;
    box.Place.FitsHeight |= growsDown;
    const auto bounded = [](int inset) { return std::clamp(inset, 0, MaxLength); };
    box.CellPadding = bounded(insets.Left);
    box.BoxInsetAbove = bounded(insets.Top);
    box.BoxInsetBelow = bounded(insets.Bottom);
    TStoryRow row = {0, std::min(size.height(), MaxLength)};
    row.Cells.push_back({.Width = std::min(size.width(), MaxLength),
                         .PaddingRight = insets.Right == insets.Left ? -1 : bounded(insets.Right),
                         .Flow = flow,
                         .Content = std::move(content)});
    AppendRow(box, std::move(row), {});
    return box;
}

TBoxInsets InsetsOf(const TStoryTable& box) {
    const TStoryCell* cell = box.Rows.empty() || box.Rows[0].Cells.empty() ? nullptr : &box.Rows[0].Cells[0];
    const int left = cell && cell->Padding >= 0 ? cell->Padding : box.CellPadding;
    return {left, box.BoxInsetAbove, cell && cell->PaddingRight >= 0 ? cell->PaddingRight : left, box.BoxInsetBelow};
}

std::optional<TStoryTable> PictureBox(std::shared_ptr<const TStoryPicture> picture, QSize size, const TCharStyle& style,
                                      TFloat side, const TBoxPlace& place) {
    TParagraph holder;
    holder.AddPicture(std::move(picture), size, style);
    if (holder.Runs.empty() || size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    TStoryTable box;
    box.Float = side;
    box.Place = place;
    box.CellPadding = 0;
    TStoryRow row = {0, std::min(size.height(), MaxLength)};
    row.Cells.push_back({.Width = std::min(size.width(), MaxLength), .Content = {std::move(holder)}});
    AppendRow(box, std::move(row), {});
    return box;
}

void SetBackdrop(TStoryTable& box, TShapeDrawing drawing) {
    if (drawing.Shapes.empty() || drawing.Size.isEmpty() || box.Rows.empty() || box.Rows[0].Cells.empty())
        return;
    if (box.Float == TFloat::Over || box.Float == TFloat::Under) {
        box.Backdrop = std::make_shared<const TShapeDrawing>(std::move(drawing));
        return;
    }
    TStoryCell& cell = box.Rows[0].Cells[0];
    for (const TDrawnShape& shape : drawing.Shapes)
        if (!cell.Background.isValid() && shape.Fill.isValid())
            cell.Background = shape.Fill;
    // The outline of a rectangle, its only shape, is the edge of its cell.
    const TDrawnShape& only = drawing.Shapes.front();
    const QRectF bounds = only.Path.boundingRect();
    const bool isRectangle = drawing.Shapes.size() == 1 && bounds.width() >= 2 && bounds.height() >= 2 &&
                             (only.Path.isEmpty() || only.Path.contains(bounds.adjusted(1, 1, -1, -1)));
    const bool hasEdges = std::ranges::any_of(cell.Borders, [](const TStoryBorder& side) { return side.Width > 0; });
    if (isRectangle && !hasEdges && only.Line.isValid() && only.LineWidth > 0)
        cell.Borders.fill(
            {.Width = std::clamp(int(std::lround(only.LineWidth)), 1, MaxLength), .Color = only.Line, .IsOwn = true});
}

TBoxLook BoxLookOf(const TStoryTable& box) {
    TBoxLook look;
    if (box.Rows.empty() || box.Rows[0].Cells.empty())
        return look;
    const TStoryCell& cell = box.Rows[0].Cells[0];
    look.Fill = cell.Background;
    if (std::ranges::all_of(cell.Borders, [](const TStoryBorder& side) { return side.Width > 0; }))
        look.Outline = cell.Borders[TopSide];
    if (look.Fill.isValid() || look.Outline.Width > 0 || !box.Backdrop || box.Backdrop->Shapes.size() != 1)
        return look;
    const TDrawnShape& shape = box.Backdrop->Shapes[0];
    const QRectF bounds = shape.Path.boundingRect();
    if (bounds.width() < 2 || bounds.height() < 2 || !shape.Path.contains(bounds.adjusted(1, 1, -1, -1)))
        look.Shape = &shape;
    look.Fill = shape.Fill;
    if (shape.Line.isValid())
        look.Outline = {std::clamp(int(std::lround(shape.LineWidth)), 1, MaxLength), shape.Line};
    return look;
}

namespace {

/// The width of a frame's pictures where it holds nothing else; 0 otherwise.
int PicturesWidth(const TStory& content) {
    int widest = 0;
    for (const TStoryBlock& block : content) {
        const TParagraph* paragraph = block.Paragraph();
        if (!paragraph)
            return 0;
        int width = 0;
        for (const TStoryRun& run : paragraph->Runs) {
            if (!run.Picture && !run.Text.trimmed().isEmpty())
                return 0;
            width += run.Picture ? run.PictureSize.width() : 0;
        }
        widest = std::max(widest, width);
    }
    return std::min(widest, MaxLength);
}

/// A box at the frame's place, which `content` fills.
TStoryTable FrameBox(TParaFrame frame, TStory content, bool isMargin, int textWidth, int leftMargin) {
    if (!frame.IsPlacedDown) {
        frame.Place.Down = TBoxPlace::TFrom::Anchor;
        frame.Place.Offset.setY(0);
        frame.Place.Alignment &= ~Qt::AlignVertical_Mask;
    }
    // A frame of pictures is as wide as they are.
    const int width = frame.Size.width() > 0 ? std::min(frame.Size.width(), MaxLength) : PicturesWidth(content);
    TStoryTable box;
    box.CellPadding = 0;
    box.Place = frame.Place;
    box.Place.FitsWidth = width == 0;
    box.Place.FitsHeight = !frame.IsExactHeight;
    const int left = frame.Place.Offset.x() - (frame.Place.Across == TBoxPlace::TFrom::Page ? leftMargin : 0);
    const bool isRight = frame.Place.Alignment & Qt::AlignRight ||
                         (!(frame.Place.Alignment & Qt::AlignHCenter) && left + width / 2 > textWidth / 2);
    box.Float = isMargin || width == 0 || !frame.Wraps ? TFloat::Over : isRight ? TFloat::Right : TFloat::Left;
    TStoryRow row = {0, std::clamp(frame.Size.height(), 0, MaxLength)};
    row.Cells.push_back({.Width = width > 0 ? width : std::max(textWidth, 1), .Content = std::move(content)});
    AppendRow(box, std::move(row), {});
    return box;
}

} // namespace

void PlaceFrames(TStory& story, bool isMargin, int textWidth, int leftMargin) {
    TStory placed;
    placed.reserve(story.size());
    TParaFrame open; ///< The frame of the paragraphs that are gathered; none after other blocks.
    TStory gathered;
    const auto close = [&] {
        if (!gathered.empty())
            placed.emplace_back(FrameBox(open, std::exchange(gathered, {}), isMargin, textWidth, leftMargin));
        open = {};
    };
    for (TStoryBlock& block : story) {
        TParagraph* paragraph = block.Paragraph();
        // A section's start stays in the flow, where the layout finds it.
        if (!paragraph || !paragraph->Style.Frame.IsOn || paragraph->Style.StartsSection) {
            close();
            placed.push_back(std::move(block));
            continue;
        }
        TParaFrame frame = std::exchange(paragraph->Style.Frame, {});
        if (open != frame)
            close();
        open = frame;
        gathered.push_back(std::move(block));
    }
    close();
    story = std::move(placed);
}

void PlaceTable(TStoryTable& table, const TBoxPlace& place) {
    if (table.Rows.size() == 1 && table.Rows[0].Cells.size() == 1)
        return;
    if (place.Alignment & Qt::AlignHCenter) {
        table.Alignment = TAlignment::Center;
        return;
    }
    table.Float = place.Alignment & Qt::AlignRight ? TFloat::Right : TFloat::Left;
    table.Place = place;
}

void MirrorRows(TStoryTable& table) {
    const auto widthOf = [](const TStoryRow& row) {
        return std::accumulate(row.Cells.begin(), row.Cells.end(), qint64(0),
                               [](qint64 sum, const TStoryCell& cell) { return sum + cell.Width; });
    };
    qint64 left = std::numeric_limits<qint64>::max();
    qint64 right = std::numeric_limits<qint64>::min();
    for (const TStoryRow& row : table.Rows) {
        left = std::min<qint64>(left, row.Left);
        right = std::max(right, row.Left + widthOf(row));
    }
    for (TStoryRow& row : table.Rows) {
        row.Left = int(std::clamp<qint64>(left + right - (row.Left + widthOf(row)), -MaxLength, MaxLength));
        std::ranges::reverse(row.Cells);
        for (TStoryCell& cell : row.Cells) {
            std::swap(cell.Borders[LeftSide], cell.Borders[RightSide]);
            if (cell.Padding >= 0 && cell.PaddingRight >= 0)
                std::tie(cell.Padding, cell.PaddingRight) = std::pair(cell.PaddingRight, cell.Padding);
        }
    }
}

void AlignBetweenText(TStoryTable& box, int textWidth, int leftMargin) {
    if (box.Float != TFloat::None || box.Rows.empty() || box.Rows[0].Cells.empty())
        return;
    const int width = box.Rows[0].Cells[0].Width;
    const int left = box.Place.Offset.x() - (box.Place.Across == TBoxPlace::TFrom::Page ? leftMargin : 0);
    const int center = left + width / 2;
    box.Alignment = std::abs(center - textWidth / 2) < textWidth / 10 ? TAlignment::Center
                    : center > textWidth / 2                          ? TAlignment::Right
                                                                      : TAlignment::Left;
    if (box.Alignment == TAlignment::Left)
        box.Rows[0].Left = std::clamp(left, 0, std::max(textWidth - width, 0));
}

void AppendStory(TStory& story, TStory more) {
    std::ranges::move(more, std::back_inserter(story));
}

bool EndsWithParagraph(const TStory& story) {
    return !story.empty() && story.back().Paragraph();
}

void AppendRow(TStoryTable& table, TStoryRow row, const TTableBorders& borders) {
    if (row.Cells.empty())
        return;
    const TStoryBorder& betweenRows = borders[SideCount];
    const TStoryBorder& betweenColumns = borders[SideCount + 1];
    const auto inherit = [](TStoryBorder& border, const TStoryBorder& from) {
        if (!border.IsOwn) {
            border = from;
            border.IsOwn = false;
            border.Space = 0;
        }
    };
    if (!table.Rows.empty())
        for (TStoryCell& cell : table.Rows.back().Cells)
            inherit(cell.Borders[BottomSide], betweenRows);
    for (TStoryCell& cell : row.Cells) {
        inherit(cell.Borders[TopSide], table.Rows.empty() ? borders[TopSide] : betweenRows);
        inherit(cell.Borders[LeftSide], &cell == &row.Cells.front() ? borders[LeftSide] : betweenColumns);
        inherit(cell.Borders[BottomSide], borders[BottomSide]);
        inherit(cell.Borders[RightSide], &cell == &row.Cells.back() ? borders[RightSide] : betweenColumns);
    }
    table.Rows.push_back(std::move(row));
}

const TParagraph* MarkParagraph(const TStoryBlock& block) {
    const TParagraph* paragraph = block.Paragraph();
    return paragraph ? paragraph : MarkParagraph(*block.Table());
}

const TParagraph* MarkParagraph(const TStoryTable& table) {
    if (table.Float != TFloat::None || table.IsColumnSet || table.Rows.empty() || table.Rows[0].Cells.empty() ||
        table.Rows[0].Cells[0].Content.empty())
        return nullptr;
    return table.Rows[0].Cells[0].Content[0].Paragraph();
}

bool MarkSectionStart(TStory& story, size_t index, bool startsPage) {
    if (index == 0 || index >= story.size())
        return false;
    if (TParagraph* first = MarkParagraph(story[index])) {
        first->Style.StartsSection = true;
        first->Style.PageBreakBefore |= startsPage;
        return true;
    }
    if (TParagraph* before = story[index - 1].Paragraph(); before && startsPage)
        before->AddText(QString(PageBreak), {});
    return false;
}

TStory WithSectionsOnTheirPages(TStory body) {
    for (size_t i = 1; i < body.size(); ++i) {
        TParagraph* first = MarkParagraph(body[i]);
        TParagraph* before = body[i - 1].Paragraph();
        if (!first || !first->Style.StartsSection || first->Style.PageBreakBefore || !before || before->Runs.empty() ||
            before->Runs.back().Picture || !before->Runs.back().Text.endsWith(PageBreak))
            continue;
        QString& text = before->Runs.back().Text;
        text.chop(1);
        if (text.isEmpty())
            before->Runs.pop_back();
        first->Style.PageBreakBefore = true;
    }
    return body;
}

bool IsFloatingBox(const TStoryTable& table) {
    return table.Float != TFloat::None && table.Rows.size() == 1 && table.Rows[0].Cells.size() == 1;
}

bool IsBetweenText(const TStoryTable& table) {
    return table.Place.IsBetweenText && (table.Float == TFloat::Left || table.Float == TFloat::Right);
}

bool IsInLineBox(const TStoryTable& table) {
    return table.IsInLine && table.Rows.size() == 1 && table.Rows[0].Cells.size() == 1;
}

TStoryTable FloatedInLineBox(const TStoryTable& box) {
    TStoryTable floated = box;
    floated.IsInLine = false;
    floated.Float = TFloat::Left;
    floated.Place = {};
    floated.Place.IsBetweenText = true;
    return floated;
}

std::vector<TStoryTable> LiftInnerBoxes(const TStoryTable& box) {
    const auto isInner = [](const TStoryBlock& block) {
        return block.Table() && IsFloatingBox(*block.Table()) && !IsInLineBox(*block.Table());
    };
    // A box at the right with no place of its own stands at the right margin, where its offset does not say.
    const bool isPlaced = !(box.Place.Alignment & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)) &&
                          !(box.Float == TFloat::Right && box.Place.Offset.x() == 0);
    if (!isPlaced || !IsFloatingBox(box) || IsTextFrame(box) ||
        !std::ranges::any_of(box.Rows[0].Cells[0].Content, isInner))
        return {};
    std::vector<TStoryTable> lifted = {box};
    TStory& content = lifted[0].Rows[0].Cells[0].Content;
    TStory kept;
    TStory inner;
    for (TStoryBlock& block : content)
        (isInner(block) ? inner : kept).push_back(std::move(block));
    content = std::move(kept);
    if (content.empty())
        content.emplace_back(TParagraph());
    for (TStoryBlock& block : inner) {
        TStoryTable placed = std::get<TStoryTable>(std::move(block));
        TBoxPlace& place = placed.Place;
        // What is placed from the box's text or its anchor in it is placed from where the box is; what is placed
        // from the page stays.
        if (place.Across != TBoxPlace::TFrom::Page && !(place.Alignment & Qt::AlignHorizontal_Mask)) {
            place.Offset.rx() =
                std::clamp(place.Offset.x() + box.Place.Offset.x() + box.CellPadding, -MaxLength, MaxLength);
            place.Across = box.Place.Across;
        }
        if (place.Down == TBoxPlace::TFrom::Anchor && !(place.Alignment & Qt::AlignVertical_Mask)) {
            place.Offset.ry() = std::clamp(place.Offset.y() + box.Place.Offset.y(), -MaxLength, MaxLength);
            place.Down = box.Place.Down;
        }
        place.ZOrder = std::max(place.ZOrder, box.Place.ZOrder);
        place.IsBetweenText = false;
        placed.Float = box.Float == TFloat::Under ? TFloat::Under : TFloat::Over;
        std::vector<TStoryTable> deeper = LiftInnerBoxes(placed);
        if (deeper.empty())
            lifted.push_back(std::move(placed));
        else
            std::ranges::move(deeper, std::back_inserter(lifted));
    }
    return lifted;
}

bool IsTextFrame(const TStoryTable& box) {
    if (!box.Place.FitsWidth || !IsFloatingBox(box))
        return false;
    const TStory& content = box.Rows[0].Cells[0].Content;
    return !content.empty() &&
           std::ranges::all_of(content, [](const TStoryBlock& block) { return block.Paragraph() != nullptr; });
}

bool IsStraightLine(const TStoryTable& box) {
    if (box.CellPadding > 0 || box.Rows.size() != 1 || box.Rows[0].Cells.size() != 1)
        return false;
    const TStoryCell& cell = box.Rows[0].Cells[0];
    const TParagraph* paragraph = cell.Content.size() == 1 ? cell.Content[0].Paragraph() : nullptr;
    const auto drawn = std::ranges::count_if(cell.Borders, [](const TStoryBorder& side) { return side.Width > 0; });
    return paragraph && paragraph->Runs.empty() && drawn == 1 &&
           (cell.Borders[TopSide].Width > 0 || cell.Borders[LeftSide].Width > 0);
}

std::optional<TStoryTable> StraightLine(QSize size, const TStoryBorder& outline, bool isUnderText,
                                        const TBoxPlace& place) {
    const bool isAcross = size.height() == 0;
    if (outline.Width <= 0 || isAcross == (size.width() == 0))
        return std::nullopt;
    TStoryTable box = {.Float = isUnderText ? TFloat::Under : TFloat::Over, .Place = place, .CellPadding = 0};
    TStoryRow row = {0, std::clamp(size.height(), 1, MaxLength)};
    TStoryCell& cell =
        row.Cells.emplace_back(TStoryCell{.Width = std::clamp(size.width(), 1, MaxLength), .Content = {TParagraph()}});
    cell.Borders[isAcross ? TopSide : LeftSide] = outline;
    box.Rows.push_back(std::move(row));
    return box;
}

void WalkForWord(const TStory& story, const std::function<void(const TParagraph&, bool isLast)>& visitParagraph,
                 const std::function<void(const TStoryTable&)>& visitTable,
                 const std::function<void(const TStoryTable&)>& visitBox) {
    std::vector<const TStoryTable*> boxes;
    const auto paragraph = [&](const TParagraph& paragraph, bool isLast) {
        for (const TStoryTable* box : std::exchange(boxes, {}))
            visitBox(*box);
        visitParagraph(paragraph, isLast);
    };
    bool isAfterTable = false;
    for (size_t i = 0; i < story.size(); ++i) {
        if (const TParagraph* own = story[i].Paragraph()) {
            paragraph(*own, i + 1 == story.size());
            isAfterTable = false;
            continue;
        }
        const TStoryTable& table = *story[i].Table();
        if (visitBox && IsFloatingBox(table)) {
            boxes.push_back(&table);
            continue;
        }
        if (isAfterTable || !boxes.empty())
            paragraph({}, false);
        visitTable(table);
        isAfterTable = true;
    }
    if (story.empty() || isAfterTable || !boxes.empty())
        paragraph({}, true);
}

bool IsContinuedBelow(const TStoryTable& table, const TStoryRow& row, const TStoryCell& cell) {
    if (&row == &table.Rows.back())
        return false;
    const TStoryRow& next = *(&row + 1);
    int64_t offset = row.Left - next.Left;
    for (const TStoryCell* before = row.Cells.data(); before != &cell; ++before)
        offset += before->Width;
    for (const TStoryCell& below : next.Cells) {
        if (offset == 0)
            return below.ContinuesAbove;
        offset -= below.Width;
    }
    return false;
}

namespace {

void FindLastRuns(const TStory& story, TRangeEnds& ends) {
    for (const TStoryBlock& block : story) {
        if (const TParagraph* paragraph = block.Paragraph()) {
            for (const TStoryRun& run : paragraph->Runs) {
                for (const auto& field : run.Style.Fields)
                    ends.insert_or_assign(field.get(), &run);
                for (const auto& mark : run.Style.Marks)
                    if (!mark->IsPoint && mark->Kind != TTextMark::TKind::Control)
                        ends.insert_or_assign(mark.get(), &run);
            }
        } else if (const TStoryTable* table = block.Table()) {
            for (const TStoryRow& row : table->Rows)
                for (const TStoryCell& cell : row.Cells)
                    FindLastRuns(cell.Content, ends);
        }
    }
}

} // namespace

void FindRangeEnds(const TStory& story, TRangeEnds& ends) {
    TRangeEnds found;
    FindLastRuns(story, found);
    ends.merge(found);
}

namespace {

/// Fields whose result the reader makes of its own: a picture, a shape, an embedded object, a box of a form.
const QStringList OwnResultFields = {QStringLiteral("EMBED"),          QStringLiteral("SHAPE"),
                                     QStringLiteral("INCLUDEPICTURE"), QStringLiteral("IMPORT"),
                                     QStringLiteral("FORMCHECKBOX"),   QStringLiteral("FORMDROPDOWN"),
                                     QStringLiteral("LINK"),           QStringLiteral("EQ")};

} // namespace

TFieldEffect TFieldEffect::Parse(const QString& instruction, bool keepsMadeResult) {
    static const QRegularExpression keyword(QStringLiteral(R"(^\s*(\w+)\s*)"));
    static const QRegularExpression address(QStringLiteral(R"re(^(?:"([^"]*)"|([^\s\\]\S*)))re"));
    static const QRegularExpression anchor(QStringLiteral(R"re(\\l\s+"([^"]*)")re"));
    const QRegularExpressionMatch start = keyword.match(instruction);
    const QString name = start.captured(1).toUpper();
    TFieldEffect effect;
    if (name == u"PAGE") {
        effect.Field = TPageField::Number;
    } else if (name == u"NUMPAGES") {
        effect.Field = TPageField::Count;
    } else if (name == u"HYPERLINK") {
        const QString arguments = instruction.mid(start.capturedEnd());
        const QRegularExpressionMatch target = address.match(arguments);
        effect.Link = target.captured(target.lastCapturedIndex()).replace("\\\\", "\\");
        // A link within the document has only the place, a bookmark's name.
        if (const QRegularExpressionMatch place = anchor.match(arguments); place.hasMatch())
            effect.Link += u'#' + place.captured(1);
    } else if (!name.isEmpty() &&
               (!OwnResultFields.contains(name) || (keepsMadeResult && name != u"EMBED" && name != u"SHAPE"))) {
        effect.Others.push_back(std::make_shared<const TStoryField>(instruction.trimmed()));
    }
    return effect;
}

QString TFieldEffect::Instruction(const TCharStyle& style) {
    if (style.Field != TPageField::None)
        return style.Field == TPageField::Number ? QStringLiteral("PAGE") : QStringLiteral("NUMPAGES");
    if (style.Link.isEmpty())
        return {};
    QString address = style.Link;
    address.removeIf([](QChar c) { return c < u' '; });
    if (address.startsWith(u'#'))
        return QStringLiteral("HYPERLINK \\l \"%1\"").arg(address.mid(1).replace("\"", "%22"));
    return QStringLiteral("HYPERLINK \"%1\"").arg(address.replace("\\", "\\\\").replace("\"", "%22"));
}

void TFieldEffect::ApplyTo(TCharStyle& style) const {
    if (!Link.isEmpty())
        style.Link = Link;
    if (Field != TPageField::None)
        style.Field = Field;
    style.Fields.insert(style.Fields.end(), Others.begin(), Others.end());
}

TFieldEffect TFieldEffect::Around(TFieldEffect inner) const {
    if (inner.Link.isEmpty())
        inner.Link = Link;
    if (inner.Field == TPageField::None)
        inner.Field = Field;
    inner.Others.insert(inner.Others.begin(), Others.begin(), Others.end());
    return inner;
}

QColor BlendShading(QColor foreground, QColor background, int density) {
    constexpr int Solid = 10000;
    if (density <= 0)
        return background;
    const int share = std::min(density, Solid);
    const QColor ink = foreground.isValid() ? foreground : QColor(Qt::black);
    const QColor paper = background.isValid() ? background : QColor(Qt::white);
    const auto mix = [&](int over, int under) { return (over * share + under * (Solid - share)) / Solid; };
    return {mix(ink.red(), paper.red()), mix(ink.green(), paper.green()), mix(ink.blue(), paper.blue())};
}

QColor IndexedColor(int index) {
    constexpr QRgb Colors[] = {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0xFFFF00, 0xFFFFFF,
                               0x000080, 0x008080, 0x008000, 0x800080, 0x800000, 0x808000, 0x808080, 0xC0C0C0};
    return index >= 1 && index <= std::ssize(Colors) ? QColor(Colors[index - 1]) : QColor();
}

void ApplyPageBorderOptions(int options, TSectionSetup& page) {
    constexpr int PagesMask = 0x7;
    constexpr int OffsetShift = 5;
    const int pages = options & PagesMask;
    page.PageBorderPages = pages == 1   ? TBorderPages::First
                           : pages == 2 ? TBorderPages::AllButFirst
                                        : TBorderPages::All;
    page.PageBordersFromEdge = ((options >> OffsetShift) & PagesMask) == 1;
}

int PageBorderOptions(const TSectionSetup& page) {
    constexpr int OffsetShift = 5;
    const int pages = page.PageBorderPages == TBorderPages::First         ? 1
                      : page.PageBorderPages == TBorderPages::AllButFirst ? 2
                                                                          : 0;
    return pages | int(page.PageBordersFromEdge) << OffsetShift;
}
