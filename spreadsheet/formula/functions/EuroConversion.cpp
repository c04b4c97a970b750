#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/maths/Decimals.h"

namespace {

/// A currency that the euro replaced at a fixed rate, with the decimals that amounts of it are rounded to.
struct TEuroCurrency {
    std::u16string_view Code;
    double UnitsPerEuro;
    int Decimals;
};

constexpr TEuroCurrency Currencies[] = {
    {u"EUR", 1, 2},       {u"BEF", 40.3399, 0},  {u"LUF", 40.3399, 0}, {u"DEM", 1.95583, 2}, {u"ESP", 166.386, 0},
    {u"FRF", 6.55957, 2}, {u"IEP", 0.787564, 2}, {u"ITL", 1936.27, 0}, {u"NLG", 2.20371, 2}, {u"ATS", 13.7603, 2},
    {u"PTE", 200.482, 1}, {u"FIM", 5.94573, 2},  {u"GRD", 340.75, 0},  {u"SIT", 239.64, 2},
};

const TEuroCurrency& Currency(const QString& code) {
    const auto found = std::ranges::find_if(Currencies, [&](const TEuroCurrency& currency) {
        return code.compare(QStringView(currency.Code), Qt::CaseInsensitive) == 0;
    });
    Require(found != std::end(Currencies), errValue);
    return *found;
}

/// Between two of the old currencies the amount goes through euros, which may be cut to so many significant digits.
double DoEuroConvert(double amount, const QString& sourceCode, const QString& targetCode, bool isFull,
                     const TCall& call) {
    const TEuroCurrency& source = Currency(sourceCode);
    const TEuroCurrency& target = Currency(targetCode);
    double euros = amount / source.UnitsPerEuro;
    if (call.Has(4)) {
        const double digits = std::trunc(call.Number(4));
        Require(digits >= 3, errValue);
        if (source.UnitsPerEuro != 1 && target.UnitsPerEuro != 1 && euros != 0) {
            const int places = int(digits) - 1 - int(std::floor(std::log10(std::abs(euros))));
            euros = RoundDecimal(euros, places);
        }
    }
    const double result = euros * target.UnitsPerEuro;
    return isFull ? result : RoundDecimal(result, target.Decimals);
}

} // namespace

TRoutines EuroConversionRoutines() {
    return {
        {"EUROCONVERT", DoEuroConvert},
    };
}
