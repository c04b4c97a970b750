#include "richtext/document/TextFormats.h"

#include "base/FontFamilies.h"
#include "base/Rounding.h"
#include "richtext/document/RichDocument.h"
#include "richtext/model/Lists.h"

#include <QFontMetrics>

namespace {

constexpr int MinHalfPoints = 2;
constexpr int MaxHalfPoints = 1000;
constexpr int MaxBorderWidth = 6 * TwipsPerPoint;

constexpr double NoLigatures = 100;

// In the order of the model's enumerations.
constexpr Qt::AlignmentFlag Alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
constexpr QTextOption::TabType TabTypes[] = {QTextOption::LeftTab, QTextOption::CenterTab, QTextOption::RightTab,
                                             QTextOption::DelimiterTab};
constexpr QTextCharFormat::VerticalAlignment Scripts[] = {
    QTextCharFormat::AlignNormal, QTextCharFormat::AlignSuperScript, QTextCharFormat::AlignSubScript};
constexpr QTextCharFormat::VerticalAlignment CellAlignments[] = {
    QTextCharFormat::AlignNormal, QTextCharFormat::AlignMiddle, QTextCharFormat::AlignBottom};

/// The nearest of Qt's styles that draws a cell's border of each TBorderStyle.
constexpr QTextFrameFormat::BorderStyle CellBorderStyles[] = {
    QTextFrameFormat::BorderStyle_Solid,      QTextFrameFormat::BorderStyle_Double,
    QTextFrameFormat::BorderStyle_Dotted,     QTextFrameFormat::BorderStyle_Dashed,
    QTextFrameFormat::BorderStyle_Solid,      QTextFrameFormat::BorderStyle_DotDash,
    QTextFrameFormat::BorderStyle_DotDotDash, QTextFrameFormat::BorderStyle_Double,
    QTextFrameFormat::BorderStyle_Double,     QTextFrameFormat::BorderStyle_Double,
    QTextFrameFormat::BorderStyle_Double,     QTextFrameFormat::BorderStyle_Double,
    QTextFrameFormat::BorderStyle_Double,     QTextFrameFormat::BorderStyle_Double,
    QTextFrameFormat::BorderStyle_Double,     QTextFrameFormat::BorderStyle_Double,
    QTextFrameFormat::BorderStyle_Double,     QTextFrameFormat::BorderStyle_Solid,
    QTextFrameFormat::BorderStyle_Double,     QTextFrameFormat::BorderStyle_Dashed,
    QTextFrameFormat::BorderStyle_DotDash,    QTextFrameFormat::BorderStyle_Ridge,
    QTextFrameFormat::BorderStyle_Groove,     QTextFrameFormat::BorderStyle_Outset,
    QTextFrameFormat::BorderStyle_Inset};
static_assert(std::size(CellBorderStyles) == BorderStyleCount);

constexpr struct {
    QTextFormat::Property Width, Style, Brush;
} BorderProperties[SideCount] = {
    {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorderBrush},
    {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftBorderBrush},
    {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
     QTextFormat::TableCellBottomBorderBrush},
    {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
     QTextFormat::TableCellRightBorderBrush}};

/// Where a paragraph's rules for page breaks are kept in its block.
constexpr std::pair<bool TParaStyle::*, int> KeepRules[] = {{&TParaStyle::KeepWithNext, TextProperty::KeepWithNext},
                                                            {&TParaStyle::KeepLines, TextProperty::KeepLines},
                                                            {&TParaStyle::WidowControl, TextProperty::WidowControl}};

/// The enumerator whose counterpart in `table` is `value`; the first when there is none.
template <class TEnum, class TValues, class TValue> TEnum Lookup(const TValues& table, TValue value) {
    const auto found = std::ranges::find(table, value);
    return TEnum(found == std::end(table) ? 0 : found - std::begin(table));
}

QColor ColorOf(const QBrush& brush) {
    return brush.style() == Qt::SolidPattern && brush.color().alpha() > 0 ? QColor(brush.color().rgb()) : QColor();
}

/// Word lets a tab stop past the right indent align text out into the margin, where a line here cannot reach. Such a
/// stop aligns the text after it at the right, a point within the indent, so that it stays on its line: text that
/// filled a line to its very end would break before its last word.
void KeepTabsWithin(TParaStyle& style, int lineWidth) {
    constexpr int Leeway = TwipsPerPoint;
    const int end = lineWidth - style.RightIndent - Leeway;
    if (end <= 0 || style.Tabs.empty() || style.Tabs.back().Position <= end)
        return;
    for (TTabStop tab : std::exchange(style.Tabs, {})) {
        if (tab.Kind != TTabKind::Left && tab.Position > end)
            tab = {end, TTabKind::Right, tab.Leader};
        style.SetTab(tab);
    }
}

/// Qt measures tab stops from the start of the line, and knows no stop at a hanging indent. In right-to-left text
/// it makes left stops right ones and right stops left ones, where Word keeps a stop's kind (a left stop of such text
/// starts the text at it): the kinds are exchanged here so that Qt's exchange gives them back.
QList<QTextOption::Tab> LineTabs(TParaStyle style, int lineWidth) {
    const double lineStart = ToPixels(style.LeftIndent) + ToPixels(style.FirstIndent);
    if (style.FirstIndent < 0)
        style.SetTab({style.LeftIndent});
    if (lineWidth > 0)
        KeepTabsWithin(style, lineWidth);
    QList<QTextOption::Tab> tabs;
    for (const TTabStop& tab : style.Tabs) {
        TTabKind kind = tab.Kind;
        if (style.RightToLeft && (kind == TTabKind::Left || kind == TTabKind::Right))
            kind = kind == TTabKind::Left ? TTabKind::Right : TTabKind::Left;
        if (ToPixels(tab.Position) > lineStart)
            tabs.append({ToPixels(tab.Position) - lineStart, TabTypes[int(kind)], u'.'});
    }
    return tabs;
}

void SetLineSpacing(QTextBlockFormat& format, TParaStyle style, const TCharStyle* tallest, int linePitch) {
    const int spacing = std::min(style.LineSpacing, MaxLineSpacing);
    if (spacing <= 0)
        return;
    if (tallest && style.LineRule != TLineRule::Exact) {
        style.LineSpacing = spacing;
        const TLineHeight height = TLineHeight::Of(style, *tallest, style.SnapsToGrid ? linePitch : 0);
        format.setLineHeight(height.IsFixed ? height.Value / TwipsPerPixel : 100 * height.Value,
                             height.IsFixed ? QTextBlockFormat::FixedHeight : QTextBlockFormat::ProportionalHeight);
        format.setProperty(TextProperty::LineRule, int(style.LineRule));
        format.setProperty(TextProperty::LineSpacing, spacing);
    } else if (style.LineRule != TLineRule::Multiple)
        format.setLineHeight(ToPixels(spacing), style.LineRule == TLineRule::Exact ? QTextBlockFormat::FixedHeight
                                                                                   : QTextBlockFormat::MinimumHeight);
    else if (spacing != SingleLineSpacing)
        format.setLineHeight(100.0 * spacing / SingleLineSpacing, QTextBlockFormat::ProportionalHeight);
}

int HalfPointsOf(const QTextCharFormat& format, const QFont& base) {
    // The sizes of HTML's <font size>, 1 to 7, which Qt holds as -2 to 4.
    constexpr double HtmlScales[] = {0.7, 0.8, 1.0, 1.2, 1.5, 2, 2.4};
    if (format.hasProperty(QTextFormat::FontSizeAdjustment))
        return Round(2 * base.pointSizeF() *
                     HtmlScales[std::clamp(format.intProperty(QTextFormat::FontSizeAdjustment), -2, 4) + 2]);
    if (format.hasProperty(QTextFormat::FontPixelSize))
        return 2 * ToTwips(format.intProperty(QTextFormat::FontPixelSize)) / TwipsPerPoint;
    return Round(2 * (format.fontPointSize() > 0 ? format.fontPointSize() : base.pointSizeF()));
}

} // namespace

