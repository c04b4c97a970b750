#include "spreadsheet/model/masks/MaskSection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>

namespace {

using enum TMaskEntity;
using TItems = std::span<const TMaskData>;

constexpr int SignificantDigits = 15;
constexpr int MaxDenominatorDigits = 7;

/// The first 15 decimal digits of a number that is not negative. Rounding works on these, so 1.005 is a half.
class TDecimal {
public:
    explicit TDecimal(double value, int scale = 0) {
        char text[GeneralFloatSize];
        char* end =
            std::to_chars(text, std::end(text), value, std::chars_format::scientific, SignificantDigits - 1).ptr;
        const char* exponent = text + SignificantDigits + 2;
        std::from_chars(exponent + (*exponent == '+'), end, FPoint);
        FPoint += 1 + scale;
        FDigits.assign(1, text[0]).append(text + 2, SignificantDigits - 1);
        DropZeros();
    }

    bool IsZero() const { return FDigits.empty(); }

    /// The power of ten of the first digit.
    int Magnitude() const { return IsZero() ? 0 : FPoint - 1; }

    TDecimal Scaled(int power) const {
        TDecimal result = *this;
        result.FPoint += power;
        return result;
    }

    /// Halves go up.
    TDecimal Rounded(int decimals) const {
        TDecimal result = *this;
        const int kept = FPoint + decimals;
        if (kept >= int(FDigits.size()))
            return result;
        result.FDigits.resize(std::max(kept, 0));
        if (kept >= 0 && FDigits[kept] >= '5')
            result.Increment();
        result.DropZeros();
        return result;
    }

    /// Empty below 1.
    std::string Whole() const {
        std::string digits = FDigits;
        digits.resize(IsZero() ? 0 : std::max(FPoint, 0), '0');
        return digits;
    }

    /// Without trailing zeros.
    std::string Fraction() const {
        if (IsZero() || FPoint >= int(FDigits.size()))
            return {};
        return FPoint >= 0 ? FDigits.substr(FPoint) : std::string(-FPoint, '0') + FDigits;
    }

private:
    void DropZeros() { FDigits.erase(FDigits.find_last_not_of('0') + 1); }

    void Increment() {
        FDigits.erase(FDigits.find_last_not_of('9') + 1);
        if (FDigits.empty()) {
            FDigits.push_back('0');
            ++FPoint;
        }
        ++FDigits.back();
    }

    std::string FDigits;
    int FPoint = 0; ///< How many of them stand before the decimal point.
};

int CountDigits(TItems items) {
    return int(std::ranges::count(items, Digit, &TMaskData::Entity));
}

/// The nearest fraction whose denominator is at most `limit`: a convergent of the continued fraction, or the
/// largest step from the last convergent towards the next one that stays within the limit.
std::pair<double, double> Approximate(double value, double limit) {
    double numerator = std::floor(value), denominator = 1;
    double lastNumerator = 1, lastDenominator = 0;
    for (double rest = value - numerator; rest > 1e-9;) {
        const double term = std::floor(1 / rest + 1e-9);
        if (term * denominator + lastDenominator > limit) {
            const double steps = std::floor((limit - lastDenominator) / denominator);
            const double stepNumerator = steps * numerator + lastNumerator;
            const double stepDenominator = steps * denominator + lastDenominator;
            if (steps >= 1 &&
                std::abs(stepNumerator / stepDenominator - value) < std::abs(numerator / denominator - value))
                return {stepNumerator, stepDenominator};
            break;
        }
        lastNumerator = std::exchange(numerator, term * numerator + lastNumerator);
        lastDenominator = std::exchange(denominator, term * denominator + lastDenominator);
        rest = 1 / rest - term;
    }
    return {numerator, denominator};
}

/// Puts digits into the placeholders of one section.
class TNumberWriter {
public:
    TNumberWriter(const TMaskSection& section, const TXLSLocale& locale, TMaskedText& out)
        : FSection(section), FItems(section.Items), FLocale(locale), FOut(out) {}

