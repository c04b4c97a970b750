#include "richtext/docx/Properties.h"

#include "base/Rounding.h"
#include "base/XmlTokenizer.h"
#include "richtext/docx/Vocabulary.h"

#include <charconv>

using namespace Docx;

namespace {

constexpr int AutomaticSpacing = 280;

constexpr TName<double> Units[] = {{"", 1},        {"pt", 20},  {"in", 1440}, {"cm", 566.93},
                                   {"mm", 56.693}, {"pc", 240}, {"px", 15},   {"%", 50}};

constexpr TName<int> Highlights[] = {
    {"none", 0},         {"black", 1},    {"blue", 2},        {"cyan", 3},      {"green", 4},     {"magenta", 5},
    {"red", 6},          {"yellow", 7},   {"white", 8},       {"darkBlue", 9},  {"darkCyan", 10}, {"darkGreen", 11},
    {"darkMagenta", 12}, {"darkRed", 13}, {"darkYellow", 14}, {"darkGray", 15}, {"lightGray", 16}};

bool IsTrue(std::string_view value) {
    return value != "0" && value != "false" && value != "off";
}

QColor ColorOf(const TDocXMLItem& item, std::string_view attribute) {
    const std::string_view text = TextOf(item, attribute);
    QRgb rgb = 0;
    return text.size() == 6 && std::from_chars(text.begin(), text.end(), rgb, 16).ptr == text.end() ? QColor(rgb)
                                                                                                    : QColor();
}

QColor ShadingOf(const TDocXMLItem& shading) {
    const std::string_view pattern = TextOf(shading);
    uint8_t percent = pattern == "solid" ? 100 : 0;
    if (pattern.starts_with("pct"))
        std::from_chars(pattern.begin() + 3, pattern.end(), percent);
    return BlendShading(ColorOf(shading, "color"), ColorOf(shading, "fill"), percent * 100);
}

TStoryBorder BorderOf(const TDocXMLItem& border) {
    const std::string_view kind = TextOf(border);
    const bool isDrawn = kind != "nil" && kind != "none";
    TStoryBorder read =
        TStoryBorder::FromEighths(isDrawn ? std::max(NumberOf(border, "sz"), 2) : 0, ColorOf(border, "color"));
    read.Style = ValueOf(BorderStyles, kind);
    // The space is counted in points.
    read.Space = std::clamp(NumberOf(border, "space"), 0, MaxBorderSpace / TwipsPerPoint) * TwipsPerPoint;
    return read;
}

void ApplyParagraphBorders(const TDocXMLItem& borders, TParaStyle& style) {
    for (const auto& item : borders.Items) {
        const std::string_view name = item->LocalName();
        const size_t side = std::ranges::find(ParagraphSides, name == "start" ? "left"
                                                              : name == "end" ? "right"
                                                                              : name) -
                            ParagraphSides;
        if (side < style.Borders.size())
            style.Borders[side] = BorderOf(*item);
    }
}

void ApplyFonts(const TDocXMLItem& fonts, const TThemeFonts& theme, TCharStyle& style) {
    const std::string_view themed = TextOf(fonts, "asciiTheme");
    const QString font = themed.empty() ? FromUtf8(fonts.Attribute("ascii").value_or(TextOf(fonts, "hAnsi")))
                         : themed.starts_with("major") ? theme.Major
                                                       : theme.Minor;
    if (!font.isEmpty()) {
        style.Font = font;
        const auto fallback = theme.Fallbacks.find(font);
        style.Fallback = fallback == theme.Fallbacks.end() ? TFontFallback() : fallback->second;
    }
    // Right-to-left and complex script runs take a font of their own.
    const std::string_view complexTheme = TextOf(fonts, "cstheme");
    const QString complex = complexTheme.empty()                ? FromUtf8(TextOf(fonts, "cs"))
                            : complexTheme.starts_with("major") ? theme.MajorComplex
                                                                : theme.MinorComplex;
    if (!complex.isEmpty() || !complexTheme.empty())
        style.Complex.Font = complex;
}

/// The width of the letters, in percent; the strict form of the format writes a percent sign after it.
int ScaleOf(const TDocXMLItem& scale) {
    const std::string_view text = TextOf(scale, "val");
    int percent = 0;
    std::from_chars(text.data(), text.data() + text.size(), percent);
    return percent > 0 ? std::min(percent, MaxScale) : 100;
}

void ApplyIndents(const TDocXMLItem& indents, TParaStyle& style) {
    style.LeftIndent = NumberOf(indents, "left", NumberOf(indents, "start", style.LeftIndent));
    style.RightIndent = NumberOf(indents, "right", NumberOf(indents, "end", style.RightIndent));
    style.FirstIndent = -NumberOf(indents, "hanging", -NumberOf(indents, "firstLine", style.FirstIndent));
    // Indents in hundredths of a character stand over those in twips, where they are not 0.
    TParaUnits& units = style.Units;
    units.Left = NumberOf(indents, "leftChars", NumberOf(indents, "startChars", units.Left));
    units.Right = NumberOf(indents, "rightChars", NumberOf(indents, "endChars", units.Right));
    const int hanging = NumberOf(indents, "hangingChars");
    units.First = hanging != 0
                      ? -hanging
                      : NumberOf(indents, "firstLineChars", indents.Attribute("hangingChars") ? 0 : units.First);
}

void ApplySpacing(const TDocXMLItem& spacing, TParaStyle& style) {
    // A space in hundredths of a line, of 12 points, stands before one in twips.
    constexpr int HundredthsPerLine = 100;
    const auto space = [&](std::string_view own, std::string_view lines, std::string_view automatic, int inherited) {
        if (IsTrue(spacing.Attribute(automatic).value_or("0")))
            return AutomaticSpacing;
        const int hundredths = NumberOf(spacing, lines, -1);
        return hundredths >= 0 ? int(int64_t(std::min(hundredths, MaxLength)) * SingleLineSpacing / HundredthsPerLine)
                               : NumberOf(spacing, own, inherited);
    };
    style.SpaceBefore = space("before", "beforeLines", "beforeAutospacing", style.SpaceBefore);
    style.SpaceAfter = space("after", "afterLines", "afterAutospacing", style.SpaceAfter);
    for (const char* automatic : {"beforeAutospacing", "afterAutospacing"})
        if (const auto value = spacing.Attribute(automatic))
            style.HasAutoSpacing = IsTrue(*value);
    if (const auto value = spacing.Attribute("beforeAutospacing"))
        style.IsAutoSpaceBefore = IsTrue(*value);
    if (const auto value = spacing.Attribute("afterAutospacing"))
        style.IsAutoSpaceAfter = IsTrue(*value);
    if (spacing.Attribute("line")) {
        style.LineSpacing = NumberOf(spacing, "line");
        style.LineRule = ValueOf(LineRules, spacing.Attribute("lineRule"));
    }
}

void ApplyTabs(const TDocXMLItem& tabs, TParaStyle& style) {
    for (const auto& tab : tabs.Items) {
        if (TextOf(*tab) == "clear")
            style.ClearTab(NumberOf(*tab, "pos"));
        else if (TextOf(*tab) != "bar")
            style.SetTab(
                {NumberOf(*tab, "pos"), ValueOf(TabKinds, TextOf(*tab)), ValueOf(TabLeaders, TextOf(*tab, "leader"))});
    }
}

} // namespace

