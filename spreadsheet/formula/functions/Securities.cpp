// Securities: bonds that pay coupons, with regular or odd first and last periods, securities that pay at maturity or
// are sold at a discount, and Treasury bills.

#include "spreadsheet/formula/functions/Routines.h"

namespace {

constexpr double Hundred = 100;
constexpr double DaysPerYear = 365;
constexpr double DaysPerYear360 = 360;

int CheckedFrequency(int frequency) {
    Require(frequency == 1 || frequency == 2 || frequency == 4);
    return frequency;
}

/// What payments of one are worth now at a yield per period: `count` of them a period apart, the first `first`
/// periods away. The sum of the series is taken whole, so that long bonds cost no more than short ones.
double Annuity(double yield, double first, int count) {
    const double perPeriod = std::log1p(yield);
    if (perPeriod == 0)
        return count;
    return std::exp(-first * perPeriod) * -std::expm1(-count * perPeriod) / -std::expm1(-perPeriod);
}

/// The coupon dates of a security: an anchor date, and whole periods before and after it. Those that fall on the end
/// of a month keep to month ends when the anchor does.
class TCouponSchedule {
public:
    TCouponSchedule(const TSerialCalendar& calendar, int anchor, int frequency, TDayCount basis)
        : FCalendar(calendar), FAnchor(anchor), FAtMonthEnd(TSerialCalendar::IsMonthEnd(calendar.Date(anchor))),
          FFrequency(frequency), FBasis(basis) {}

    int Coupon(int period) const {
        return FCalendar.AddMonths(FAnchor, period * MonthsPerYear / FFrequency, FAtMonthEnd);
    }

    /// The period that holds the day: Coupon(period) <= day < Coupon(period + 1).
    int PeriodOf(int day) const {
        const TCivilDate anchor = FCalendar.Date(FAnchor);
        const TCivilDate date = FCalendar.Date(day);
        const int months = (date.Year - anchor.Year) * MonthsPerYear + date.Month - anchor.Month;
        int period = int(std::floor(double(months) * FFrequency / MonthsPerYear));
        while (Coupon(period) > day)
            --period;
        while (Coupon(period + 1) <= day)
            ++period;
        return period;
    }

    /// A period's length in days as the basis counts them.
    double Length(int period) const {
        if (FBasis == TDayCount::Actual)
            return Coupon(period + 1) - Coupon(period);
        return (FBasis == TDayCount::Actual365 ? DaysPerYear : DaysPerYear360) / FFrequency;
    }

    double Days(int start, int end) const { return FCalendar.Days(start, end, FBasis); }
    /// The days from a date in a period to the period's end.
    double Remaining(int start, int period) const {
        // The months of thirty days count their rest as what a period has less what has gone.
        if (FBasis == TDayCount::Us30_360 || FBasis == TDayCount::European30_360)
            return Length(period) - Days(Coupon(period), start);
        return Coupon(period + 1) - start;
    }

    /// How many periods' interest accrues between two dates, when the anchor is the first interest date.
    double Accrued(int issue, int settlement, bool fromIssue) const {
        int last = -1;
        while (fromIssue && settlement > FAnchor && Coupon(last + 1) < settlement)
            ++last;
        double periods = Days(std::max(issue, Coupon(last)), settlement) / Length(-1);
        for (int period = last - 1; Coupon(period + 1) > issue; --period) {
            if (issue <= Coupon(period))
                periods += fromIssue;
            else
                periods += Days(issue, Coupon(period + 1)) / Length(period);
        }
        return periods;
    }

    int Frequency() const { return FFrequency; }
    TDayCount Basis() const { return FBasis; }

private:
    const TSerialCalendar& FCalendar;
    int FAnchor;
    bool FAtMonthEnd;
    int FFrequency;
    TDayCount FBasis;
};

/// A bond's coupons about its settlement, counted back from its maturity.
class TBond {
public:
    TBond(const TCall& call, double settlement, double maturity, int frequency, int basis)
        : FSettlement(call.Day(settlement)), FMaturity(call.Day(maturity)),
          FSchedule(call.Calendar(), FMaturity, CheckedFrequency(frequency), call.Basis(basis)) {
        Require(FSettlement < FMaturity);
        FPeriod = FSchedule.PeriodOf(FSettlement);
    }

