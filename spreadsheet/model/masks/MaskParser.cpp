#include "spreadsheet/model/Lookup.h"
#include "spreadsheet/model/masks/MaskSection.h"

#include <array>

namespace {

using enum TMaskEntity;

constexpr size_t MaxSections = 4;

/// In the order of the palette.
constexpr std::array<QStringView, 8> ColorNames = {u"Black", u"White",  u"Red",     u"Green",
                                                   u"Blue",  u"Yellow", u"Magenta", u"Cyan"};

// The locale codes that stand for the user's own formats.
constexpr uint SystemLongDate = 0xF800;
constexpr uint SystemTime = 0xF400;
constexpr uint LanguageBits = 0x3FF;
constexpr uint English = 9;

bool IsDateItem(const TMaskData& item) {
    return item.Entity >= Year;
}

/// Reads one section, up to a semicolon.
class TSectionParser {
public:
    TSectionParser(QStringView& text, const TXLSLocale& locale) : FText(text), FLocale(locale) {}

    TMaskSection Parse() {
        while (!FText.isEmpty() && FText.front() != u';')
            ParseItem();
        if (!FSystemFormat.isEmpty()) {
            QStringView format = FSystemFormat;
            FSection.Items = TSectionParser(format, FLocale).Parse().Items;
            FSection.EnglishNames = false;
        }
        FSection.IsDateTime = std::ranges::any_of(FSection.Items, IsDateItem) && !FSection.Has(General);
        if (FSection.IsDateTime)
            SettleDate();
        else
            SettleNumber();
        return std::move(FSection);
    }

private:
    QStringView Take(qsizetype count) {
        const QStringView taken = FText.left(count);
        FText = FText.sliced(taken.size());
        return taken;
    }

    QStringView TakeUpTo(QChar end) {
        const QStringView taken = Take(FText.contains(end) ? FText.indexOf(end) : FText.size());
        Take(1);
        return taken;
    }

    template <typename TTest> QStringView TakeWhile(TTest test) {
        return Take(std::find_if_not(FText.begin(), FText.end(), test) - FText.begin());
    }

    void Add(TMaskEntity entity, QStringView text) { FSection.Items.push_back({entity, text.toString()}); }

    bool AddWord(TMaskEntity entity, QStringView word) {
        const bool found = FText.startsWith(word, Qt::CaseInsensitive);
        if (found)
            Add(entity, Take(word.size()));
        return found;
    }

    bool Follows(TMaskEntity entity) const { return !FSection.Items.empty() && FSection.Items.back().Entity == entity; }

    void AddRun(TMaskEntity entity) {
        Add(entity, TakeWhile([letter = FText.front().toLower()](QChar c) { return c.toLower() == letter; }));
    }

    void ParseItem() {
        if (AddWord(General, u"General") || AddWord(AmPm, u"AM/PM") || AddWord(AmPm, u"A/P") ||
            AddWord(AmPm, u"上午/下午") || AddWord(Exponent, u"E+") || AddWord(Exponent, u"E-") || ParseDateLetters())
            return;
        if (Follows(Slash) && FText.front() >= u'1' && FText.front() <= u'9')
            return Add(Denominator, TakeWhile([](QChar c) { return c >= u'0' && c <= u'9'; }));
        ParseSymbol(Take(1));
    }

    bool ParseDateLetters() {
        constexpr std::pair<char16_t, TMaskEntity> letters[] = {
            {u'y', Year}, {u'm', Month}, {u'd', Day}, {u'h', Hour}, {u's', Second}, {u'g', Era}, {u'e', Era}};
        for (const auto& [letter, entity] : letters) {
            if (FText.front().toLower() == letter) {
                AddRun(entity);
                return true;
            }
        }
        return false;
    }

    void ParseSymbol(QStringView symbol) {
        switch (symbol.front().unicode()) {
        case u'"':
            return Add(Literal, TakeUpTo(u'"'));
        case u'\\':
            return Add(Literal, Take(1));
        case u'_':
            return Add(Literal, Take(1).isEmpty() ? u"" : u" ");
        case u'*':
            return Add(Fill, Take(1));
        case u'[':
            return ParseBracket(TakeUpTo(u']'));
        case u'@':
            return Add(Text, symbol);
        case u'0':
        case u'#':
        case u'?':
            return Add(Digit, symbol);
        case u'.':
            if (FText.startsWith(u'0') && (Follows(Second) || Follows(ElapsedSeconds)))
                return Add(SecondFraction, TakeWhile([](QChar c) { return c == u'0'; }));
            return Add(Point, symbol);
        case u',':
            return Add(Comma, symbol);
        case u'/':
            return Add(Slash, symbol);
        case u'%':
            FSection.Scale += 2;
            return Add(Literal, symbol);
        default:
            return Add(Literal, symbol == u":" ? QStringView(&FLocale.TimeSeparator, 1) : symbol);
        }
    }

