#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/functions/Routines.h"

namespace {

/// The LAMBDA argument of a call, which must take so many values; a function passed by its name takes any number.
const TLambda& LambdaArgument(const TCall& call, int index, int parameters) {
    const TValue& value = Checked(call[index]);
    Require(value.IsLambda(), errValue);
    const TLambda& lambda = value.Lambda();
    Require(lambda.FunctionId >= 0 || lambda.Parameters.size() == parameters, errValue);
    return lambda;
}

/// What a LAMBDA gave for one element of an array: an array in its place is more than an element holds.
TValue Element(const TValue& result, TCellReader& reader) {
    if (result.IsPlain())
        return result;
    const bool isSingle = (result.IsArea() || result.IsArray()) && result.Width() == 1 && result.Height() == 1;
    return isSingle ? TXLSCellsSource(result, reader).At(0, 0) : TValue(errCalc);
}

TValue Call(const TCall& call, const TLambda& lambda, std::initializer_list<TValue> arguments) {
    return call.Evaluator().CallLambda(lambda, std::span(arguments.begin(), arguments.size()));
}

TValue DoMap(const TCall& call) {
    const int count = call.Count() - 1;
    const TLambda& lambda = LambdaArgument(call, count, count);
    std::vector<TXLSCellsSource> sources;
    for (int i = 0; i < count; ++i) {
        Require(!call[i].IsLambda(), errCalc);
        sources.emplace_back(call[i], call.Reader());
        Require(sources[i].HasShapeOf(sources[0]), errValue);
    }
    TXLSArrayItem result(sources[0].Width(), sources[0].Height());
    std::vector<TValue> values(count);
    for (int row = 0; row < result.Height(); ++row) {
        for (int col = 0; col < result.Width(); ++col) {
            for (int i = 0; i < count; ++i)
                values[i] = sources[i].At(col, row);
            result.At(col, row) = Element(call.Evaluator().CallLambda(lambda, values), call.Reader());
        }
    }
    return result;
}

/// REDUCE and SCAN: the accumulator goes through the array's values row by row.
template <bool KeepsEach> TValue Accumulated(const TCall& call) {
    const TLambda& lambda = LambdaArgument(call, 2, 2);
    Require(!call[1].IsLambda(), errCalc);
    const TXLSCellsSource source(call[1], call.Reader());
    TValue accumulator = call.Has(0) ? call[0] : TValue::TMissing();
    std::optional<TXLSArrayItem> steps;
    if constexpr (KeepsEach)
        steps.emplace(source.Width(), source.Height());
    for (int row = 0; row < source.Height(); ++row) {
        for (int col = 0; col < source.Width(); ++col) {
            accumulator = Call(call, lambda, {accumulator, source.At(col, row)});
            if constexpr (KeepsEach)
                steps->At(col, row) = Element(accumulator, call.Reader());
        }
    }
    if constexpr (KeepsEach)
        return std::move(*steps);
    else
        return accumulator;
}

/// BYROW and BYCOL: one value for each row or column, which the LAMBDA is given as a reference or an array.
template <bool ByRow> TValue EachLine(const TXLSCellsSource& source, const TCall& call) {
    const TLambda& lambda = LambdaArgument(call, 1, 1);
    Require(!source.Value().IsLambda(), errCalc);
    const int lines = ByRow ? source.Height() : source.Width();
    TXLSArrayItem result(ByRow ? 1 : lines, ByRow ? lines : 1);
    for (int i = 0; i < lines; ++i) {
        const TXLSCellsSource line =
            ByRow ? source.Part(0, i, source.Width(), 1) : source.Part(i, 0, 1, source.Height());
        result.Values()[i] = Element(Call(call, lambda, {line.Value()}), call.Reader());
    }
    return result;
}

TValue DoMakeArray(double rows, double cols, const TCall& call) {
    rows = std::trunc(rows);
    cols = std::trunc(cols);
    Require(rows >= 1 && cols >= 1, errValue);
    Require(rows * cols <= double(MaxArraySize));
    const TLambda& lambda = LambdaArgument(call, 2, 2);
    TXLSArrayItem result{int(cols), int(rows)};
    for (int row = 0; row < result.Height(); ++row) {
        for (int col = 0; col < result.Width(); ++col)
            result.At(col, row) = Element(Call(call, lambda, {row + 1, col + 1}), call.Reader());
    }
    return result;
}

} // namespace

TRoutines LambdaRoutines() {
    return {
        // The evaluator calculates these two where they stand, since their names are not values. A call reaches
        // them here only when they are passed by name, as in MAP(A1:A2,_xleta.LET), which has no meaning.
        {"LAMBDA LET", [] { return TValue(errValue); }},
        {"MAP", DoMap},
        {"REDUCE", Accumulated<false>},
        {"SCAN", Accumulated<true>},
        {"BYROW", EachLine<true>},
        {"BYCOL", EachLine<false>},
        {"MAKEARRAY", DoMakeArray},
        {"ISOMITTED", [](const TValue& value) { return value.IsMissing(); }},
    };
}