    int Previous() const { return FSchedule.Coupon(FPeriod); }
    int Next() const { return FSchedule.Coupon(FPeriod + 1); }
    /// The coupons still to be paid.
    int Count() const { return -FPeriod; }
    /// The days of the period that holds the settlement.
    double PeriodDays() const { return FSchedule.Length(FPeriod); }
    double DaysBefore() const { return FSchedule.Days(Previous(), FSettlement); }
    double DaysAfter() const { return FSchedule.Remaining(FSettlement, FPeriod); }
    /// The part of the period after the settlement, as prices count it: the actual days to the next coupon in the
    /// bases of actual days over actual or 360-day years, and in the others the period less what has gone.
    double PartAfter() const {
        const TDayCount basis = FSchedule.Basis();
        if (basis == TDayCount::Actual || basis == TDayCount::Actual360)
            return (Next() - FSettlement) / PeriodDays();
        return 1 - DaysBefore() / PeriodDays();
    }

    /// What the bond is worth at a yield, per 100 of its face value.
    double Price(double rate, double yield, double redemption) const {
        const int frequency = FSchedule.Frequency();
        const double coupon = Hundred * rate / frequency;
        const double accrued = coupon * DaysBefore() / PeriodDays();
        const double first = PartAfter();
        if (Count() == 1)
            return (coupon + redemption) / (1 + first * yield / frequency) - accrued;
        const double perPeriod = yield / frequency;
        return redemption * std::pow(1 + perPeriod, 1 - Count() - first) + coupon * Annuity(perPeriod, first, Count()) -
               accrued;
    }

    /// The Macaulay duration in years.
    double Duration(double rate, double yield) const {
        const int frequency = FSchedule.Frequency();
        const double coupon = Hundred * rate / frequency;
        const double first = PartAfter();
        const double growth = 1 + yield / frequency;
        double weighted = 0;
        double worth = 0;
        for (int k = 1; k <= Count(); ++k) {
            const double time = k - 1 + first;
            const double payment = (coupon + (k == Count() ? Hundred : 0)) / std::pow(growth, time);
            weighted += time * payment;
            worth += payment;
        }
        return weighted / worth / frequency;
    }