    bool Write(double value) {
        const size_t slash = FSection.Find(Slash);
        if (slash > 0 && slash + 1 < FItems.size() && FItems[slash - 1].Entity == Digit &&
            (FItems[slash + 1].Entity == Digit || FItems[slash + 1].Entity == Denominator))
            return WriteFraction(std::min(value * std::pow(10.0, FSection.Scale), 1e300), slash);
        // Percent signs and trailing commas do not scale a number in exponent form.
        if (const size_t exponent = FSection.Find(Exponent); exponent < FItems.size())
            return WriteScientific(TDecimal(value, 0), exponent);
        return WriteFixed(TDecimal(value, FSection.Scale), FItems) || (CountDigits(FItems) == 0 && value != 0);
    }

private:
    static size_t PointIn(TItems items) { return std::ranges::find(items, Point, &TMaskData::Entity) - items.begin(); }

    bool WriteFixed(const TDecimal& exact, TItems items) {
        const size_t point = PointIn(items);
        const TDecimal number = exact.Rounded(CountDigits(items.subspan(point)));
        WriteRightAligned(number.Whole(), items.first(point), FSection.Thousands);
        if (point < items.size()) {
            if (CountDigits(items.first(point)) == 0 && CountDigits(items) > 0)
                FOut.Text += QLatin1String(number.Whole().c_str());
            FOut.Text += FLocale.DecimalSeparator;
            WriteLeftAligned(number.Fraction(), items.subspan(point + 1));
        }
        return !number.IsZero();
    }

    // With several places before the point, the exponent is a multiple of their count. Zero fills every place
    // before the point, and the exponent's sign stands just before its digits, after any text between them.
    bool WriteScientific(const TDecimal& number, size_t at) {
        const TItems mantissa = FItems.first(at);
        const size_t point = PointIn(mantissa);
        const int places = CountDigits(mantissa.first(point));
        const auto exponentOf = [&](const TDecimal& n) {
            return places == 0 ? n.Magnitude() + !n.IsZero() : int(std::floor(double(n.Magnitude()) / places)) * places;
        };
        int exponent = 0;
        if (number.IsZero()) {
            WriteRightAligned(std::string(std::max(places, 1), '0'), mantissa.first(point), FSection.Thousands);
            if (point < mantissa.size()) {
                FOut.Text += FLocale.DecimalSeparator;
                WriteLeftAligned({}, mantissa.subspan(point + 1));
            }
        } else {
            exponent = exponentOf(number);
            exponent += exponentOf(number.Scaled(-exponent).Rounded(CountDigits(mantissa) - places));
            WriteFixed(number.Scaled(-exponent), mantissa);
        }
        FOut.Text += FItems[at].Text.front();
        const TItems power = FItems.subspan(at + 1);
        const size_t digit = std::ranges::find(power, Digit, &TMaskData::Entity) - power.begin();
        for (const TMaskData& item : power.first(digit))
            FOut.AddDecoration(item);
        if (exponent < 0 || FItems[at].Text.back() == u'+')
            FOut.Text += exponent < 0 ? u'-' : u'+';
        WriteRightAligned(std::to_string(std::abs(exponent)), power.subspan(digit), false);
        return !number.IsZero();
    }

    bool WriteFraction(double value, size_t slash) {
        size_t first = slash;
        while (first > 0 && FItems[first - 1].Entity == Digit)
            --first;
        const TItems wholeItems = FItems.first(first);
        const TItems after = FItems.subspan(slash + 1);
        const bool mixed = CountDigits(wholeItems) > 0;
        double whole = mixed ? std::floor(value) : 0;
        auto [numerator, denominator] = FractionOf(value - whole, after);
        if (mixed && numerator == denominator) {
            ++whole;
            numerator = 0;
        }
        WriteRightAligned(whole == 0 && numerator == 0 && mixed ? "0" : TDecimal(whole).Whole(), wholeItems,
                          FSection.Thousands);
        const qsizetype start = FOut.Text.size();
        WriteRightAligned(numerator == 0 ? "0" : TDecimal(numerator).Whole(), FItems.subspan(first, slash - first),
                          false);
        FOut.Text += u'/';
        const size_t length = after.front().Entity == Denominator ? 1 : DigitRun(after);
        const std::string digits = after.front().Entity == Denominator ? "" : TDecimal(denominator).Whole();
        if (after.front().Text == u"0")
            WriteRightAligned(digits, after.first(length), false);
        else
            WriteLeftAligned(digits, after.first(length));
        // A whole number leaves the room of its fraction blank.
        if (mixed && numerator == 0)
            std::fill(FOut.Text.begin() + start, FOut.Text.end(), u' ');
        WriteLeftAligned({}, after.subspan(length));
        return whole != 0 || numerator != 0;
    }

