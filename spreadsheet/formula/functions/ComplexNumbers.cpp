#include "spreadsheet/formula/functions/Collecting.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/values/NumberText.h"

#include <QRegularExpression>
#include <complex>
#include <numbers>

namespace {

using TComplex = std::complex<double>;

/// A complex number as the functions write it, "3-4i" or "2.5j". Numbers without an imaginary part have no suffix.
struct TComplexText {
    TComplex Value;
    /// 'i', 'j', or 0 for none.
    char16_t Suffix = 0;
};

std::optional<double> ParseReal(QStringView text) {
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

/// The imaginary coefficient before the suffix: a bare sign stands for 1.
std::optional<double> ParseImaginary(QStringView text) {
    if (text.isEmpty() || text == u"+")
        return 1;
    if (text == u"-")
        return -1;
    return ParseReal(text);
}

TComplexText ParseComplex(const TValue& value) {
    Checked(value);
    Require(!value.IsBoolean(), errValue);
    if (value.IsNumber())
        return {value.Number()};
    if (!value.IsText() || value.Text().isEmpty())
        return {};
    const QStringView text = value.Text();
    const QChar last = text.back();
    if (last != u'i' && last != u'j') {
        const std::optional<double> real = ParseReal(text);
        Require(real.has_value());
        return {*real};
    }
    const QStringView body = text.chopped(1);
    // The imaginary part starts at the last sign that is neither the first character nor an exponent's.
    qsizetype split = -1;
    for (qsizetype i = body.size() - 1; i > 0; --i) {
        if ((body[i] == u'+' || body[i] == u'-') && body[i - 1] != u'e' && body[i - 1] != u'E') {
            split = i;
            break;
        }
    }
    const std::optional<double> real = split < 0 ? 0.0 : ParseReal(body.first(split));
    const std::optional<double> imaginary = ParseImaginary(split < 0 ? body : body.mid(split));
    Require(real && imaginary);
    return {{*real, *imaginary}, last.unicode()};
}

QString WriteComplex(TComplex number, char16_t suffix) {
    Require(std::isfinite(number.real()) && std::isfinite(number.imag()));
    const auto text = [](double x) { return NumberToText(std::isnormal(x) ? x : 0.0); };
    const double real = std::isnormal(number.real()) ? number.real() : 0;
    const double imaginary = std::isnormal(number.imag()) ? number.imag() : 0;
    if (imaginary == 0)
        return text(real);
    QString result = real == 0 ? QString() : text(real);
    if (imaginary < 0)
        result += u'-';
    else if (real != 0)
        result += u'+';
    if (std::abs(imaginary) != 1)
        result += text(std::abs(imaginary));
    return result + QChar(suffix ? suffix : u'i');
}

/// The suffix of a result from several numbers. Numbers with different suffixes do not mix.
char16_t CommonSuffix(char16_t first, char16_t second) {
    Require(!first || !second || first == second, errValue);
    return first ? first : second;
}

template <TComplex (*Function)(TComplex)> QString Unary(const TValue& value) {
    const TComplexText z = ParseComplex(value);
    return WriteComplex(Function(z.Value), z.Suffix);
}

QString DoComplex(double real, double imaginary, const TCall& call) {
    const TValue suffix = call.Has(2) ? Checked(call[2]) : TValue();
    char16_t letter = u'i';
    if (!suffix.IsEmpty()) {
        Require(suffix.IsText(), errValue);
        const QString& given = suffix.Text();
        Require(given.isEmpty() || given == u"i" || given == u"j", errValue);
        letter = given.isEmpty() ? u'i' : given[0].unicode();
    }
    return WriteComplex({real, imaginary}, letter);
}

double DoImArgument(const TValue& value) {
    const TComplex z = ParseComplex(value).Value;
    Require(z != 0.0, errDiv0);
    return std::arg(z);
}

TComplex Logarithm(TComplex z) {
    Require(z != 0.0);
    return {std::log(std::abs(z)), std::arg(z)};
}

/// By the polar form, as the results' last digits are expected.
TComplex Power(TComplex z, double n) {
    if (z == 0.0) {
        Require(n > 0);
        return 0;
    }
    const double modulus = std::pow(std::abs(z), n);
    const double angle = std::arg(z) * n;
    return {modulus * std::cos(angle), modulus * std::sin(angle)};
}

TComplex Inverse(TComplex z) {
    Require(z != 0.0);
    const double norm = std::norm(z);
    return {z.real() / norm, -z.imag() / norm};
}

TComplex ImConjugate(TComplex z) {
    return std::conj(z);
}

TComplex ImSqrt(TComplex z) {
    return Power(z, 0.5);
}

TComplex ImExp(TComplex z) {
    return std::exp(z);
}

TComplex ImLog10(TComplex z) {
    return Logarithm(z) / std::numbers::ln10;
}

TComplex ImLog2(TComplex z) {
    return Logarithm(z) / std::numbers::ln2;
}

TComplex ImSin(TComplex z) {
    return std::sin(z);
}

TComplex ImCos(TComplex z) {
    return std::cos(z);
}

TComplex ImTan(TComplex z) {
    return std::tan(z);
}

TComplex ImSinh(TComplex z) {
    return std::sinh(z);
}

TComplex ImCosh(TComplex z) {
    return std::cosh(z);
}

TComplex ImSec(TComplex z) {
    const double a = z.real();
    const double b = z.imag();
    const double denominator = std::cos(2 * a) + std::cosh(2 * b);
    Require(denominator != 0);
    return {2 * std::cos(a) * std::cosh(b) / denominator, 2 * std::sin(a) * std::sinh(b) / denominator};
}

TComplex ImCsc(TComplex z) {
    return Inverse(std::sin(z));
}

TComplex ImCot(TComplex z) {
    return Inverse(std::tan(z));
}

TComplex ImSech(TComplex z) {
    return Inverse(std::cosh(z));
}

TComplex ImCsch(TComplex z) {
    return Inverse(std::sinh(z));
}

QString DoImPower(const TValue& value, double n) {
    const TComplexText z = ParseComplex(value);
    return WriteComplex(Power(z.Value, n), z.Suffix);
}

QString DoImDiv(const TValue& dividend, const TValue& divisor) {
    const TComplexText a = ParseComplex(dividend);
    const TComplexText b = ParseComplex(divisor);
    const char16_t suffix = CommonSuffix(a.Suffix, b.Suffix);
    Require(b.Value != 0.0);
    return WriteComplex(a.Value / b.Value, suffix);
}

QString DoImSub(const TValue& first, const TValue& second) {
    const TComplexText a = ParseComplex(first);
    const TComplexText b = ParseComplex(second);
    return WriteComplex(a.Value - b.Value, CommonSuffix(a.Suffix, b.Suffix));
}

/// IMSUM and IMPRODUCT: of every number in their arguments, ranges too, empty cells left out.
template <bool IsProduct> QString Accumulate(const TCall& call) {
    TComplex result = IsProduct ? 1 : 0;
    char16_t suffix = 0;
    const auto add = [&](const TValue& value) {
        const TComplexText z = ParseComplex(value);
        suffix = CommonSuffix(suffix, z.Suffix);
        result = IsProduct ? result * z.Value : result + z.Value;
    };
    for (const TValue& argument : call.Arguments()) {
        if (argument.IsPlain())
            add(argument);
        else
            VisitValues(argument, call.Reader(), [&](const TValue& value) {
                if (!value.IsEmpty())
                    add(value);
            });
    }
    return WriteComplex(result, suffix);
}

} // namespace

TRoutines ComplexRoutines() {
    return {
        {"COMPLEX", DoComplex},
        {"IMREAL", [](const TValue& value) { return ParseComplex(value).Value.real(); }},
        {"IMAGINARY", [](const TValue& value) { return ParseComplex(value).Value.imag(); }},
        {"IMABS", [](const TValue& value) { return std::abs(ParseComplex(value).Value); }},
        {"IMARGUMENT", DoImArgument},
        {"IMCONJUGATE", Unary<ImConjugate>},
        {"IMSQRT", Unary<ImSqrt>},
        {"IMEXP", Unary<ImExp>},
        {"IMLN", Unary<Logarithm>},
        {"IMLOG10", Unary<ImLog10>},
        {"IMLOG2", Unary<ImLog2>},
        {"IMSIN", Unary<ImSin>},
        {"IMCOS", Unary<ImCos>},
        {"IMTAN", Unary<ImTan>},
        {"IMSINH", Unary<ImSinh>},
        {"IMCOSH", Unary<ImCosh>},
        {"IMSEC", Unary<ImSec>},
        {"IMCSC", Unary<ImCsc>},
        {"IMCOT", Unary<ImCot>},
        {"IMSECH", Unary<ImSech>},
        {"IMCSCH", Unary<ImCsch>},
        {"IMPOWER", DoImPower},
        {"IMDIV", DoImDiv},
        {"IMSUB", DoImSub},
        {"IMSUM", Accumulate<false>},
        {"IMPRODUCT", Accumulate<true>},
    };
}