    void ParseBracket(QStringView code) {
        if (code.isEmpty())
            return;
        const QChar first = code.front().toLower();
        const int named = IndexWhere(ColorNames, [&](QStringView name) { return SameText(name, code); });
        if (first == u'$')
            ParseCurrencyAndLocale(code.sliced(1));
        else if (first == u'<' || first == u'>' || first == u'=')
            ParseCondition(code);
        else if (named >= 0)
            FSection.Color = MakeXc12RGBColor(TXc12Palette().Indexed[named]);
        else if (code.startsWith(u"Color", Qt::CaseInsensitive))
            FSection.Color = IndexColorToXc12Color(code.sliced(5).trimmed().toUShort() + xcBlack - 1);
        else if (QStringView(u"hms").contains(first) && code.count(first, Qt::CaseInsensitive) == code.size())
            Add(first == u'h' ? ElapsedHours : first == u'm' ? ElapsedMinutes : ElapsedSeconds, code);
    }

    // [$€-407]: a symbol, and a locale in hexadecimal.
    void ParseCurrencyAndLocale(QStringView code) {
        const qsizetype dash = code.indexOf(u'-');
        Add(Literal, dash < 0 ? code : code.first(dash));
        const QStringView tag = dash < 0 ? QStringView() : code.sliced(dash + 1);
        const uint id = tag.toUInt(nullptr, 16) & 0xFFFF;
        FSection.EnglishNames = (id & LanguageBits) == English || tag.startsWith(u"en-");
        if (id == SystemLongDate || tag == u"x-sysdate")
            FSystemFormat = FLocale.LongDateFormat;
        else if (id == SystemTime || tag == u"x-systime")
            FSystemFormat = FLocale.LongTimeFormat;
    }

    void ParseCondition(QStringView code) {
        const QStringView relation = code.left(code.size() > 1 && QStringView(u"<=>").contains(code[1]) ? 2 : 1);
        FSection.Condition = {relation.contains(u'<'), relation.contains(u'='), relation.contains(u'>'),
                              code.sliced(relation.size()).toDouble()};
    }

    // "m" means minutes after an hour or a second, or before a second. What only numbers use is shown as written.
    void SettleDate() {
        TMaskData* previous = nullptr;
        for (TMaskData& item : FSection.Items) {
            // Eras are not kept apart: their name is left out, and their year is the common one.
            if (item.Entity == Era)
                item = item.Text.front().toLower() == u'e' ? TMaskData{Year, "yyyy"} : TMaskData();
            if (item.Entity == Slash)
                item.Text = FLocale.DateSeparator;
            if (item.Entity >= Digit && item.Entity <= Denominator)
                item.Entity = Literal;
            if (!IsDateItem(item) || item.Entity == AmPm)
                continue;
            const auto isShortMonth = [](const TMaskData& m) { return m.Entity == Month && m.Text.size() <= 2; };
            const auto isTime = [](const TMaskData& m) {
                return m.Entity == Hour || m.Entity == ElapsedHours || m.Entity == Second || m.Entity == ElapsedSeconds;
            };
            if (previous && isShortMonth(item) && isTime(*previous))
                item.Entity = Minute;
            if (previous && isShortMonth(*previous) && item.Entity == Second)
                previous->Entity = Minute;
            previous = &item;
        }
    }

    // A comma between digits groups them; one after the last digit divides by a thousand.
    void SettleNumber() {
        auto& items = FSection.Items;
        const auto is = [&](size_t at, TMaskEntity entity) { return at < items.size() && items[at].Entity == entity; };
        const size_t point = FSection.Find(Point);
        for (size_t at = 0; at < items.size(); ++at) {
            if (is(at, Comma) && (is(at - 1, Digit) || is(at - 1, Comma) || is(at - 1, Point))) {
                size_t next = at;
                while (is(next, Comma))
                    ++next;
                if (is(next, Digit))
                    FSection.Thousands |= at < point;
                else
                    FSection.Scale -= 3;
            } else if (is(at, Comma) || IsDateItem(items[at]) || (is(at, Point) && at > point)) {
                items[at].Entity = Literal;
            }
        }
    }

    QStringView& FText;
    const TXLSLocale& FLocale;
    TMaskSection FSection;
    QString FSystemFormat;
};

} // namespace

size_t TMaskSection::Find(TMaskEntity entity) const {
    return std::ranges::find(Items, entity, &TMaskData::Entity) - Items.begin();
}

std::vector<TMaskSection> ParseMaskSections(QStringView mask, const TXLSLocale& locale) {
    std::vector<TMaskSection> sections = {TSectionParser(mask, locale).Parse()};
    while (!mask.isEmpty() && sections.size() < MaxSections) {
        mask = mask.sliced(1);
        sections.push_back(TSectionParser(mask, locale).Parse());
    }
    return sections;
}