    int Frequency() const { return FSchedule.Frequency(); }

private:
    int FSettlement;
    int FMaturity;
    TCouponSchedule FSchedule;
    int FPeriod = 0;
};

/// The yield at which a price is met, for prices that fall as yields rise: Newton's steps from a guess, and if they
/// fail, the halving of an interval that holds it.
double SolveYield(const std::function<double(double)>& price, double target, double guess, double lowest) {
    constexpr int MaxSteps = 100;
    constexpr double Precision = 1e-12;
    const auto miss = [&](double yield) { return price(yield) - target; };
    double yield = guess;
    for (int i = 0; i < MaxSteps && std::isfinite(yield); ++i) {
        const double delta = 1e-7 * (1 + std::abs(yield));
        const double slope = (miss(yield + delta) - miss(yield - delta)) / (2 * delta);
        const double step = miss(yield) / slope;
        if (!std::isfinite(step))
            break;
        if (std::abs(step) < Precision * (1 + std::abs(yield)))
            return yield - step;
        yield = yield - step > lowest ? yield - step : (yield + lowest) / 2;
    }
    double low = lowest / 2;
    double high = 1;
    for (int i = 0; i < MaxSteps && miss(low) < 0; ++i)
        low = (low + lowest) / 2;
    for (int i = 0; i < MaxSteps && miss(high) > 0; ++i)
        high *= 2;
    Require(miss(low) >= 0 && miss(high) <= 0);
    for (int i = 0; i < 2 * MaxSteps && high - low > Precision * (1 + std::abs(low)); ++i)
        (miss((low + high) / 2) > 0 ? low : high) = (low + high) / 2;
    return (low + high) / 2;
}

template <int (TBond::*Date)() const>
int CouponDate(double settlement, double maturity, int frequency, int basis, const TCall& call) {
    const int date = (TBond(call, settlement, maturity, frequency, basis).*Date)();
    Require(call.Calendar().Contains(date));
    return date;
}

template <double (TBond::*Days)() const>
double CouponDays(double settlement, double maturity, int frequency, int basis, const TCall& call) {
    return (TBond(call, settlement, maturity, frequency, basis).*Days)();
}

int DoCoupNum(double settlement, double maturity, int frequency, int basis, const TCall& call) {
    return TBond(call, settlement, maturity, frequency, basis).Count();
}

double DoPrice(double settlement, double maturity, double rate, double yield, double redemption, int frequency,
               int basis, const TCall& call) {
    const TBond bond(call, settlement, maturity, frequency, basis);
    Require(rate >= 0 && yield >= 0 && redemption > 0);
    return bond.Price(rate, yield, redemption);
}

double DoYield(double settlement, double maturity, double rate, double price, double redemption, int frequency,
               int basis, const TCall& call) {
    const TBond bond(call, settlement, maturity, frequency, basis);
    Require(rate >= 0 && price > 0 && redemption > 0);
    if (bond.Count() == 1) {
        const double coupon = rate / frequency;
        const double paid = price / Hundred + coupon * bond.DaysBefore() / bond.PeriodDays();
        return (redemption / Hundred + coupon - paid) / paid * frequency / bond.PartAfter();
    }
    return SolveYield([&](double yield) { return bond.Price(rate, yield, redemption); }, price, rate, -frequency);
}

template <bool Modified>
double DoDuration(double settlement, double maturity, double coupon, double yield, int frequency, int basis,
                  const TCall& call) {
    const TBond bond(call, settlement, maturity, frequency, basis);
    Require(coupon >= 0 && yield >= 0);
    return bond.Duration(coupon, yield) / (Modified ? 1 + yield / frequency : 1);
}

/// The part of a year from one date to another, the first before the second.
double Years(double from, double to, int basis, const TCall& call) {
    const int start = call.Day(from);
    const int end = call.Day(to);
    const TDayCount dayCount = call.Basis(basis);
    Require(start < end);
    return call.Calendar().YearFraction(start, end, dayCount);
}

double DoDisc(double settlement, double maturity, double price, double redemption, int basis, const TCall& call) {
    const double years = Years(settlement, maturity, basis, call);
    Require(price > 0 && redemption > 0);
    return (redemption - price) / redemption / years;
}

double DoIntRate(double settlement, double maturity, double investment, double redemption, int basis,
                 const TCall& call) {
    const double years = Years(settlement, maturity, basis, call);
    Require(investment > 0 && redemption > 0);
    return (redemption - investment) / investment / years;
}

double DoReceived(double settlement, double maturity, double investment, double discount, int basis,
                  const TCall& call) {
    const double years = Years(settlement, maturity, basis, call);
    Require(investment > 0 && discount > 0);
    const double share = 1 - discount * years;
    Require(share != 0);
    return investment / share;
}

double DoPriceDisc(double settlement, double maturity, double discount, double redemption, int basis,
                   const TCall& call) {
    const double years = Years(settlement, maturity, basis, call);
    Require(discount > 0 && redemption > 0);
    return redemption * (1 - discount * years);
}

double DoYieldDisc(double settlement, double maturity, double price, double redemption, int basis, const TCall& call) {
    const double years = Years(settlement, maturity, basis, call);
    Require(price > 0 && redemption > 0);
    return (redemption / price - 1) / years;
}

/// A security that pays its interest at maturity: the parts of a year from its issue to its settlement and maturity.
struct TAtMaturity {
    TAtMaturity(double settlement, double maturity, double issue, int basis, const TCall& call) {
        const int settled = call.Day(settlement);
        const int matures = call.Day(maturity);
        const int issued = call.Day(issue);
        const TDayCount dayCount = call.Basis(basis);
        Require(settled < matures);
        const auto years = [&](int start, int end) {
            return (start < end ? 1 : -1) * call.Calendar().YearFraction(start, end, dayCount);
        };
        Whole = years(issued, matures);
        Accrued = years(issued, settled);
        Left = years(settled, matures);
    }

