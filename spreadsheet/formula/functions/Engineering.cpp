#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/values/NumberText.h"

#include <boost/math/special_functions/bessel.hpp>

namespace {

/// The base conversions write at most ten digits; a number with the first digit's top bit set is negative, in
/// two's complement.
constexpr int MaxDigits = 10;

/// The largest integer of the bit functions, plus one.
constexpr double BitLimit = 0x1p48;
constexpr int LongestShift = 53;

/// BASE and DECIMAL: digits from 0 to Z, and at most that many of them.
constexpr int LargestRadix = 36;
constexpr int LongestText = 255;
/// Past this a double no longer holds every integer.
constexpr double LargestInteger = 0x1p53;

struct TRadix {
    int Base;
    /// The number that ten digits can write.
    int64_t Span() const {
        int64_t span = 1;
        for (int i = 0; i < MaxDigits; ++i)
            span *= Base;
        return span;
    }
    int64_t Least() const { return -Span() / 2; }
    int64_t Most() const { return Span() / 2 - 1; }
};

constexpr TRadix Binary{2};
constexpr TRadix Octal{8};
constexpr TRadix Hexadecimal{16};

int DigitValue(QChar c) {
    const char16_t u = c.toUpper().unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'Z')
        return u - u'A' + 10;
    return INT_MAX;
}

/// The text of the digits that an argument holds. A number stands for its own decimal digits.
QString DigitsOf(const TValue& value) {
    Checked(value);
    Require(!value.IsBoolean(), errValue);
    if (value.IsText())
        return value.Text();
    if (value.IsNumber()) {
        const double number = value.Number();
        Require(number >= 0 && number == std::trunc(number) && number < 1e15);
        return QString::number(int64_t(number));
    }
    return {};
}

/// Ten digits with the top bit set are a negative number.
int64_t ParseRadix(const TValue& value, TRadix radix) {
    const QString digits = DigitsOf(value);
    Require(digits.size() <= MaxDigits);
    int64_t number = 0;
    for (const QChar c : digits) {
        const int digit = DigitValue(c);
        Require(digit < radix.Base);
        number = number * radix.Base + digit;
    }
    return digits.size() == MaxDigits && number > radix.Most() ? number - radix.Span() : number;
}

/// A negative number is written in ten digits whatever the places; a positive one is padded to them.
QString WriteRadix(int64_t number, TRadix radix, const TCall& call, int placesArgument) {
    Require(number >= radix.Least() && number <= radix.Most());
    std::optional<int> places;
    if (call.Has(placesArgument)) {
        const double given = std::trunc(call.Number(placesArgument));
        Require(given >= 1 && given <= MaxDigits);
        places = int(given);
    }
    QString text = QString::number(number < 0 ? number + radix.Span() : number, radix.Base).toUpper();
    if (number >= 0 && places) {
        Require(text.size() <= *places);
        text = text.rightJustified(*places, u'0');
    }
    return text;
}

template <TRadix From, TRadix To> TValue Convert(const TValue& value, const TCall& call) {
    const int64_t number = ParseRadix(value, From);
    if constexpr (To.Base == 10)
        return double(number);
    else
        return WriteRadix(number, To, call, 1);
}

template <TRadix To> QString FromDecimal(double number, const TCall& call) {
    const double whole = std::trunc(number);
    Require(whole >= double(To.Least()) && whole <= double(To.Most()));
    return WriteRadix(int64_t(whole), To, call, 1);
}

double Radix(double radix) {
    radix = std::trunc(radix);
    Require(radix >= 2 && radix <= LargestRadix);
    return radix;
}

QString DoBase(double number, double radix, const TCall& call) {
    number = std::trunc(number);
    Require(number >= 0 && number < LargestInteger);
    const int base = int(Radix(radix));
    const double length = std::trunc(call.Number(2));
    Require(length >= 0 && length <= LongestText);
    QString text = QString::number(int64_t(number), base).toUpper();
    return text.rightJustified(int(length), u'0');
}

