#include "spreadsheet/formula/functions/Collecting.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/maths/Decimals.h"

#include <QRandomGenerator>
#include <numbers>

using std::numbers::pi;

namespace {

/// Past this a double no longer holds every integer.
constexpr double LargestInteger = 0x1p53;
constexpr int LongestText = 255;
constexpr int LargestFactorial = 170;

/// Beyond this an angle has no digits left that matter.
double Angle(double x) {
    Require(std::abs(x) < 0x1p27);
    return x;
}

double Reciprocal(double x) {
    Require(x != 0, errDiv0);
    return 1 / x;
}

double DoAcoth(double x) {
    Require(std::abs(x) > 1);
    return 0.5 * std::log((x + 1) / (x - 1));
}

/// The whole numbers of all arguments, for GCD, LCM and MULTINOMIAL. Booleans and texts that are no numbers are
/// refused, in cells too. An empty cell given alone is passed over, one in a range counts as 0; arguments that hold
/// nothing at all give #VALUE!.
TNumbers WholeNumbers(const TCall& call) {
    TNumbers numbers;
    bool hasRange = false;
    const auto add = [&](const TValue& value) {
        Require(!Checked(value).IsBoolean(), errValue);
        const double number = Checked(ValueAsFloat(value, call.Conventions())).Number();
        Require(number >= 0 && number < LargestInteger);
        numbers.push_back(std::trunc(number));
        Require(int64_t(numbers.size()) <= MaxArraySize);
    };
    for (const TValue& argument : call.Arguments()) {
        Require(!argument.IsMissing(), errNA);
        if (argument.IsPlain()) {
            add(argument);
            continue;
        }
        const bool isCell = argument.IsArea() && argument.Area().IsCell();
        hasRange |= !isCell;
        int64_t filled = 0;
        VisitValues(argument, call.Reader(), [&](const TValue& value) {
            if (value.IsEmpty())
                return;
            add(value);
            ++filled;
        });
        if (!isCell && filled < int64_t(argument.Width()) * argument.Height())
            numbers.push_back(0);
    }
    Require(!numbers.empty() || hasRange, errValue);
    return numbers;
}

double Gcd(double a, double b) {
    while (b != 0) {
        a = std::fmod(a, b);
        std::swap(a, b);
    }
    return a;
}

double DoGcd(const TCall& call) {
    double result = 0;
    for (const double number : WholeNumbers(call))
        result = Gcd(result, number);
    return result;
}

double DoLcm(const TCall& call) {
    const TNumbers numbers = WholeNumbers(call);
    if (numbers.empty() || std::ranges::find(numbers, 0.0) != numbers.end())
        return 0;
    double result = 1;
    for (const double number : numbers) {
        result = result / Gcd(result, number) * number;
        Require(result < LargestInteger);
    }
    return result;
}

/// n! / (k! (n - k)!), without growing past what a double holds.
double Combinations(double n, double k) {
    k = std::min(k, n - k);
    double product = 1;
    for (double i = 1; i <= k && std::isfinite(product); ++i)
        product = std::round(product / i * (n - k + i));
    return product;
}

double DoMultinomial(const TCall& call) {
    double total = 0;
    double product = 1;
    for (const double number : WholeNumbers(call)) {
        total += number;
        Require(total <= LargestFactorial);
        product *= Combinations(total, number);
    }
    return product;
}

double DoMRound(double number, double multiple) {
    if (multiple == 0 || number == 0)
        return 0;
    Require((number > 0) == (multiple > 0));
    return RoundSignificant(std::round(RoundSignificant(number / multiple)) * multiple);
}

double DoQuotient(double numerator, double denominator) {
    Require(denominator != 0, errDiv0);
    return std::trunc(RoundSignificant(numerator / denominator));
}

double DoSeriesSum(double x, double n, double m, const TCall& call) {
    const TNumbers coefficients = CollectMatrix(call.Cells(3));
    double sum = 0;
    for (size_t i = 0; i < coefficients.size(); ++i) {
        const double power = n + double(i) * m;
        Require(x != 0 || power > 0);
        sum += coefficients[i] * std::pow(x, power);
    }
    return sum;
}

double DoSqrtPi(double x) {
    Require(x >= 0);
    return std::sqrt(x * pi);
}

double DoFactDouble(double n) {
    n = std::trunc(n);
    Require(n >= -1);
    double product = 1;
    for (; n > 1 && std::isfinite(product); n -= 2)
        product *= n;
    return product;
}

/// To a multiple of the significance: up or down for positive numbers, and for negative ones toward zero unless the
/// mode asks for away from it.
template <bool Up> double DoRoundMath(double number, const TCall& call) {
    const double step = std::abs(call.Number(1, 1));
    if (step == 0 || number == 0)
        return 0;
    const bool awayFromZero = number < 0 && call.Number(2) != 0;
    const double ratio = RoundSignificant(number / step);
    const double whole = Up != awayFromZero ? std::ceil(ratio) : std::floor(ratio);
    return RoundSignificant(whole * step);
}

int DoArabic(const QString& given) {
    Require(given.size() <= LongestText, errValue);
    QStringView text = QStringView(given).trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative)
        text = text.mid(1);
    const auto value = [](QChar c) {
        switch (c.toUpper().unicode()) {
        case u'I':
            return 1;
        case u'V':
            return 5;
        case u'X':
            return 10;
        case u'L':
            return 50;
        case u'C':
            return 100;
        case u'D':
            return 500;
        case u'M':
            return 1000;
        default:
            throw ECellError{errValue};
        }
    };
    int total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int digit = value(text[i]);
        total += i + 1 < text.size() && digit < value(text[i + 1]) ? -digit : digit;
    }
    return negative ? -total : total;
}