double ToPixels(int twips) {
    return std::clamp(twips, -MaxLength, MaxLength) / TwipsPerPixel;
}

int ToTwips(double pixels) {
    return std::clamp(Round(pixels * TwipsPerPixel), -MaxLength, MaxLength);
}

QTextCharFormat ToFormat(const TCharStyle& style) {
    QTextCharFormat format;
    format.setFontFamilies(FontFamilies(style.Font, style.Fallback));
    if (style.Fallback != TFontFallback()) {
        constexpr int FixedPitch = 8;
        format.setProperty(TextProperty::FontAlternative, QStringList({style.Font, style.Fallback.Alternative}));
        format.setProperty(TextProperty::FontKind,
                           int(style.Fallback.Family) | (style.Fallback.IsFixedPitch ? FixedPitch : 0));
    }
    format.setFontPointSize(std::clamp(style.HalfPoints, MinHalfPoints, MaxHalfPoints) / 2.0);
    // Qt joins no letters of text that has a spacing of its own, even one of 100 %; neither do word processors,
    // unless a document asks for it. A PDF could not say which letters a joined glyph stands for.
    constexpr int MostSpacing = 20 * TwipsPerPoint;
    if (style.Spacing != 0 || style.GridSpacing != 0) {
        // Qt takes this spacing in units of the layout, not in pixels.
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        const double grid = std::clamp(style.GridSpacing, 0.0, double(MaxLength));
        format.setFontLetterSpacing((std::clamp(style.Spacing, -MostSpacing, MostSpacing) + grid) /
                                    TRichDocument::TwipsPerLayoutUnit);
        if (grid > 0)
            format.setProperty(TextProperty::GridSpacing, grid);
    } else {
        format.setFontLetterSpacingType(QFont::PercentageSpacing);
        format.setFontLetterSpacing(NoLigatures);
    }
    // Word kerns no letters unless a document asks for it, and then only from a size on.
    format.setFontKerning(style.KernsFrom > 0 && style.HalfPoints >= style.KernsFrom);
    if (style.Scale != 100)
        format.setFontStretch(std::clamp(style.Scale, 1, MaxScale));
    if (style.Bold)
        format.setFontWeight(QFont::Bold);
    if (style.Italic)
        format.setFontItalic(true);
    if (style.Underline)
        format.setFontUnderline(true);
    if (style.Strike)
        format.setFontStrikeOut(true);
    if (style.Caps || style.SmallCaps)
        format.setFontCapitalization(style.Caps ? QFont::AllUppercase : QFont::SmallCaps);
    if (style.Script != TScript::Normal)
        format.setVerticalAlignment(Scripts[int(style.Script)]);
    if (style.Field != TPageField::None)
        format.setProperty(TextProperty::PageField, int(style.Field));
    if (style.Color.isValid())
        format.setForeground(style.Color);
    if (style.Background.isValid())
        format.setBackground(style.Background);
    if (!style.Link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(style.Link);
    }
    if (style.Footnote > 0)
        format.setProperty(TextProperty::Footnote, style.Footnote);
    if (style.Endnote > 0)
        format.setProperty(TextProperty::Endnote, style.Endnote);
    if (style.Revision.Kind != TRevision::None) {
        format.setProperty(TextProperty::Revision, int(style.Revision.Kind));
        format.setProperty(TextProperty::RevisionAuthor, style.Revision.Author);
        if (style.Revision.Time.isValid())
            format.setProperty(TextProperty::RevisionTime, style.Revision.Time);
        if (style.Revision.Move != 0)
            format.setProperty(TextProperty::RevisionMove, style.Revision.Move);
    }
    if (style.LookChange.IsOn)
        format.setProperty(TextProperty::LookChange, QVariant::fromValue(style.LookChange));
    if (!style.Fields.empty())
        format.setProperty(TextProperty::Fields, QVariant::fromValue(style.Fields));
    if (!style.Marks.empty())
        format.setProperty(TextProperty::Marks, QVariant::fromValue(style.Marks));
    if (style.Raise != 0) {
        format.setProperty(TextProperty::Raise, std::clamp(style.Raise, -MaxRaise, MaxRaise));
        ShiftBaseline(format, format.intProperty(TextProperty::Raise));
    }
    return format;
}

