#include "richtext/document/LineRules.h"

#include "base/Rounding.h"
#include "richtext/document/LineMetrics.h"
#include "richtext/document/TextFormats.h"

#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

/// The space before and after a paragraph among its neighbours, as Word keeps them.
std::pair<int, int> OwnSpacing(const TStory& story, size_t index) {
    const TParaStyle& style = story[index].Paragraph()->Style;
    const auto closesUpTo = [&](size_t other) {
        return style.ContextualSpacing && other < story.size() && story[other].Paragraph() &&
               story[other].Paragraph()->Style.NamedStyle == style.NamedStyle;
    };
    // Word leaves its automatic space out between the items of one list, as HTML does.
    const auto sameList = [&](size_t other) {
        return style.HasAutoSpacing && style.List && other < story.size() && story[other].Paragraph() &&
               story[other].Paragraph()->Style.List == style.List;
    };
    return {closesUpTo(index - 1) || sameList(index - 1) ? 0 : std::max(style.SpaceBefore, 0),
            closesUpTo(index + 1) || sameList(index + 1) ? 0 : std::max(style.SpaceAfter, 0)};
}

bool EndsWithPageBreak(const TParagraph& paragraph) {
    return !paragraph.Runs.empty() && paragraph.Runs.back().Text.endsWith(PageBreak);
}

/// Whether the space after the paragraph at `index` is shown as space before the next one.
bool PassesSpaceOn(const TStory& story, size_t index) {
    const TParagraph* paragraph = story[index].Paragraph();
    const TParagraph* next = index + 1 < story.size() ? story[index + 1].Paragraph() : nullptr;
    return paragraph && next && !next->Style.PageBreakBefore && !EndsWithPageBreak(*paragraph);
}

/// Whether the paragraph at `index` shares the box of its borders with the one before it.
bool JoinsBorders(const TStory& story, size_t index) {
    const TParagraph* paragraph = index < story.size() ? story[index].Paragraph() : nullptr;
    const TParagraph* previous = index > 0 && paragraph ? story[index - 1].Paragraph() : nullptr;
    return previous && HasBorders(paragraph->Style.Borders) && SharesBorders(previous->Style, paragraph->Style);
}

/// Whether `font` has every letter of the paragraph but lacks a combining mark set on one of them. Qt draws such a
/// mark, with its letter, in a fallback font, and gives the line that font's height too; the fonts that ours stand in
/// for carry these marks.
bool LacksOnlyCombiningMarks(const TParagraph& paragraph, const TCharStyle& font) {
    const auto isMark = [](QChar character) {
        const QChar::Category category = character.category();
        return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
               category == QChar::Mark_Enclosing;
    };
    if (std::ranges::none_of(paragraph.Runs,
                             [&](const TStoryRun& run) { return std::ranges::any_of(run.Text, isMark); }))
        return false;
    const QRawFont raw = QRawFont::fromFont(LayoutFont(font));
    bool lacksMark = false;
    for (const TStoryRun& run : paragraph.Runs)
        for (const QChar character : run.Text) {
            const QChar::Category category = character.category();
            if (character.unicode() < 0x80 || character.isSpace() || category == QChar::Other_Control ||
                category == QChar::Other_Format || raw.supportsCharacter(character))
                continue;
            if (!isMark(character))
                return false;
            lacksMark = true;
        }
    return lacksMark;
}

} // namespace

std::pair<int, int> BorderRoom(const TStory& story, size_t index) {
    const TParaStyle& style = story[index].Paragraph()->Style;
    const auto room = [&](int side) { return BorderExtent(style.Borders[side]); };
    return {room(JoinsBorders(story, index) ? BetweenSide : TopSide),
            JoinsBorders(story, index + 1) ? 0 : room(BottomSide)};
}

std::pair<int, int> SavedSpacing(const TStory& story, size_t index) {
    return OwnSpacing(story, index);
}