int NumberOf(const TDocXMLItem& item, std::string_view attribute, int fallback) {
    constexpr double Largest = 1e9;
    const std::string_view text = TextOf(item, attribute);
    double value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    return error == std::errc()
               ? Round(std::clamp(value * ValueOf(Units, std::string_view(end, text.end())), -Largest, Largest))
               : fallback;
}

std::string_view TextOf(const TDocXMLItem& item, std::string_view attribute) {
    return item.Attribute(attribute).value_or("");
}

bool IsOn(const TDocXMLItem& item) {
    return item && IsTrue(TextOf(item));
}

void ApplyRunProperties(const TDocXMLItem& properties, const TThemeFonts& theme, TCharStyle& style) {
    for (const auto& item : properties.Items) {
        const std::string_view name = item->LocalName();
        if (name == "rFonts")
            ApplyFonts(*item, theme, style);
        else if (name == "sz")
            style.HalfPoints = NumberOf(*item) > 0 ? std::min(NumberOf(*item), MaxWordHalfPoints) : style.HalfPoints;
        else if (name == "spacing")
            style.Spacing = NumberOf(*item);
        else if (name == "kern")
            style.KernsFrom = std::max(NumberOf(*item), 0);
        else if (name == "w")
            style.Scale = ScaleOf(*item);
        else if (name == "position")
            style.Raise = std::clamp(NumberOf(*item), -MaxRaise / 10, MaxRaise / 10) * 10;
        else if (name == "szCs")
            style.Complex.HalfPoints =
                NumberOf(*item) > 0 ? std::min(NumberOf(*item), MaxWordHalfPoints) : style.Complex.HalfPoints;
        else if (name == "bCs")
            style.Complex.Bold = IsOn(*item);
        else if (name == "iCs")
            style.Complex.Italic = IsOn(*item);
        else if (name == "rtl" || name == "cs")
            style.Complex.IsOn = IsOn(*item);
        else if (name == "color")
            style.Color = ColorOf(*item, "val");
        else if (name == "u")
            style.Underline = !TextOf(*item).empty() && TextOf(*item) != "none";
        else if (name == "dstrike")
            style.Strike |= IsOn(*item);
        else if (name == "vertAlign")
            style.Script = ValueOf(Scripts, TextOf(*item));
        else if (name == "highlight")
            style.Background = IndexedColor(ValueOf(Highlights, TextOf(*item)));
        else if (name == "shd" && !properties["highlight"])
            style.Background = ShadingOf(*item);
        else if (const auto flag = std::ranges::find(Switches, name, &TName<bool TCharStyle::*>::first);
                 flag != std::end(Switches))
            style.*flag->second = IsOn(*item);
    }
}