double DoDecimal(const QString& text, double radix) {
    Require(text.size() <= LongestText, errValue);
    const int base = int(Radix(radix));
    double number = 0;
    for (const QChar c : text) {
        const int digit = DigitValue(c);
        Require(digit < base);
        number = number * base + digit;
    }
    Require(number < LargestInteger);
    return number;
}

/// The bit functions take whole numbers from 0 to 2^48 - 1.
uint64_t Bits(double number) {
    Require(number >= 0 && number < BitLimit && number == std::trunc(number));
    return uint64_t(number);
}

template <class TOperation> double BitOperation(double first, double second) {
    return double(TOperation()(Bits(first), Bits(second)));
}

double Shift(double number, double shift) {
    const uint64_t bits = Bits(number);
    shift = std::trunc(shift);
    Require(std::abs(shift) <= LongestShift);
    const int by = int(shift);
    const double result = by >= 0 ? std::ldexp(double(bits), by) : double(bits >> -by);
    Require(result < BitLimit);
    return result;
}

double DoErf(double lower, const TCall& call) {
    return call.Has(1) ? std::erf(call.Number(1)) - std::erf(lower) : std::erf(lower);
}

/// The order of a Bessel function is a whole number from 0 on. Some are found by a recurrence through every lower
/// order, so the order is bounded.
template <class TFunction> double Bessel(double x, double order, TFunction function) {
    constexpr double HighestOrder = 100000;
    order = std::trunc(order);
    Require(order >= 0 && order <= HighestOrder);
    try {
        return function(int(order), x);
    } catch (const std::exception&) {
        throw ECellError{errNum};
    }
}

double DoBesselI(double x, double order) {
    return Bessel(x, order, [](int n, double x) { return boost::math::cyl_bessel_i(n, x); });
}

double DoBesselJ(double x, double order) {
    return Bessel(x, order, [](int n, double x) { return boost::math::cyl_bessel_j(n, x); });
}

double DoBesselK(double x, double order) {
    Require(x > 0);
    return Bessel(x, order, [](int n, double x) { return boost::math::cyl_bessel_k(n, x); });
}

double DoBesselY(double x, double order) {
    Require(x > 0);
    return Bessel(x, order, [](int n, double x) { return boost::math::cyl_neumann(n, x); });
}

} // namespace

TRoutines EngineeringRoutines() {
    return {
        {"BIN2DEC", Convert<Binary, TRadix{10}>},
        {"BIN2OCT", Convert<Binary, Octal>},
        {"BIN2HEX", Convert<Binary, Hexadecimal>},
        {"OCT2DEC", Convert<Octal, TRadix{10}>},
        {"OCT2BIN", Convert<Octal, Binary>},
        {"OCT2HEX", Convert<Octal, Hexadecimal>},
        {"HEX2DEC", Convert<Hexadecimal, TRadix{10}>},
        {"HEX2BIN", Convert<Hexadecimal, Binary>},
        {"HEX2OCT", Convert<Hexadecimal, Octal>},
        {"DEC2BIN", FromDecimal<Binary>},
        {"DEC2OCT", FromDecimal<Octal>},
        {"DEC2HEX", FromDecimal<Hexadecimal>},
        {"BASE", DoBase},
        {"DECIMAL", DoDecimal},
        {"BITAND", BitOperation<std::bit_and<>>},
        {"BITOR", BitOperation<std::bit_or<>>},
        {"BITXOR", BitOperation<std::bit_xor<>>},
        {"BITLSHIFT", Shift},
        {"BITRSHIFT", [](double number, double shift) { return Shift(number, -std::trunc(shift)); }},
        {"DELTA", [](double first, double second) { return int(first == second); }},
        {"GESTEP", [](double number, double step) { return int(number >= step); }},
        {"ERF", DoErf},
        {"BESSELI", DoBesselI},
        {"BESSELJ", DoBesselJ},
        {"BESSELK", DoBesselK},
        {"BESSELY", DoBesselY},
    };
}