double DoCombinA(double n, double k) {
    n = std::trunc(n);
    k = std::trunc(k);
    Require(n >= 0 && k >= 0);
    if (k == 0)
        return 1;
    Require(n > 0);
    return Combinations(n + k - 1, k);
}

double DoPermutationA(double n, double k) {
    n = std::trunc(n);
    k = std::trunc(k);
    Require(n >= 0 && k >= 0);
    return std::pow(n, k);
}

TXLSArrayItem DoMUnit(double given) {
    given = std::trunc(given);
    Require(given >= 1 && given * given <= double(MaxArraySize), errValue);
    const int size = int(given);
    TXLSArrayItem unit(size, size, 0);
    for (int i = 0; i < size; ++i)
        unit.At(i, i) = 1;
    return unit;
}

double DoRandBetween(double bottom, double top) {
    bottom = std::ceil(bottom);
    top = std::floor(top);
    Require(bottom <= top && top - bottom < LargestInteger);
    return bottom + std::floor(QRandomGenerator::global()->generateDouble() * (top - bottom + 1));
}

/// Rows and columns of numbers from a minimum to a maximum, whole ones or not.
TXLSArrayItem DoRandArray(const TCall& call) {
    const double rows = std::trunc(call.Number(0, 1));
    const double cols = std::trunc(call.Number(1, 1));
    const double least = call.Number(2, 0);
    const double most = call.Number(3, 1);
    const bool whole = call.Boolean(4);
    Require(rows >= 0 && cols >= 0 && least <= most, errValue);
    Require(rows > 0 && cols > 0, errCalc);
    Require(!whole || (least == std::trunc(least) && most == std::trunc(most)), errValue);
    Require(rows * cols <= double(MaxArraySize), errValue);
    TXLSArrayItem array{int(cols), int(rows)};
    QRandomGenerator& random = *QRandomGenerator::global();
    for (TValue& value : array.Values()) {
        const double chance = random.generateDouble();
        value = whole ? least + std::floor(chance * (most - least + 1)) : least + chance * (most - least);
    }
    return array;
}

/// The sum of a part over the sum of the whole.
double DoPercentOf(const TCall& call) {
    const double part = Sum(DoCollectValues(call, 0));
    const double whole = Sum(DoCollectValues(call, 1));
    Require(whole != 0, errDiv0);
    return part / whole;
}

} // namespace

TRoutines ArithmeticRoutines() {
    return {
        {"SEC", [](double x) { return Reciprocal(std::cos(Angle(x))); }},
        {"CSC", [](double x) { return Reciprocal(std::sin(Angle(x))); }},
        {"COT", [](double x) { return Reciprocal(std::tan(Angle(x))); }},
        {"SECH", [](double x) { return Reciprocal(std::cosh(x)); }},
        {"CSCH", [](double x) { return Reciprocal(std::sinh(x)); }},
        {"COTH", [](double x) { return Reciprocal(std::tanh(x)); }},
        {"ACOT", [](double x) { return pi / 2 - std::atan(x); }},
        {"ACOTH", DoAcoth},
        {"GCD", DoGcd},
        {"LCM", DoLcm},
        {"MULTINOMIAL", DoMultinomial},
        {"MROUND", DoMRound},
        {"QUOTIENT", DoQuotient},
        {"SERIESSUM", DoSeriesSum},
        {"SQRTPI", DoSqrtPi},
        {"FACTDOUBLE", DoFactDouble},
        {"CEILING.MATH", DoRoundMath<true>},
        {"FLOOR.MATH", DoRoundMath<false>},
        {"ARABIC", DoArabic},
        {"COMBINA", DoCombinA},
        {"PERMUTATIONA", DoPermutationA},
        {"MUNIT", DoMUnit},
        {"RANDBETWEEN", DoRandBetween},
        {"RANDARRAY", DoRandArray},
        {"PERCENTOF", DoPercentOf},
    };
}