    double Whole;
    double Accrued;
    double Left;
};

double DoPriceMat(double settlement, double maturity, double issue, double rate, double yield, int basis,
                  const TCall& call) {
    const TAtMaturity term(settlement, maturity, issue, basis, call);
    Require(rate >= 0 && yield >= 0);
    return Hundred * ((1 + term.Whole * rate) / (1 + term.Left * yield) - term.Accrued * rate);
}

double DoYieldMat(double settlement, double maturity, double issue, double rate, double price, int basis,
                  const TCall& call) {
    const TAtMaturity term(settlement, maturity, issue, basis, call);
    Require(rate >= 0 && price > 0);
    const double paid = price / Hundred + term.Accrued * rate;
    return (1 + term.Whole * rate - paid) / paid / term.Left;
}

double DoAccrIntM(double issue, double settlement, double rate, const TCall& call) {
    constexpr double DefaultPar = 1000;
    const double par = call.Number(3, DefaultPar);
    const double years = Years(issue, settlement, call.Integer(4), call);
    Require(rate > 0 && par > 0);
    return par * rate * years;
}

double DoAccrInt(double issued, double firstInterest, double settled, double rate, const TCall& call) {
    constexpr double DefaultPar = 1000;
    const double par = call.Number(4, DefaultPar);
    const int frequency = call.Integer(5, 1);
    const int issue = call.Day(issued);
    const int settlement = call.Day(settled);
    Require(rate > 0 && par > 0 && issue < settlement);
    const TCouponSchedule schedule(call.Calendar(), call.Day(firstInterest), CheckedFrequency(frequency),
                                   call.Basis(call.Integer(6)));
    return par * rate / frequency * schedule.Accrued(issue, settlement, call.Boolean(7, true));
}

/// The days to maturity of a Treasury bill, which has no more than a year to run.
int BillDays(double settlement, double maturity, const TCall& call) {
    const int settled = call.Day(settlement);
    const int matures = call.Day(maturity);
    Require(settled < matures && matures <= call.Calendar().AddMonths(settled, MonthsPerYear, false));
    return matures - settled;
}

double DoTBillPrice(double settlement, double maturity, double discount, const TCall& call) {
    const int days = BillDays(settlement, maturity, call);
    Require(discount > 0);
    const double price = Hundred * (1 - discount * days / DaysPerYear360);
    Require(price > 0);
    return price;
}

double DoTBillYield(double settlement, double maturity, double price, const TCall& call) {
    const int days = BillDays(settlement, maturity, call);
    Require(price > 0);
    return (Hundred - price) / price * DaysPerYear360 / days;
}

// A bill of more than half a year is held against a bond with one coupon halfway.
double DoTBillEq(double settlement, double maturity, double discount, const TCall& call) {
    constexpr int HalfYear = 182;
    const int days = BillDays(settlement, maturity, call);
    Require(discount > 0);
    const double price = 1 - discount * days / DaysPerYear360;
    Require(price > 0);
    if (days <= HalfYear)
        return DaysPerYear * discount / (DaysPerYear360 - discount * days);
    const double years = days / DaysPerYear;
    const double root = std::sqrt(years * years - (2 * years - 1) * (1 - 1 / price));
    return 2 * (root - years) / (2 * years - 1);
}

/// A bond whose first period is odd: from its issue to a first coupon that is not a period from the next.
class TOddFirstBond {
public:
    TOddFirstBond(const TCall& call, double settlement, double maturity, double issue, double firstCoupon,
                  int frequency, int basis)
        : FSettlement(call.Day(settlement)), FMaturity(call.Day(maturity)), FIssue(call.Day(issue)),
          FFirstCoupon(call.Day(firstCoupon)),
          FSchedule(call.Calendar(), FFirstCoupon, CheckedFrequency(frequency), call.Basis(basis)),
          FRegular(call.Calendar(), FMaturity, frequency, call.Basis(basis)) {
        Require(FIssue < FSettlement && FSettlement < FFirstCoupon && FFirstCoupon < FMaturity);
        FCoupons = -FRegular.PeriodOf(FFirstCoupon);
        // The periods of the odd one, counted back from the first coupon: what of each is held, and what has accrued.
        for (int period = FSchedule.PeriodOf(FIssue); period < 0; ++period) {
            const int start = std::max(FIssue, FSchedule.Coupon(period));
            const int end = FSchedule.Coupon(period + 1);
            const double length = FSchedule.Length(period);
            // A whole period is a whole coupon, whatever its days.
            FHeld += start == FSchedule.Coupon(period) ? 1 : FSchedule.Days(start, end) / length;
            if (FSettlement > start)
                FAccrued += FSchedule.Days(start, std::min(FSettlement, end)) / length;
        }
        const int settled = FSchedule.PeriodOf(FSettlement);
        FToFirst = -settled - 1 + FSchedule.Remaining(FSettlement, settled) / FSchedule.Length(settled);
    }