void ApplyParagraphProperties(const TDocXMLItem& properties, TParaStyle& style) {
    for (const auto& item : properties.Items) {
        const std::string_view name = item->LocalName();
        if (name == "jc")
            style.Alignment = ValueOf(Alignments, TextOf(*item));
        else if (name == "ind")
            ApplyIndents(*item, style);
        else if (name == "spacing")
            ApplySpacing(*item, style);
        else if (name == "tabs")
            ApplyTabs(*item, style);
        else if (name == "contextualSpacing")
            style.ContextualSpacing = IsOn(*item);
        else if (name == "snapToGrid")
            style.SnapsToGrid = IsOn(*item);
        else if (name == "pageBreakBefore")
            style.PageBreakBefore = IsOn(*item);
        else if (name == "keepNext")
            style.KeepWithNext = IsOn(*item);
        else if (name == "keepLines")
            style.KeepLines = IsOn(*item);
        else if (name == "widowControl")
            style.WidowControl = IsOn(*item);
        else if (name == "bidi")
            style.RightToLeft = IsOn(*item);
        else if (name == "shd")
            style.Background = ShadingOf(*item);
        else if (name == "pBdr")
            ApplyParagraphBorders(*item, style);
        else if (name == "outlineLvl")
            style.SetOutlineLevel(NumberOf(*item));
    }
}

void ApplyBorders(const TDocXMLItem& element, std::span<TStoryBorder> borders) {
    for (const auto& item : element.Items) {
        const std::string_view name = item->LocalName();
        const size_t side = std::ranges::find(Sides, name == "start" ? "left" : name == "end" ? "right" : name) - Sides;
        if (side < borders.size())
            borders[side] = BorderOf(*item);
    }
}

void ApplyCellProperties(const TDocXMLItem& properties, TStoryCell& cell) {
    ApplyBorders(properties["tcBorders"], cell.Borders);
    if (const TDocXMLItem& shading = properties["shd"])
        cell.Background = ShadingOf(shading);
    if (const TDocXMLItem& alignment = properties["vAlign"])
        cell.Alignment = ValueOf(CellAlignments, TextOf(alignment));
    if (const TDocXMLItem& flow = properties["textDirection"])
        cell.Flow = ValueOf(TextFlows, TextOf(flow));
    cell.ContinuesAbove = properties["vMerge"] && TextOf(properties["vMerge"]) != "restart";
    const TDocXMLItem& margins = properties["tcMar"];
    if (const TDocXMLItem& left = margins["left"] ? margins["left"] : margins["start"])
        cell.Padding = std::clamp(NumberOf(left, "w"), 0, MaxLength);
    if (const TDocXMLItem& right = margins["right"] ? margins["right"] : margins["end"])
        cell.PaddingRight = std::clamp(NumberOf(right, "w"), 0, MaxLength);
    if (const TDocXMLItem& top = margins["top"])
        cell.PaddingAbove = std::clamp(NumberOf(top, "w"), 0, MaxLength);
    if (const TDocXMLItem& bottom = margins["bottom"])
        cell.PaddingBelow = std::clamp(NumberOf(bottom, "w"), 0, MaxLength);
}

