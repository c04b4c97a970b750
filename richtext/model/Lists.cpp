#include "richtext/model/Lists.h"

#include "base/SymbolFonts.h"
#include "richtext/model/Model.h"

namespace {

constexpr int MaxPatternLength = 100;
constexpr int MaxStart = 32767;
constexpr int MaxSpelledNumber = 3999;

// The height in ems of the bullets of Symbol and Wingdings, by the Unicode signs that stand in for them. Text faces
// draw most of these smaller: their bullet is a quarter of an em, Symbol's over a third.
constexpr std::pair<char16_t, double> SignHeights[] = {{u'•', 0.36}, {u'▪', 0.30}, {u'■', 0.58}, {u'●', 0.58},
                                                       {u'◆', 0.82}, {u'❖', 0.56}, {u'✓', 0.64}, {u'➢', 0.71}};

QString Roman(int number) {
    constexpr std::pair<int, const char*> Signs[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                                     {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                                     {5, "V"},    {4, "IV"},   {1, "I"}};
    QString text;
    for (const auto& [value, sign] : Signs)
        for (; number >= value; number -= value)
            text += QLatin1String(sign);
    return text;
}

/// After Z come AA and BB.
QString Letters(int number) {
    constexpr int Alphabet = 26;
    return QString((number - 1) / Alphabet + 1, QChar(u'A' + (number - 1) % Alphabet));
}

QString Ordinal(int number) {
    constexpr const char* Endings[] = {"th", "st", "nd", "rd"};
    const bool isRegular = number % 10 > 3 || number % 100 / 10 == 1;
    return QString::number(number) + QLatin1String(Endings[isRegular ? 0 : number % 10]);
}

} // namespace

QString FormatNumber(int number, TNumberFormat format) {
    if (format == TNumberFormat::None || format == TNumberFormat::Bullet)
        return {};
    if (number < 1 || number > MaxSpelledNumber)
        return QString::number(number);
    switch (format) {
    case TNumberFormat::UpperRoman:
        return Roman(number);
    case TNumberFormat::LowerRoman:
        return Roman(number).toLower();
    case TNumberFormat::UpperLetter:
        return Letters(number);
    case TNumberFormat::LowerLetter:
        return Letters(number).toLower();
    case TNumberFormat::Ordinal:
        return Ordinal(number);
    case TNumberFormat::DecimalZero:
        return QString::number(number).rightJustified(2, u'0');
    default:
        return QString::number(number);
    }
}

void TListLevel::SetPattern(const QString& pattern, const QString& font) {
    Pattern = pattern.left(MaxPatternLength);
    Pattern.removeIf([](QChar c) { return c.unicode() >= ListLevelCount && !c.isPrint() && c.row() != 0xF0; });
    if (Format != TNumberFormat::Bullet)
        return;
    SignHeight = 0;
    if (IsSymbolFont(font)) {
        Pattern = SymbolsToUnicode(Pattern, font);
        for (const auto& [sign, height] : SignHeights)
            if (Pattern == QChar(sign))
                SignHeight = height;
    } else if (Pattern.size() == 1 && Pattern[0].category() == QChar::Other_PrivateUse)
        Pattern = QStringLiteral("•");
}

const TCharStyle& TListLevel::OtherStyle() {
    static const TCharStyle other = [] {
        TCharStyle style;
        style.Font.clear();
        style.HalfPoints = -1;
        style.Bold = style.Italic = style.Caps = true;
        style.Color = QColor(1, 2, 3);
        return style;
    }();
    return other;
}

void TListLevel::SetLook(const TCharStyle& onUsual, const TCharStyle& onOther) {
    const auto set = [](const auto& usual, const auto& other) {
        return usual == other ? std::optional(usual) : std::nullopt;
    };
    Look.Font = set(onUsual.Font, onOther.Font);
    Look.HalfPoints = set(onUsual.HalfPoints, onOther.HalfPoints);
    Look.Bold = set(onUsual.Bold, onOther.Bold);
    Look.Italic = set(onUsual.Italic, onOther.Italic);
    Look.Caps = set(onUsual.Caps, onOther.Caps);
    Look.Color = set(onUsual.Color, onOther.Color);
    // A bullet of a symbol font has become the Unicode sign, which the font does not hold.
    if (Look.Font && (Look.Font->isEmpty() || IsSymbolFont(*Look.Font)))
        Look.Font.reset();
    if (Look.HalfPoints && *Look.HalfPoints <= 0)
        Look.HalfPoints.reset();
}

TCharStyle TListLevel::LookOver(TCharStyle mark) const {
    mark.Font = Look.Font.value_or(mark.Font);
    mark.HalfPoints = Look.HalfPoints.value_or(mark.HalfPoints);
    mark.Bold = Look.Bold.value_or(mark.Bold);
    mark.Italic = Look.Italic.value_or(mark.Italic);
    mark.Caps = Look.Caps.value_or(mark.Caps);
    mark.Color = Look.Color.value_or(mark.Color);
    return mark;
}

std::shared_ptr<TStoryList> TStoryList::Uniform(TNumberFormat format) {
    auto list = std::make_shared<TStoryList>();
    for (int level = 0; level < ListLevelCount; ++level)
        list->Levels[level] = {format, 1,
                               format == TNumberFormat::Bullet ? QStringLiteral("•") : QString(QChar(level)) + u'.'};
    return list;
}

QString TListCounter::Next(const std::shared_ptr<const TStoryList>& list, int level) {
    level = std::clamp(level, 0, ListLevelCount - 1);
    std::array<int, ListLevelCount>& counts = FCounts[list];
    // A level that was passed over counts as begun.
    for (int above = 0; above < level; ++above)
        counts[above] = std::max(counts[above], 1);
    ++counts[level];
    std::fill(counts.begin() + level + 1, counts.end(), 0);

    QString label;
    for (const QChar c : list->Levels[level].Pattern) {
        if (c.unicode() >= ListLevelCount) {
            label += c;
            continue;
        }
        const TListLevel& counted = list->Levels[c.unicode()];
        label +=
            FormatNumber(std::clamp(counted.Start, 0, MaxStart) + std::max(counts[c.unicode()], 1) - 1, counted.Format);
    }
    return label.isEmpty() ? label : label + (list->Levels[level].TabFollows ? u'\t' : u' ');
}