void ShiftBaseline(QTextCharFormat& format, double twips) {
    // Qt moves the baseline of text by a share of the height of the font that it sets the text in, in the units of
    // the layout; super- and subscripts it sets in two thirds of their size, in whole points.
    QFont font = format.font();
    font.setHintingPreference(QFont::PreferNoHinting);
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript ||
        format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        font.setPointSize(font.pointSize() * 2 / 3);
    const QFontMetricsF metrics(font, TRichDocument::LayoutDevice());
    const double height = metrics.ascent() + metrics.descent();
    format.setBaselineOffset(height > 0 ? 100 * twips / TRichDocument::TwipsPerLayoutUnit / height : 0);
}

std::optional<QTextCharFormat> LineRoomFormat(QTextCharFormat format, bool isPicture) {
    const double raise = format.intProperty(TextProperty::Raise) / TRichDocument::TwipsPerLayoutUnit;
    // A raised picture is an object that high already.
    if (raise == 0 || (isPicture && raise > 0))
        return std::nullopt;
    QFont font = format.font();
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font, TRichDocument::LayoutDevice());
    format.setObjectType(QTextFormat::ImageObject);
    format.clearProperty(TextProperty::Picture);
    format.clearProperty(TextProperty::DeletedBefore);
    if (raise > 0) {
        format.setProperty(TextProperty::LineRoom, metrics.ascent() + raise);
        return format;
    }
    // Qt centres an object so aligned on its line half the height of its font's small letters above the baseline,
    // measured as the screen shows the font.
    const double halfX = QFontMetrics(format.font()).xHeight() / 2.0;
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    format.setProperty(TextProperty::LineRoom, 2 * ((isPicture ? 0 : metrics.descent()) - raise) + halfX);
    return format;
}