    static size_t DigitRun(TItems items) {
        return std::ranges::find_if(items, [](const TMaskData& item) { return item.Entity != Digit; }) - items.begin();
    }

    static std::pair<double, double> FractionOf(double value, TItems denominator) {
        if (denominator.front().Entity != Denominator)
            return Approximate(value, std::pow(10.0, std::min<int>(DigitRun(denominator), MaxDenominatorDigits)) - 1);
        const double fixed = denominator.front().Text.left(MaxDenominatorDigits).toDouble();
        return {std::floor(value * fixed + 0.5), fixed};
    }

    // The first placeholder takes all digits that the others have no room for.
    void WriteRightAligned(const std::string& digits, TItems items, bool grouped) {
        int place = CountDigits(items);
        int next = std::max(place, int(digits.size()));
        bool started = false;
        for (const TMaskData& item : items) {
            if (item.Entity != Digit) {
                FOut.AddDecoration(item);
                continue;
            }
            for (--place; next > place;) {
                --next;
                const bool given = next < int(digits.size());
                started |= given || item.Text == u"0";
                if (!given && item.Text == u"#")
                    continue;
                FOut.Text += QLatin1Char(given ? digits[digits.size() - 1 - next] : item.Text == u"0" ? '0' : ' ');
                if (grouped && next > 0 && next % 3 == 0)
                    FOut.Text += started ? FLocale.ThousandSeparator : u' ';
            }
        }
    }

    void WriteLeftAligned(const std::string& digits, TItems items) {
        size_t next = 0;
        for (const TMaskData& item : items) {
            if (item.Entity != Digit)
                FOut.AddDecoration(item);
            else if (next < digits.size())
                FOut.Text += QLatin1Char(digits[next++]);
            else if (item.Text != u"#")
                FOut.Text += item.Text == u"0" ? u'0' : u' ';
        }
    }

    const TMaskSection& FSection;
    TItems FItems;
    const TXLSLocale& FLocale;
    TMaskedText& FOut;
};

QString Spell(const TDecimal& number, QChar decimalSeparator) {
    const std::string whole = number.Whole();
    const std::string fraction = number.Fraction();
    const QString text = QString::fromStdString(whole.empty() ? "0" : whole);
    return fraction.empty() ? text : text + decimalSeparator + QString::fromStdString(fraction);
}

QString SpellScientific(const TDecimal& exact, int width, QChar decimalSeparator) {
    const int overhead = std::abs(exact.Magnitude()) < 100 ? 6 : 7; // "1." and "E+00"
    const TDecimal number = exact.Rounded(std::max(width - overhead, 0) - exact.Magnitude());
    return Spell(number.Scaled(-number.Magnitude()), decimalSeparator) +
           QString::asprintf("E%+03d", number.Magnitude());
}

} // namespace

bool WriteMaskedNumber(const TMaskSection& section, double value, const TXLSLocale& locale, TMaskedText& out) {
    return TNumberWriter(section, locale, out).Write(value);
}

QString FormatGeneral(double value, int width, QChar decimalSeparator) {
    constexpr int SmallestPlainMagnitude = -4;
    if (value < 0)
        return u'-' + FormatGeneral(-value, width, decimalSeparator);
    const TDecimal exact(std::abs(value));
    const TDecimal number = exact.Rounded(std::max(width - 2 - std::max(exact.Magnitude(), 0), 0));
    const bool tooLarge = number.Magnitude() >= std::min(width, SignificantDigits);
    const bool tooSmall = exact.Magnitude() < SmallestPlainMagnitude &&
                          (int(exact.Fraction().size()) + 2 > width || exact.Magnitude() < -9);
    return tooLarge || tooSmall ? SpellScientific(exact, width, decimalSeparator) : Spell(number, decimalSeparator);
}