    double Price(double rate, double yield, double redemption) const {
        const int frequency = FSchedule.Frequency();
        const double coupon = Hundred * rate / frequency;
        const double perPeriod = yield / frequency;
        return redemption * std::pow(1 + perPeriod, -FToFirst - FCoupons) +
               coupon * FHeld * std::pow(1 + perPeriod, -FToFirst) +
               coupon * Annuity(perPeriod, FToFirst + 1, FCoupons) - coupon * FAccrued;
    }

private:
    int FSettlement;
    int FMaturity;
    int FIssue;
    int FFirstCoupon;
    TCouponSchedule FSchedule;
    TCouponSchedule FRegular;
    /// The coupons after the first.
    int FCoupons = 0;
    /// The periods of the odd one that the first coupon pays for, those that have accrued at the settlement, and the
    /// periods from the settlement to the first coupon.
    double FHeld = 0;
    double FAccrued = 0;
    double FToFirst = 0;
};

double DoOddFPrice(double settlement, double maturity, double issue, double firstCoupon, double rate, double yield,
                   double redemption, int frequency, int basis, const TCall& call) {
    const TOddFirstBond bond(call, settlement, maturity, issue, firstCoupon, frequency, basis);
    Require(rate >= 0 && yield >= 0 && redemption > 0);
    return bond.Price(rate, yield, redemption);
}

double DoOddFYield(double settlement, double maturity, double issue, double firstCoupon, double rate, double price,
                   double redemption, int frequency, int basis, const TCall& call) {
    const TOddFirstBond bond(call, settlement, maturity, issue, firstCoupon, frequency, basis);
    Require(rate >= 0 && price > 0 && redemption > 0);
    return SolveYield([&](double yield) { return bond.Price(rate, yield, redemption); }, price, rate, -frequency);
}

/// A bond whose last period is odd: from its last coupon to a maturity that is not a period on. The sums over the
/// periods that the odd one spans of the parts held, accrued and still to run.
struct TOddLastBond {
    TOddLastBond(const TCall& call, double settlement, double maturity, double lastInterest, int frequency, int basis) {
        const int settled = call.Day(settlement);
        const int matures = call.Day(maturity);
        const int last = call.Day(lastInterest);
        const TCouponSchedule schedule(call.Calendar(), last, CheckedFrequency(frequency), call.Basis(basis));
        Require(last < settled && settled < matures);
        for (int period = 0; schedule.Coupon(period) < matures; ++period) {
            const int start = schedule.Coupon(period);
            const int end = std::min(schedule.Coupon(period + 1), matures);
            // Here a year of 365 days has periods of their actual days, as in Excel.
            const double length =
                basis == int(TDayCount::Actual365) ? schedule.Coupon(period + 1) - start : schedule.Length(period);
            Held += schedule.Days(start, end) / length;
            if (settled > start)
                Accrued += schedule.Days(start, std::min(settled, end)) / length;
            if (settled < end)
                Left += schedule.Days(std::max(settled, start), end) / length;
        }
        Frequency = frequency;
    }

    double Held = 0;
    double Accrued = 0;
    double Left = 0;
    int Frequency = 1;
};

double DoOddLPrice(double settlement, double maturity, double lastInterest, double rate, double yield,
                   double redemption, int frequency, int basis, const TCall& call) {
    const TOddLastBond bond(call, settlement, maturity, lastInterest, frequency, basis);
    Require(rate >= 0 && yield >= 0 && redemption > 0);
    const double coupon = Hundred * rate / frequency;
    return (redemption + bond.Held * coupon) / (1 + bond.Left * yield / frequency) - bond.Accrued * coupon;
}

double DoOddLYield(double settlement, double maturity, double lastInterest, double rate, double price,
                   double redemption, int frequency, int basis, const TCall& call) {
    const TOddLastBond bond(call, settlement, maturity, lastInterest, frequency, basis);
    Require(rate >= 0 && price > 0 && redemption > 0);
    const double coupon = Hundred * rate / frequency;
    const double paid = price + bond.Accrued * coupon;
    return (redemption + bond.Held * coupon - paid) / paid * frequency / bond.Left;
}

} // namespace

TRoutines SecurityRoutines() {
    return {
        {"ACCRINT", DoAccrInt},
        {"ACCRINTM", DoAccrIntM},
        {"COUPPCD", CouponDate<&TBond::Previous>},
        {"COUPNCD", CouponDate<&TBond::Next>},
        {"COUPNUM", DoCoupNum},
        {"COUPDAYS", CouponDays<&TBond::PeriodDays>},
        {"COUPDAYBS", CouponDays<&TBond::DaysBefore>},
        {"COUPDAYSNC", CouponDays<&TBond::DaysAfter>},
        {"PRICE", DoPrice},
        {"YIELD", DoYield},
        {"DURATION", DoDuration<false>},
        {"MDURATION", DoDuration<true>},
        {"DISC", DoDisc},
        {"INTRATE", DoIntRate},
        {"RECEIVED", DoReceived},
        {"PRICEDISC", DoPriceDisc},
        {"YIELDDISC", DoYieldDisc},
        {"PRICEMAT", DoPriceMat},
        {"YIELDMAT", DoYieldMat},
        {"TBILLPRICE", DoTBillPrice},
        {"TBILLYIELD", DoTBillYield},
        {"TBILLEQ", DoTBillEq},
        {"ODDFPRICE", DoOddFPrice},
        {"ODDFYIELD", DoOddFYield},
        {"ODDLPRICE", DoOddLPrice},
        {"ODDLYIELD", DoOddLYield},
    };
}