TParaStyle ShownStyle(const TStory& story, size_t index, bool addsSpaces) {
    const TParagraph& paragraph = *story[index].Paragraph();
    TParaStyle style = paragraph.Style;
    std::tie(style.SpaceBefore, style.SpaceAfter) = OwnSpacing(story, index);
    // Word puts no automatic space above the first paragraph of a text (the body, a cell, a note), as HTML puts none.
    if (index == 0 && style.IsAutoSpaceBefore)
        style.SpaceBefore = 0;
    // Word lets the space after a paragraph and the space before the next overlap, as margins do in HTML, unless the
    // document asks it to add them up; its automatic spaces always overlap. The space between them all goes before
    // the next paragraph, since Qt would let them overlap.
    if (index > 0 && PassesSpaceOn(story, index - 1)) {
        const int passed = OwnSpacing(story, index - 1).second;
        style.SpaceBefore = !addsSpaces || (style.HasAutoSpacing && story[index - 1].Paragraph()->Style.HasAutoSpacing)
                                ? std::max(style.SpaceBefore, passed)
                                : style.SpaceBefore + passed;
    }
    if (PassesSpaceOn(story, index))
        style.SpaceAfter = 0;
    // Borders keep their text away from the space around them.
    const auto [roomAbove, roomBelow] = BorderRoom(story, index);
    style.SpaceBefore +=
        roomAbove + (index > 0 && PassesSpaceOn(story, index - 1) ? BorderRoom(story, index - 1).second : 0);
    if (!PassesSpaceOn(story, index))
        style.SpaceAfter += roomBelow;
    // Qt would stretch or cut a picture's line like one of text.
    if (std::ranges::any_of(paragraph.Runs, [](const TStoryRun& run) { return bool(run.Picture); })) {
        style.LineRule = TLineRule::Multiple;
        style.LineSpacing = SingleLineSpacing;
    }
    return style;
}

const TCharStyle* TallestText(const TParagraph& paragraph) {
    const TCharStyle* tallest = nullptr;
    for (const TStoryRun& run : paragraph.Runs) {
        if (run.Picture)
            return nullptr;
        if (!run.Text.isEmpty() && (!tallest || run.Style.HalfPoints > tallest->HalfPoints))
            tallest = &run.Style;
    }
    return tallest ? tallest : &paragraph.MarkStyle;
}

std::optional<TParagraph> SpacesSizedByText(const TParagraph& paragraph) {
    const auto isSpaces = [](const QString& text) {
        return std::ranges::all_of(text, [](QChar character) { return character == u' '; });
    };
    auto last = paragraph.Runs.end();
    for (auto run = paragraph.Runs.begin(); run != paragraph.Runs.end(); ++run) {
        if (run->Picture)
            return std::nullopt;
        // Deleted text, shown or not, is kept as it is.
        if (!run->Text.isEmpty() && (!isSpaces(run->Text) || run->Style.Revision.Kind == TRevision::Deleted))
            last = run;
    }
    if (last == paragraph.Runs.end() && !paragraph.StyleLook)
        return std::nullopt;
    const TCharStyle& size = last != paragraph.Runs.end() ? last->Style : *paragraph.StyleLook;
    const auto first = last != paragraph.Runs.end() ? last + 1 : paragraph.Runs.begin();
    const auto differs = [&](const TStoryRun& run) {
        return !run.Text.isEmpty() &&
               (run.Style.HalfPoints != size.HalfPoints || run.Style.Font != size.Font || run.Style.Bold != size.Bold ||
                run.Style.Italic != size.Italic || run.Style.Script != size.Script);
    };
    if (std::none_of(first, paragraph.Runs.end(), differs))
        return std::nullopt;
    TParagraph sized = paragraph;
    for (auto run = sized.Runs.begin() + (first - paragraph.Runs.begin()); run != sized.Runs.end(); ++run) {
        run->Style.Font = size.Font;
        run->Style.HalfPoints = size.HalfPoints;
        run->Style.Bold = size.Bold;
        run->Style.Italic = size.Italic;
        run->Style.Script = size.Script;
    }
    return sized;
}

