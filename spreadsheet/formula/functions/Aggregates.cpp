#include "spreadsheet/formula/evaluation/RangeCaches.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/functions/Statistics.h"
#include "spreadsheet/formula/tokens/FunctionTable.h"

namespace {

TTotals TotalsOf(const TCall& call) {
    TTotals totals;
    for (const TValue& argument : call.Arguments()) {
        if (argument.IsPlain())
            totals.Add(ValueAsFloat(argument, call.Conventions()));
        else if (argument.IsArray())
            VisitValues(argument, call.Reader(), [&](const TValue& value) { totals.Add(value); });
        for (const TSheetArea& area : argument.Areas())
            totals.Add(TRangeCaches::Totals(area, call.Reader()));
    }
    return totals;
}

template <double TTotals::*Part> TValue TotalOrError(const TCall& call) {
    const TTotals totals = TotalsOf(call);
    return totals.FirstError ? TValue(*totals.FirstError) : totals.Count > 0 ? totals.*Part : 0;
}

TValue DoAverage(const TCall& call) {
    const TTotals totals = TotalsOf(call);
    return totals.FirstError || totals.Count == 0 ? TValue(totals.FirstError.value_or(errDiv0))
                                                  : totals.Sum / totals.Count;
}

double DoCountBlank(const TXLSCellsSource& range) {
    Require(!range.Value().IsPlain(), errValue);
    auto blanks = double(range.Size());
    range.Visit([&](int64_t, const TValue& value) {
        blanks -= !value.IsText() || !value.Text().isEmpty();
        return true;
    });
    return blanks;
}

double DoSumSq(const TCall& call) {
    double sum = 0;
    for (const double number : DoCollectAllValues(call))
        sum += number * number;
    return sum;
}

double DoSumProduct(const TXLSCellsSource& first, const TCall& call) {
    // The products so far, at the positions where every factor is a number other than 0.
    std::vector<std::pair<int64_t, double>> products;
    for (int i = 0; i < call.Count(); ++i) {
        const TXLSCellsSource factors = call.Cells(i);
        Require(factors.HasShapeOf(first) && !call[i].IsText() && call.Has(i), errValue);
        std::vector<std::pair<int64_t, double>> next;
        auto earlier = products.begin();
        factors.Visit([&](int64_t position, const TValue& value) {
            while (earlier != products.end() && earlier->first < position)
                ++earlier;
            const bool counts = Checked(value).IsNumber() && value.Number() != 0;
            if (counts && (i == 0 || (earlier != products.end() && earlier->first == position)))
                next.emplace_back(position, value.Number() * (i == 0 ? 1 : earlier->second));
            return true;
        });
        products.swap(next);
    }
    double sum = 0;
    for (const auto& [position, product] : products)
        sum += product;
    return sum;
}

double SumOfPairs(const TCall& call, double (*term)(double x, double y)) {
    const auto [x, y] = CollectPairs(call.Cells(0), call.Cells(1));
    Require(!x.empty(), errDiv0);
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i)
        sum += term(x[i], y[i]);
    return sum;
}

/// Which cells SUBTOTAL and AGGREGATE leave out. Rows that a filter hides are among them in any case.
struct TOmissions {
    bool HiddenRows = false;
    bool Errors = false;
    bool Subtotals = true;
};

bool IsSubtotal(const TFormulaBook& book, const TSheetArea& cell) {
    const std::optional<TFormulaCell> formula = book.Formula(cell);
    for (TXLSIteratePtgs walk(formula ? formula->Ptgs : TBytes()); walk.Next();) {
        const TPtg& ptg = walk.CurrPtgs();
        if (ptg.IsFunction() && (ptg.Index == FuncId::Subtotal || ptg.Index == FuncId::Aggregate))
            return true;
    }
    return false;
}

TPickedValues Pick(const TCall& call, TStatistic statistic, std::span<const TValue> ranges, const TOmissions& omit) {
    TPickedValues picked(statistic);
    const TFormulaBook& book = call.Book();
    const auto add = [&](const TValue& value) {
        if (!omit.Errors || !value.IsError())
            picked.Add(value);
    };
    for (const TValue& range : ranges) {
        if (!Checked(range).IsReference())
            VisitValues(range, call.Reader(), add);
        for (const TSheetArea& area : range.Areas()) {
            call.Reader().Visit(area, [&](int col, int row, const TValue& value) {
                const TSheetArea cell = area.Part(col - area.Col1, row - area.Row1);
                const bool isHidden = book.IsRowHidden(cell) && (omit.HiddenRows || book.IsRowFiltered(cell));
                if (!isHidden && !(omit.Subtotals && IsSubtotal(book, cell)))
                    add(value);
                return true;
            });
        }
    }
    return picked;
}

double DoSubtotal(int number, const TCall& call) {
    constexpr int WithoutHiddenRows = 100;
    const bool omitsHidden = number > WithoutHiddenRows;
    const auto statistic = TStatistic(omitsHidden ? number - WithoutHiddenRows : number);
    Require(statistic >= TStatistic::Average && statistic <= TStatistic::VarP, errValue);
    return Pick(call, statistic, call.Arguments(1), {.HiddenRows = omitsHidden}).Result();
}

double DoAggregate(int number, int options, const TCall& call) {
    enum TOption { HiddenRows = 1, Errors = 2, KeepSubtotals = 4, All = 7 };
    const auto statistic = TStatistic(number);
    Require(statistic >= TStatistic::Average && statistic <= TStatistic::QuartileExc, errValue);
    Require(options >= 0 && options <= All, errValue);
    const TOmissions omit{bool(options & HiddenRows), bool(options & Errors), !(options & KeepSubtotals)};
    if (statistic < TStatistic::Large)
        return Pick(call, statistic, call.Arguments(2), omit).ResultFromSums();
    Require(call.Count() == 4, errValue);
    const double k = Checked(ValueAsFloat(call.Cells(3).At(0), call.Conventions())).Number();
    return Pick(call, statistic, call.Arguments(2).first(1), omit).Result(k);
}

} // namespace

TRoutines AggregateRoutines() {
    return {
        {"SUM", TotalOrError<&TTotals::Sum>},
        {"MIN", TotalOrError<&TTotals::Min>},
        {"MAX", TotalOrError<&TTotals::Max>},
        {"AVERAGE", DoAverage},
        {"COUNT", [](const TCall& call) { return TotalsOf(call).Count; }},
        {"COUNTA", [](const TCall& call) { return TotalsOf(call).Filled; }},
        {"COUNTBLANK", DoCountBlank},
        {"SUMSQ", DoSumSq},
        {"SUMPRODUCT", DoSumProduct},
        {"SUMX2MY2", [](const TCall& c) { return SumOfPairs(c, [](double x, double y) { return x * x - y * y; }); }},
        {"SUMX2PY2", [](const TCall& c) { return SumOfPairs(c, [](double x, double y) { return x * x + y * y; }); }},
        {"SUMXMY2", [](const TCall& c) { return SumOfPairs(c, [](double x, double y) { return (x - y) * (x - y); }); }},
        {"SUBTOTAL", DoSubtotal},
        {"AGGREGATE", DoAggregate},
    };
}
