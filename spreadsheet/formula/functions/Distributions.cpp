#include "spreadsheet/formula/functions/Collecting.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/maths/SpecialFunctions.h"

#include <numbers>

using std::numbers::inv_sqrtpi;
using std::numbers::sqrt2;

namespace {

/// Degrees of freedom, and counts of trials, are whole numbers.
double Freedom(double degrees) {
    constexpr double MaxDegrees = 1e10;
    Require(degrees >= 1 && degrees <= MaxDegrees);
    return std::trunc(degrees);
}

double WholeCount(double count) {
    Require(count >= 0 && count < INT32_MAX);
    return std::trunc(count);
}

double Probability(double p) {
    Require(p >= 0 && p <= 1);
    return p;
}

double InnerProbability(double p) {
    Require(p > 0 && p < 1);
    return p;
}

double LogChoose(double n, double k) {
    return double(lgammal(n + 1) - lgammal(k + 1) - lgammal(n - k + 1));
}

double DoNorm_Dist(double x, double mean, double deviation, bool cumulative) {
    Require(deviation > 0);
    const double z = (x - mean) / deviation;
    return cumulative ? std::erfc(-z / sqrt2) / 2 : std::exp(-z * z / 2) * inv_sqrtpi / sqrt2 / deviation;
}

double DoNorm_Inv(double p, double mean, double deviation) {
    Require(deviation > 0);
    return mean - deviation * sqrt2 * ErfcInverse(2 * InnerProbability(p));
}

double DoLognorm_dist(double x, double mean, double deviation, bool cumulative) {
    Require(x > 0);
    return DoNorm_Dist(std::log(x), mean, deviation, cumulative) / (cumulative ? 1 : x);
}

/// The bounds are the arguments from `bounds` on.
double DoBetaDist(double x, double alpha, double beta, bool cumulative, const TCall& call, int bounds) {
    const double low = call.Number(bounds, 0);
    const double width = call.Number(bounds + 1, 1) - low;
    const double z = (x - low) / width;
    Require(width > 0 && alpha > 0 && beta > 0 && z >= 0 && z <= 1);
    return cumulative ? IncompleteBeta(alpha, beta, z) : IncompleteBetaDerivative(alpha, beta, z) / width;
}

double DoBeta_Inv(double p, double alpha, double beta, double low, const TCall& call) {
    const double width = call.Number(4, 1) - low;
    Require(width > 0 && alpha > 0 && beta > 0);
    return low + width * IncompleteBetaInverse(alpha, beta, InnerProbability(p)).X;
}

double DoBinom_Dist(double successes, double trials, double p, bool cumulative) {
    const double k = WholeCount(successes);
    const double n = WholeCount(trials);
    Require(k <= n);
    if (cumulative)
        return Probability(p) == 0 || k == n ? 1 : IncompleteBetaComplement(k + 1, n - k, p);
    if (Probability(p) == 0 || p == 1)
        return k == n * p;
    return IncompleteBetaDerivative(k + 1, n - k + 1, p) / (n + 1);
}

double DoBinom_Inv(double trials, double p, double alpha) {
    constexpr double RoundingError = 1e-14;
    const double n = WholeCount(trials);
    InnerProbability(p);
    InnerProbability(alpha);
    double low = 0;
    for (double high = n; low < high;) {
        const double middle = std::floor((low + high) / 2);
        if (DoBinom_Dist(middle, n, p, true) >= alpha * (1 - RoundingError))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

double DoNegbinom_Dist(double failures, double successes, double p, bool cumulative) {
    Require(failures >= 0 && successes >= 1);
    const double f = std::trunc(failures);
    const double s = std::trunc(successes);
    InnerProbability(p);
    return cumulative ? IncompleteBeta(s, f + 1, p) : IncompleteBetaDerivative(s, f + 1, p) * p / (s + f);
}

double DoHypgeom_Dist(double hits, double drawn, double marked, double population, bool cumulative) {
    const double k = WholeCount(hits);
    const double n = WholeCount(drawn);
    const double m = WholeCount(marked);
    const double all = WholeCount(population);
    Require(n <= all && m <= all);
    const double least = std::max(0.0, n + m - all);
    const double most = std::min(n, m);
    if (k < least || k > most)
        return cumulative && k > most;
    const auto mass = [&](double i) {
        return std::exp(LogChoose(m, i) + LogChoose(all - m, n - i) - LogChoose(all, n));
    };
    if (!cumulative)
        return mass(k);
    // The shorter tail is added up from its large end, until its terms vanish.
    const bool isLeftTail = k * all < n * m;
    double sum = 0;
    for (double i = isLeftTail ? k : k + 1; i >= least && i <= most; i += isLeftTail ? -1 : 1) {
        if (const double before = std::exchange(sum, sum + mass(i)); sum == before)
            break;
    }
    return isLeftTail ? sum : 1 - sum;
}

double DoPoisson_Dist(double events, double mean, bool cumulative) {
    Require(events >= 0 && mean >= 0);
    const double k = std::trunc(events);
    if (mean == 0)
        return cumulative || k == 0;
    return cumulative ? IncompleteGammaComplement(k + 1, mean) : IncompleteGammaDerivative(k + 1, mean);
}

double DoGamma_Dist(double x, double alpha, double beta, bool cumulative) {
    Require(x >= 0 && alpha > 0 && beta > 0);
    return cumulative ? IncompleteGamma(alpha, x / beta) : IncompleteGammaDerivative(alpha, x / beta) / beta;
}

double DoGamma_Inv(double p, double alpha, double beta) {
    Require(alpha > 0 && beta > 0);
    return IncompleteGammaInverse(alpha, Probability(p)) * beta;
}

double DoGammaln_Precise(double x) {
    Require(x > 0);
    return std::lgamma(x);
}

double DoWeibull_Dist(double x, double alpha, double beta, bool cumulative) {
    Require(x >= 0 && alpha > 0 && beta > 0);
    const double power = std::pow(x / beta, alpha);
    if (cumulative)
        return -std::expm1(-power);
    return x == 0 ? 0 : alpha / x * power * std::exp(-power);
}

double DoExpon_Dist(double x, double lambda, bool cumulative) {
    Require(x >= 0 && lambda > 0);
    return cumulative ? -std::expm1(-lambda * x) : lambda * std::exp(-lambda * x);
}

double DoChisq_Dist_rt(double x, double degrees) {
    Require(x >= 0);
    return IncompleteGammaComplement(Freedom(degrees) / 2, x / 2);
}

double DoF_Dist(double x, double degrees1, double degrees2, bool cumulative) {
    const double a = Freedom(degrees1) / 2;
    const double b = Freedom(degrees2) / 2;
    Require(x >= 0);
    const double z = a * x / (a * x + b);
    return cumulative ? IncompleteBeta(a, b, z) : IncompleteBetaDerivative(a, b, z) * a * b / std::pow(a * x + b, 2);
}

double DoF_dist_RT(double x, double degrees1, double degrees2) {
    const double a = Freedom(degrees1) / 2;
    const double b = Freedom(degrees2) / 2;
    Require(x >= 0);
    return IncompleteBeta(b, a, b / (a * x + b));
}

double DoF_Inv(double p, double degrees1, double degrees2) {
    const TBetaQuantile z = IncompleteBetaInverse(Freedom(degrees1) / 2, Freedom(degrees2) / 2, Probability(p));
    return Freedom(degrees2) * z.X / (Freedom(degrees1) * z.Complement);
}

/// Both tails of Student's t beyond x. The degrees may be fractional.
double TTails(double x, double degrees) {
    const double square = x * x;
    return square < degrees ? IncompleteBetaComplement(0.5, degrees / 2, square / (degrees + square))
                            : IncompleteBeta(degrees / 2, 0.5, degrees / (degrees + square));
}

double DoT_Dist_RT(double x, double degrees) {
    const double tail = TTails(x, Freedom(degrees)) / 2;
    return x >= 0 ? tail : 1 - tail;
}

double DoT_Dist(double x, double degrees, bool cumulative) {
    if (cumulative)
        return DoT_Dist_RT(-x, degrees);
    Require(degrees >= 1, errDiv0);
    const long double n = Freedom(degrees);
    const long double logarithm = lgammal((n + 1) / 2) - lgammal(n / 2) - (n + 1) / 2 * std::log1p(x * x / n);
    return double(std::exp(logarithm) * inv_sqrtpi / std::sqrt(n));
}

double DoTDist(double x, double degrees, int tails) {
    Require(x >= 0 && (tails == 1 || tails == 2));
    return tails * DoT_Dist_RT(x, degrees);
}

double DoT_Inv(double p, double degrees) {
    const double n = Freedom(degrees);
    const TBetaQuantile z = IncompleteBetaInverse(n / 2, 0.5, 2 * std::min(InnerProbability(p), 1 - p));
    return std::copysign(std::sqrt(n * z.Complement / z.X), p - 0.5);
}

template <bool IsStudent> double Confidence(double alpha, double deviation, double size) {
    Require(deviation > 0 && size >= 1);
    const double tail = InnerProbability(alpha) / 2;
    const double n = std::trunc(size);
    Require(!IsStudent || n > 1, errDiv0);
    return -(IsStudent ? DoT_Inv(tail, n - 1) : DoNorm_Inv(tail, 0, 1)) * deviation / std::sqrt(n);
}

double DoChisq_Test(const TXLSCellsSource& actual, const TXLSCellsSource& expected) {
    const TNumberPairs pairs = CollectPairs(actual, expected);
    Require(actual.Size() > 1, errNA);
    Require(!pairs.First.empty(), errDiv0);
    double sum = 0;
    for (size_t i = 0; i < pairs.First.size(); ++i) {
        Require(pairs.Second[i] != 0, errDiv0);
        sum += std::pow(pairs.First[i] - pairs.Second[i], 2) / pairs.Second[i];
    }
    return DoChisq_Dist_rt(sum, std::max(actual.Width() - 1.0, 1.0) * std::max(actual.Height() - 1.0, 1.0));
}

/// The size, mean and variance of a sample of at least two numbers.
struct TSample {
    explicit TSample(const TNumbers& numbers)
        : Size(double(numbers.size())), Mean(::Mean(numbers)), Variance(SampleVariance(numbers)) {
        Require(Size > 1, errDiv0);
    }

    double SquaredError() const { return Variance / Size; }

    double Size, Mean, Variance;
};

double DoF_Test(const TCall& call) {
    const TSample a(DoCollectValues(call, 0));
    const TSample b(DoCollectValues(call, 1));
    Require(a.Variance > 0 && b.Variance > 0, errDiv0);
    const double tail = DoF_dist_RT(a.Variance / b.Variance, a.Size - 1, b.Size - 1);
    return 2 * std::min(tail, 1 - tail);
}

double DoT_Test(const TCall& call) {
    enum TKind { Paired = 1, EqualVariances, UnequalVariances };
    const int tails = call.Integer(2);
    const int kind = call.Integer(3);
    Require((tails == 1 || tails == 2) && kind >= Paired && kind <= UnequalVariances);
    const auto probability = [&](double difference, double squaredError, double degrees) {
        Require(squaredError > 0, errDiv0);
        return TTails(difference / std::sqrt(squaredError), degrees) * tails / 2;
    };
    if (kind == Paired) {
        auto [differences, second] = CollectPairs(call.Cells(0), call.Cells(1));
        std::ranges::transform(differences, second, differences.begin(), std::minus());
        const TSample sample(differences);
        return probability(sample.Mean, sample.SquaredError(), sample.Size - 1);
    }
    const TSample a(DoCollectValues(call, 0));
    const TSample b(DoCollectValues(call, 1));
    if (kind == EqualVariances) {
        const double degrees = a.Size + b.Size - 2;
        const double pooled = (a.Variance * (a.Size - 1) + b.Variance * (b.Size - 1)) / degrees;
        return probability(a.Mean - b.Mean, pooled * (1 / a.Size + 1 / b.Size), degrees);
    }
    // Welch's degrees of freedom.
    const double squaredError = a.SquaredError() + b.SquaredError();
    const auto share = [&](const TSample& s) { return std::pow(s.SquaredError() / squaredError, 2) / (s.Size - 1); };
    return probability(a.Mean - b.Mean, squaredError, 1 / (share(a) + share(b)));
}

double DoZ_Test(const TCall& call) {
    const TNumbers numbers = DoCollectValues(call, 0);
    Require(!numbers.empty(), errNA);
    const double deviation = call.Has(2) ? call.Number(2) : std::sqrt(TSample(numbers).Variance);
    Require(call.Has(2) || deviation > 0, errDiv0);
    return DoNorm_Dist(call.Number(1), Mean(numbers), deviation / std::sqrt(double(numbers.size())), true);
}

} // namespace

TRoutines DistributionRoutines() {
    return {
        {"NORMDIST NORM.DIST", DoNorm_Dist},
        {"NORMSDIST", [](double z) { return DoNorm_Dist(z, 0, 1, true); }},
        {"NORM.S.DIST", [](double z, bool cumulative) { return DoNorm_Dist(z, 0, 1, cumulative); }},
        {"NORMINV NORM.INV", DoNorm_Inv},
        {"NORMSINV NORM.S.INV", [](double p) { return DoNorm_Inv(p, 0, 1); }},
        {"LOGNORM.DIST", DoLognorm_dist},
        {"LOGNORMDIST",
         [](double x, double mean, double deviation) { return DoLognorm_dist(x, mean, deviation, true); }},
        {"LOGINV LOGNORM.INV",
         [](double p, double mean, double deviation) { return std::exp(DoNorm_Inv(p, mean, deviation)); }},
        {"ERF.PRECISE", [](double x) { return std::erf(x); }},
        {"ERFC ERFC.PRECISE", [](double x) { return std::erfc(x); }},
        {"BETADIST",
         [](double x, double a, double b, const TCall& call) { return DoBetaDist(x, a, b, true, call, 3); }},
        {"BETA.DIST",
         [](double x, double a, double b, bool sums, const TCall& call) { return DoBetaDist(x, a, b, sums, call, 4); }},
        {"BETAINV BETA.INV", DoBeta_Inv},
        {"BINOMDIST BINOM.DIST", DoBinom_Dist},
        {"CRITBINOM BINOM.INV", DoBinom_Inv},
        {"NEGBINOMDIST NEGBINOM.DIST", DoNegbinom_Dist},
        {"HYPGEOMDIST HYPGEOM.DIST", DoHypgeom_Dist},
        {"POISSON POISSON.DIST", DoPoisson_Dist},
        {"GAMMADIST GAMMA.DIST", DoGamma_Dist},
        {"GAMMAINV GAMMA.INV", DoGamma_Inv},
        {"GAMMALN GAMMALN.PRECISE", DoGammaln_Precise},
        {"WEIBULL WEIBULL.DIST", DoWeibull_Dist},
        {"EXPONDIST EXPON.DIST", DoExpon_Dist},
        {"CHISQ.DIST",
         [](double x, double degrees, bool sums) { return DoGamma_Dist(x, Freedom(degrees) / 2, 2, sums); }},
        {"CHIDIST CHISQ.DIST.RT", DoChisq_Dist_rt},
        {"CHISQ.INV", [](double p, double degrees) { return DoGamma_Inv(p, Freedom(degrees) / 2, 2); }},
        {"CHIINV CHISQ.INV.RT",
         [](double p, double degrees) {
             return 2 * IncompleteGammaComplementInverse(Freedom(degrees) / 2, Probability(p));
         }},
        {"F.DIST", DoF_Dist},
        {"FDIST F.DIST.RT", DoF_dist_RT},
        {"F.INV", DoF_Inv},
        {"FINV F.INV.RT",
         [](double p, double degrees1, double degrees2) { return 1 / DoF_Inv(p, degrees2, degrees1); }},
        {"T.DIST", DoT_Dist},
        {"T.DIST.RT", DoT_Dist_RT},
        {"T.DIST.2T", [](double x, double degrees) { return DoTDist(x, degrees, 2); }},
        {"TDIST", DoTDist},
        {"T.INV", DoT_Inv},
        {"TINV T.INV.2T", [](double p, double degrees) { return -DoT_Inv(p / 2, degrees); }},
        {"CONFIDENCE CONFIDENCE.NORM", Confidence<false>},
        {"CONFIDENCE.T", Confidence<true>},
        {"CHITEST CHISQ.TEST", DoChisq_Test},
        {"FTEST F.TEST", DoF_Test},
        {"TTEST T.TEST", DoT_Test},
        {"ZTEST Z.TEST", DoZ_Test},
    };
}