TCharStyle ToStyle(const QTextCharFormat& format, const QFont& base) {
    TCharStyle style;
    style.Font = format.fontFamilies().toStringList().value(0, base.families().value(0));
    if (const QStringList fallback = format.property(TextProperty::FontAlternative).toStringList();
        fallback.size() == 2 && fallback[0] == style.Font) {
        constexpr int FixedPitch = 8;
        const int kind = format.intProperty(TextProperty::FontKind);
        style.Fallback = {fallback[1], TFontFamily(std::clamp(kind & ~FixedPitch, 0, int(TFontFamily::Decorative))),
                          (kind & FixedPitch) != 0};
    }
    style.HalfPoints = std::clamp(HalfPointsOf(format, base), MinHalfPoints, MaxHalfPoints);
    style.Bold = format.fontWeight() > QFont::Medium;
    style.Italic = format.fontItalic();
    style.Underline = format.fontUnderline();
    style.Strike = format.fontStrikeOut();
    style.Caps = format.fontCapitalization() == QFont::AllUppercase;
    style.SmallCaps = format.fontCapitalization() == QFont::SmallCaps;
    style.Script = Lookup<TScript>(Scripts, format.verticalAlignment());
    if (format.fontLetterSpacingType() == QFont::AbsoluteSpacing) {
        style.GridSpacing = format.doubleProperty(TextProperty::GridSpacing);
        style.Spacing = Round(format.fontLetterSpacing() * TRichDocument::TwipsPerLayoutUnit - style.GridSpacing);
    }
    if (format.fontKerning())
        style.KernsFrom = MinHalfPoints;
    if (format.fontStretch() > 0)
        style.Scale = std::min(format.fontStretch(), MaxScale);
    style.Field = TPageField(format.intProperty(TextProperty::PageField));
    style.Color = ColorOf(format.foreground());
    // The mark of a cell's first paragraph holds the format of the cell as well.
    if (!format.isTableCellFormat())
        style.Background = ColorOf(format.background());
    style.Link = format.anchorHref();
    style.Footnote = format.intProperty(TextProperty::Footnote);
    style.Endnote = format.intProperty(TextProperty::Endnote);
    style.Raise = std::clamp(format.intProperty(TextProperty::Raise), -MaxRaise, MaxRaise);
    if (const int kind = format.intProperty(TextProperty::Revision); kind > 0 && kind <= int(TRevision::Deleted))
        style.Revision = {TRevision(kind), std::max(format.intProperty(TextProperty::RevisionAuthor), 0),
                          format.property(TextProperty::RevisionTime).toDateTime(),
                          format.intProperty(TextProperty::RevisionMove)};
    style.LookChange = format.property(TextProperty::LookChange).value<TLookChange<TCharStyle>>();
    style.Fields = format.property(TextProperty::Fields).value<TFieldList>();
    style.Marks = format.property(TextProperty::Marks).value<TMarkList>();
    if (format.hasProperty(TextProperty::OwnColor)) {
        style.Underline = format.boolProperty(TextProperty::OwnUnderline);
        style.Strike = format.boolProperty(TextProperty::OwnStrike);
        style.Color = format.colorProperty(TextProperty::OwnColor);
    }
    return style;
}

