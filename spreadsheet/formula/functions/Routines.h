#pragma once

#include "spreadsheet/formula/functions/Call.h"

#include <functional>

/// The calculation of one worksheet function, or of several that share it. It may throw ECellError.
///
/// It is made from a plain function. Each parameter takes the next argument: as a double, an int (cut toward zero), a
/// bool, a QString, a TValue or a TXLSCellsSource. An argument that is not there is 0, false or empty. A last
/// parameter `const TCall&` gives the whole call.
struct TRoutine {
    template <class TFunction>
    TRoutine(std::string_view names, TFunction function) : Names(names), Run(Bind(+function)) {}

    /// Separated by blanks.
    std::string_view Names;
    std::function<TValue(const TCall&)> Run;

private:
    template <class T> static decltype(auto) Argument(const TCall& call, int index) {
        if constexpr (std::same_as<T, double>)
            return call.Number(index);
        else if constexpr (std::same_as<T, int>)
            return call.Integer(index);
        else if constexpr (std::same_as<T, bool>)
            return call.Boolean(index);
        else if constexpr (std::same_as<T, QString>)
            return call.Text(index);
        else if constexpr (std::same_as<T, TValue>)
            return call[index];
        else if constexpr (std::same_as<T, TXLSCellsSource>)
            return call.Cells(index);
        else
            return call;
    }

    template <class TResult, class... TParameters, size_t... Indexes>
    static TValue Invoke(TResult (*function)(TParameters...), [[maybe_unused]] const TCall& call,
                         std::index_sequence<Indexes...>) {
        // The braces take the arguments from left to right, so that the first error is the one reported.
        std::tuple<decltype(Argument<std::remove_cvref_t<TParameters>>(call, 0))...> arguments{
            Argument<std::remove_cvref_t<TParameters>>(call, Indexes)...};
        return std::apply(function, arguments);
    }

    template <class TResult, class... TParameters> static auto Bind(TResult (*function)(TParameters...)) {
        return
            [function](const TCall& call) { return Invoke(function, call, std::index_sequence_for<TParameters...>()); };
    }
};

using TRoutines = std::vector<TRoutine>;

/// Null for the functions of the table that are shown but not calculated.
const TRoutine* FindRoutine(int functionId);

TRoutines AggregateRoutines();
TRoutines ArithmeticRoutines();
TRoutines ArrayShapingRoutines();
TRoutines CharacterWidthRoutines();
TRoutines ComplexRoutines();
TRoutines ConditionalRoutines();
TRoutines DatabaseRoutines();
TRoutines DateRoutines();
TRoutines DateSpanRoutines();
TRoutines DepreciationRoutines();
TRoutines DistributionRoutines();
TRoutines DynamicArrayRoutines();
TRoutines EngineeringRoutines();
TRoutines EuroConversionRoutines();
TRoutines FinancialRoutines();
TRoutines ForecastingRoutines();
TRoutines GroupingRoutines();
TRoutines InformationRoutines();
TRoutines InterestRoutines();
TRoutines LaterInformationRoutines();
TRoutines LaterTextRoutines();
TRoutines LambdaRoutines();
TRoutines LookupRoutines();
TRoutines ProbabilityRoutines();
TRoutines MathRoutines();
TRoutines PatternRoutines();
TRoutines PivotDataRoutines();
TRoutines RangeTrimmingRoutines();
TRoutines ReferenceRoutines();
TRoutines RegressionRoutines();
TRoutines SecurityRoutines();
TRoutines StatisticsRoutines();
TRoutines TextCuttingRoutines();
TRoutines TextRoutines();
TRoutines ThaiTextRoutines();
TRoutines ThaiConventionRoutines();
TRoutines UnitRoutines();
TRoutines XmlFilterRoutines();