TColumns ColumnsOf(const TDocXMLItem& columns) {
    constexpr int MostColumns = 45;
    TColumns set;
    set.Spacing = std::clamp(NumberOf(columns, "space", set.Spacing), 0, MaxLength);
    set.HasSeparator = columns.Attribute("sep") && IsTrue(*columns.Attribute("sep"));
    for (const auto& column : columns.Items)
        if (column->LocalName() == "col" && set.Widths.size() < MostColumns)
            set.Widths.emplace_back(std::clamp(NumberOf(*column, "w"), 0, MaxLength),
                                    std::clamp(NumberOf(*column, "space"), 0, MaxLength));
    set.Count = std::clamp(NumberOf(columns, "num", int(std::max<size_t>(set.Widths.size(), 1))), 1, MostColumns);
    const auto equal = columns.Attribute("equalWidth");
    if ((equal && IsTrue(*equal)) || set.Widths.size() != size_t(set.Count))
        set.Widths.clear();
    return set;
}

void ApplySectionPaper(const TDocXMLItem& properties, TPaper& paper, bool hasGutterAtTop) {
    const TDocXMLItem& size = properties["pgSz"];
    const TDocXMLItem& margins = properties["pgMar"];
    paper.Size = {NumberOf(size, "w", paper.Size.width()), NumberOf(size, "h", paper.Size.height())};
    // A negative margin says that the header or the footer may not push it.
    const int top = NumberOf(margins, "top", TwipsPerInch), bottom = NumberOf(margins, "bottom", TwipsPerInch);
    paper.HasFixedTop = top < 0;
    paper.HasFixedBottom = bottom < 0;
    QMargins edges(std::abs(NumberOf(margins, "left", TwipsPerInch)), std::abs(top),
                   std::abs(NumberOf(margins, "right", TwipsPerInch)), std::abs(bottom));
    int header = NumberOf(margins, "header", paper.HeaderDistance);
    // The gutter that is kept free for binding widens the left margin, the right one of a right-to-left section, or
    // the top one where the document puts it there, which moves the header down with the text.
    const int gutter = std::clamp(NumberOf(margins, "gutter"), 0, MaxLength);
    if (hasGutterAtTop) {
        edges.setTop(edges.top() + gutter);
        if (margins.Attribute("header"))
            header += gutter;
    } else if (IsOn(properties["rtlGutter"])) {
        edges.setRight(edges.right() + gutter);
    } else {
        edges.setLeft(edges.left() + gutter);
    }
    paper.Margins = edges;
    paper.HeaderDistance = header;
    paper.FooterDistance = NumberOf(margins, "footer", paper.FooterDistance);
    paper.Repair();
}

void ApplySectionProperties(const TDocXMLItem& properties, TPageSetup& page, bool hasGutterAtTop, int gridHalfPoints) {
    ApplySectionPaper(properties, page, hasGutterAtTop);
    page.HasTitlePage = IsOn(properties["titlePg"]);
    const std::string_view grid = TextOf(properties["docGrid"], "type");
    page.LinePitch = grid == "lines" || grid == "linesAndChars" || grid == "snapToChars"
                         ? std::max(NumberOf(properties["docGrid"], "linePitch"), 0)
                         : 0;
    page.CharGrid = grid == "linesAndChars" ? TCharGrid::EastAsian
                    : grid == "snapToChars" ? TCharGrid::All
                                            : TCharGrid::None;
    const std::string_view space = TextOf(properties["docGrid"], "charSpace");
    int64_t charSpace = 0;
    std::from_chars(space.begin(), space.end(), charSpace);
    page.CharPitch = CharPitchOf(gridHalfPoints, charSpace);
    ApplyPageBorders(properties["pgBorders"], page);
    page.Repair();
}

void ApplyPageBorders(const TDocXMLItem& pageBorders, TSectionSetup& section) {
    section.PageBorders = {};
    ApplyBorders(pageBorders, section.PageBorders);
    for (int side = 0; side < SideCount; ++side)
        section.PageBorderSpaces[side] = std::exchange(section.PageBorders[side].Space, 0);
    section.PageBordersFromEdge = TextOf(pageBorders, "offsetFrom") == "page";
    const std::string_view pages = TextOf(pageBorders, "display");
    section.PageBorderPages = pages == "firstPage"      ? TBorderPages::First
                              : pages == "notFirstPage" ? TBorderPages::AllButFirst
                                                        : TBorderPages::All;
}