/// Where a paragraph of one line sets its tallest text in more than one font, the height of its line that holds them
/// all, as word processors give it: Qt would take the ascent of one font and the line gap of another. A longer
/// paragraph keeps Qt's height, which is right for its lines that hold one of the fonts alone, unless one font's line
/// holds all the others: its lines then have that font's height where Qt would make those that hold a stand-in taller.
/// A paragraph of one font and size that lacks only combining marks keeps that font's height on every line. Raised or
/// lowered text leaves the height to Qt, which makes room for it.
std::optional<QTextBlockFormat> MixedLineFormat(const TParagraph& paragraph, const TParaStyle& style,
                                                const TCharStyle* tallest, int linePitch) {
    // At most this many characters take one line of a page's text.
    constexpr qsizetype OneLineCharacters = 60;
    // Heights that differ by less, in twips, are the same.
    constexpr double Leeway = 0.5;
    qsizetype characters = 0;
    for (const TStoryRun& run : paragraph.Runs)
        characters += run.Text.size();
    const int spacing = std::min(style.LineSpacing, MaxLineSpacing);
    if (!tallest || spacing <= 0 || style.LineRule == TLineRule::Exact || (style.SnapsToGrid && linePitch > 0) ||
        std::ranges::any_of(paragraph.Runs, [](const TStoryRun& run) { return run.Style.Raise != 0; }))
        return std::nullopt;
    std::vector<const TCharStyle*> fonts;
    bool isUniform = true;
    bool lacksMarks = false;
    for (const TStoryRun& run : paragraph.Runs) {
        if (run.Text.isEmpty())
            continue;
        isUniform &= run.Style.HalfPoints == tallest->HalfPoints && run.Style.Script == TScript::Normal &&
                     run.Style.Font == tallest->Font && run.Style.Bold == tallest->Bold &&
                     run.Style.Italic == tallest->Italic;
        if (run.Style.HalfPoints == tallest->HalfPoints && run.Style.Script == TScript::Normal &&
            std::ranges::none_of(fonts, [&](const TCharStyle* font) { return font->Font == run.Style.Font; }))
            fonts.push_back(&run.Style);
    }
    if (isUniform && fonts.size() == 1)
        lacksMarks = LacksOnlyCombiningMarks(paragraph, *tallest);
    const bool isOneLine = characters <= OneLineCharacters;
    double single = MixedLineTwips(fonts);
    // Of a longer paragraph, the text of every size counts: a smaller font may reach deeper.
    std::vector<const TCharStyle*> all;
    if (!isOneLine)
        for (const TStoryRun& run : paragraph.Runs)
            if (!run.Text.isEmpty() && run.Style.Script == TScript::Normal &&
                std::ranges::none_of(all, [&](const TCharStyle* font) {
                    return font->Font == run.Style.Font && font->HalfPoints == run.Style.HalfPoints;
                }))
                all.push_back(&run.Style);
    const double line = all.size() > 1 ? MixedLineTwips(all) : 0;
    const auto holder = std::ranges::find_if(all, [&](const TCharStyle* font) {
        return MixedLineTwips({font}) > line - Leeway &&
               LayoutMixedLineTwips(all) > LayoutMixedLineTwips({font}) + Leeway;
    });
    const bool isHeldByOne = all.size() > 1 && holder != all.end();
    if (isHeldByOne)
        single = line;
    if (!lacksMarks && !isHeldByOne && (!isOneLine || fonts.size() < 2))
        return std::nullopt;
    QTextBlockFormat format;
    format.setLineHeight((style.LineRule == TLineRule::AtLeast ? std::max(std::round(single), double(spacing))
                                                               : WholeLineTwips(single, spacing)) /
                             TwipsPerPixel,
                         QTextBlockFormat::FixedHeight);
    return format;
}

int EmptyLineHeight(const TParagraph& paragraph, int linePitch) {
    const TParaStyle& style = paragraph.Style;
    double line = std::clamp(style.LineSpacing, 0, MaxLength);
    if (style.LineRule != TLineRule::Exact) {
        const TLineHeight height = TLineHeight::Of(style, paragraph.MarkStyle, linePitch);
        const QFont font = LayoutFont(paragraph.MarkStyle);
        line = height.IsFixed ? height.Value
                              : WholeLineTwips(SingleLineEm(font) * font.pointSizeF() * TwipsPerPoint,
                                               std::min(style.LineSpacing, 10 * SingleLineSpacing));
    }
    return std::clamp(Round(line) + std::clamp(style.SpaceBefore, 0, MaxLength), 0, MaxLength);
}