QColor RevisionColor(int author) {
    static const QColor Colors[] = {QColor(0xB0, 0x00, 0x00), QColor(0x00, 0x40, 0xC0), QColor(0x00, 0x80, 0x00),
                                    QColor(0x80, 0x00, 0x80), QColor(0xC0, 0x60, 0x00), QColor(0x00, 0x80, 0x80),
                                    QColor(0x80, 0x50, 0x20), QColor(0x60, 0x60, 0x60)};
    return Colors[size_t(std::max(author, 0)) % std::size(Colors)];
}

void MarkRevision(QTextCharFormat& format, const TCharStyle& style) {
    if (style.Revision.Kind == TRevision::None)
        return;
    format.setProperty(TextProperty::OwnUnderline, style.Underline);
    format.setProperty(TextProperty::OwnStrike, style.Strike);
    format.setProperty(TextProperty::OwnColor, style.Color);
    if (style.Revision.Kind == TRevision::Deleted)
        format.setFontStrikeOut(true);
    else
        format.setFontUnderline(true);
    // Word shows moved text in green, whoever moved it.
    format.setForeground(style.Revision.Move != 0 ? QColor(0x00, 0x80, 0x00) : RevisionColor(style.Revision.Author));
}

QTextCharFormat LabelFormat(TCharStyle mark) {
    mark.Underline = false;
    mark.Link.clear();
    mark.Revision = {};
    mark.LookChange = {};
    QTextCharFormat format = ToFormat(mark);
    format.setProperty(TextProperty::IsListLabel, true);
    return format;
}

/// Word lets a tab stop past the right indent take the text after it there, up to `reach` past the end of the lines:
/// how far the paragraph's right indent gives way, in twips, to a right stop's place, or for the text that other stops
/// start or centre there, to the page's edge. Qt starts text without a decimal point at a decimal stop, where Word
/// ends it there: such a stop keeps the text within the indent.
int TabReach(const TParaStyle& style, int lineWidth, int reach) {
    constexpr int Leeway = TwipsPerPoint;
    const int end = lineWidth - style.RightIndent;
    if (lineWidth <= 0 || reach <= 0 || style.Tabs.empty() || style.Tabs.back().Position <= end - Leeway ||
        style.Tabs.back().Kind == TTabKind::Decimal)
        return 0;
    const TTabStop& farthest = style.Tabs.back();
    const int target = farthest.Kind == TTabKind::Right ? farthest.Position + Leeway : lineWidth + reach;
    return std::max(std::min(target, lineWidth + reach) - end, 0);
}

QTextBlockFormat ToFormat(const TParaStyle& own, const TCharStyle* tallest, int linePitch, int lineWidth,
                          int tabReach) {
    TParaStyle style = own;
    const int reach = TabReach(style, lineWidth, tabReach);
    style.RightIndent -= reach;
    QTextBlockFormat format;
    if (reach > 0)
        format.setProperty(TextProperty::TabReach, ToPixels(reach) * DeviceUnitsPerPixel);
    format.setAlignment(Alignments[int(style.Alignment)]);
    format.setLayoutDirection(style.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    format.setLeftMargin(ToPixels(style.RightToLeft ? style.RightIndent : style.LeftIndent) * DeviceUnitsPerPixel);
    format.setRightMargin(ToPixels(style.RightToLeft ? style.LeftIndent : style.RightIndent) * DeviceUnitsPerPixel);
    format.setTextIndent(ToPixels(style.FirstIndent) * DeviceUnitsPerPixel);
    format.setTopMargin(ToPixels(std::max(style.SpaceBefore, 0)));
    format.setBottomMargin(ToPixels(std::max(style.SpaceAfter, 0)));
    SetLineSpacing(format, style, tallest, linePitch);
    // Qt gives an empty block before a table no room unless it has this property.
    format.setPageBreakPolicy(style.PageBreakBefore ? QTextFormat::PageBreak_AlwaysBefore
                                                    : QTextFormat::PageBreak_Auto);
    if (style.StartsSection)
        format.setProperty(TextProperty::StartsSection, true);
    for (const auto& [flag, property] : KeepRules)
        if (style.*flag)
            format.setProperty(property, true);
    if (style.ContinuesPrevious)
        format.setProperty(TextProperty::JoinsPrevious, true);
    if (style.Footnote != 0)
        format.setProperty(TextProperty::Footnote, style.Footnote);
    if (style.Endnote != 0)
        format.setProperty(TextProperty::Endnote, style.Endnote);
    if (HasBorders(style.Borders))
        format.setProperty(TextProperty::Borders, QVariant::fromValue(style.Borders));
    if (style.HeadingLevel > 0)
        format.setHeadingLevel(style.HeadingLevel);
    if (style.Background.isValid())
        format.setBackground(style.Background);
    if (!style.Tabs.empty())
        format.setProperty(TextProperty::Tabs, QVariant::fromValue(style.Tabs));
    if (const QList<QTextOption::Tab> tabs = LineTabs(style, lineWidth); !tabs.isEmpty())
        format.setTabPositions(tabs);
    if (style.List) {
        format.setProperty(TextProperty::List, QVariant::fromValue(style.List));
        format.setProperty(TextProperty::ListLevel, std::clamp(style.ListLevel, 0, ListLevelCount - 1));
    }
    if (style.LookChange.IsOn)
        format.setProperty(TextProperty::LookChange, QVariant::fromValue(style.LookChange));
    return format;
}

TParaStyle ToStyle(const QTextBlockFormat& format) {
    // A break that makes room for footnotes is the layout's, not the paragraph's.
    if (format.hasProperty(TextProperty::KeptFormat))
        return ToStyle(format.property(TextProperty::KeptFormat).value<QTextFormat>().toBlockFormat());
    TParaStyle style;
    style.Alignment = Lookup<TAlignment>(
        Alignments, Qt::AlignmentFlag(int(format.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute)));
    style.RightToLeft = format.layoutDirection() == Qt::RightToLeft;
    const double rightMargin = format.rightMargin() - format.doubleProperty(TextProperty::SectionInset) -
                               format.doubleProperty(TextProperty::EndRoom);
    const double leftMargin = format.leftMargin() - format.doubleProperty(TextProperty::IndentRoom);
    style.LeftIndent = ToTwips((style.RightToLeft ? rightMargin : leftMargin) / DeviceUnitsPerPixel);
    style.RightIndent = ToTwips((style.RightToLeft ? leftMargin : rightMargin) / DeviceUnitsPerPixel) +
                        ToTwips(format.doubleProperty(TextProperty::TabReach) / DeviceUnitsPerPixel);
    style.FirstIndent =
        ToTwips((format.textIndent() + format.doubleProperty(TextProperty::LabelShift)) / DeviceUnitsPerPixel);
    style.SpaceBefore = format.hasProperty(TextProperty::SpaceBefore) ? format.intProperty(TextProperty::SpaceBefore)
                                                                      : ToTwips(format.topMargin());
    style.SpaceAfter = format.hasProperty(TextProperty::SpaceAfter) ? format.intProperty(TextProperty::SpaceAfter)
                                                                    : ToTwips(format.bottomMargin());
    const int rule = format.lineHeightType();
    if (format.hasProperty(TextProperty::LineRule)) {
        style.LineRule = TLineRule(std::clamp(format.intProperty(TextProperty::LineRule), 0, int(TLineRule::Exact)));
        style.LineSpacing = format.intProperty(TextProperty::LineSpacing);
    } else if (rule == QTextBlockFormat::ProportionalHeight) {
        style.LineSpacing = std::min(Round(format.lineHeight() * SingleLineSpacing / 100), MaxLineSpacing);
    } else if (rule == QTextBlockFormat::FixedHeight || rule == QTextBlockFormat::MinimumHeight) {
        style.LineRule = rule == QTextBlockFormat::FixedHeight ? TLineRule::Exact : TLineRule::AtLeast;
        style.LineSpacing = ToTwips(format.lineHeight());
    }
    style.PageBreakBefore = format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    style.StartsSection = format.boolProperty(TextProperty::StartsSection);
    for (const auto& [flag, property] : KeepRules)
        style.*flag = format.boolProperty(property);
    if (format.hasProperty(TextProperty::Borders))
        style.Borders = format.property(TextProperty::Borders).value<TParaBorders>();
    else if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        style.Borders[BottomSide] = ThinBorder; // HTML's rule
    style.HeadingLevel = format.headingLevel();
    style.Background = ColorOf(format.background());
    style.Tabs = format.property(TextProperty::Tabs).value<std::vector<TTabStop>>();
    style.List = format.property(TextProperty::List).value<std::shared_ptr<const TStoryList>>();
    style.ListLevel = format.intProperty(TextProperty::ListLevel);
    style.Footnote = format.intProperty(TextProperty::Footnote);
    style.Endnote = format.intProperty(TextProperty::Endnote);
    style.LookChange = format.property(TextProperty::LookChange).value<TLookChange<TParaStyle>>();
    return style;
}

QTextTableCellFormat ToFormat(const TStoryCell& cell, int padding) {
    QTextTableCellFormat format;
    format.setLeftPadding(ToPixels(padding));
    format.setRightPadding(ToPixels(padding));
    if (cell.Alignment != TCellAlignment::Top)
        format.setVerticalAlignment(CellAlignments[int(cell.Alignment)]);
    if (cell.Background.isValid())
        format.setBackground(cell.Background);
    TParaBorders kept;
    for (int side = 0; side < SideCount; ++side) {
        TStoryBorder border = cell.Borders[side];
        if (border.Width <= 0)
            continue;
        // The lines of a compound border take their room across.
        border.Width = std::min(border.Width, MaxBorderWidth);
        format.setProperty(BorderProperties[side].Width, ToPixels(border.Extent()));
        format.setProperty(BorderProperties[side].Style, int(CellBorderStyles[int(border.Style)]));
        format.setProperty(BorderProperties[side].Brush,
                           QBrush(border.Color.isValid() ? border.Color : QColor(Qt::black)));
        kept[side] = border;
    }
    if (HasBorders(kept))
        format.setProperty(TextProperty::CellBorders, QVariant::fromValue(kept));
    if (cell.Revision.Kind != TRevision::None)
        format.setProperty(TextProperty::CellRevision, QVariant::fromValue(cell.Revision));
    if (cell.LookChange.IsOn)
        format.setProperty(TextProperty::CellLookChange, QVariant::fromValue(cell.LookChange));
    if (cell.Merge != TMergeChange::None) {
        format.setProperty(TextProperty::CellMerge, int(cell.Merge));
        format.setProperty(TextProperty::CellMergeChange, QVariant::fromValue(cell.MergeChange));
    }
    return format;
}

TStoryCell ToCell(const QTextTableCellFormat& format) {
    TStoryCell cell;
    cell.Alignment = Lookup<TCellAlignment>(CellAlignments, format.verticalAlignment());
    cell.Background = ColorOf(format.background());
    const auto kept = format.property(TextProperty::CellBorders).value<TParaBorders>();
    for (int side = 0; side < SideCount; ++side) {
        TStoryBorder& border = cell.Borders[side];
        border = {std::min(ToTwips(format.doubleProperty(BorderProperties[side].Width)), MaxBorderWidth),
                  ColorOf(format.brushProperty(BorderProperties[side].Brush))};
        // Qt's width holds all the lines of the style, of which the border's width is one.
        if (border.Width > 0 && kept[side].Width > 0)
            border = {kept[side].Width, border.Color, false, kept[side].Style};
    }
    cell.Revision = format.property(TextProperty::CellRevision).value<TRevisionMark>();
    cell.LookChange = format.property(TextProperty::CellLookChange).value<TPropertyChange>();
    cell.Merge = TMergeChange(std::clamp(format.intProperty(TextProperty::CellMerge), 0, int(TMergeChange::Split)));
    cell.MergeChange = format.property(TextProperty::CellMergeChange).value<TPropertyChange>();
    return cell;
}
