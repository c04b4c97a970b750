#include "spreadsheet/formula/functions/Collecting.h"

void VisitValues(const TValue& range, TCellReader& reader, const std::function<void(const TValue&)>& visitor) {
    const auto visit = [&](const TValue& rectangle) {
        TXLSCellsSource(rectangle, reader).Visit([&](int64_t, const TValue& value) {
            visitor(value);
            return true;
        });
    };
    if (!range.IsReference())
        visit(range);
    for (const TSheetArea& area : range.Areas())
        visit(area);
}

TNumbers DoCollectValues(const TCall& call, std::span<const TValue> arguments, TOtherValues others) {
    TNumbers numbers;
    for (const TValue& argument : arguments) {
        if (argument.IsPlain()) {
            numbers.push_back(Checked(ValueAsFloat(argument, call.Conventions())).Number());
            continue;
        }
        VisitValues(argument, call.Reader(), [&](const TValue& value) {
            if (Checked(value).IsNumber())
                numbers.push_back(value.Number());
            else if (others == TOtherValues::Count && argument.IsReference())
                numbers.push_back(value.IsBoolean() && value.Boolean());
            Require(int64_t(numbers.size()) <= 4 * MaxArraySize);
        });
    }
    return numbers;
}

TNumbers DoCollectValues(const TCall& call, int argument) {
    return DoCollectValues(call, call.Arguments(argument).first(1));
}

TNumbers DoCollectAllValues(const TCall& call, TOtherValues others) {
    return DoCollectValues(call, call.Arguments(), others);
}

TNumberPairs CollectPairs(const TXLSCellsSource& first, const TXLSCellsSource& second) {
    for (const TXLSCellsSource* source : {&first, &second})
        Require(!source->Value().IsPlain() || source->Value().IsNumber(), errValue);
    Require(first.Size() == second.Size(), errNA);
    TNumberPairs pairs;
    std::vector<std::pair<int64_t, TValue>> partners;
    second.Visit([&](int64_t position, const TValue& value) {
        Require(int64_t(partners.size()) < MaxArraySize);
        partners.emplace_back(position, value);
        return true;
    });
    auto partner = partners.begin();
    first.Visit([&](int64_t position, const TValue& value) {
        for (; partner != partners.end() && partner->first < position; ++partner)
            Checked(partner->second);
        if (Checked(value).IsNumber() && partner != partners.end() && partner->first == position &&
            partner->second.IsNumber()) {
            pairs.First.push_back(value.Number());
            pairs.Second.push_back(partner->second.Number());
        }
        return true;
    });
    for (; partner != partners.end(); ++partner)
        Checked(partner->second);
    return pairs;
}

TNumbers CollectMatrix(const TXLSCellsSource& source) {
    TNumbers numbers;
    source.Visit([&](int64_t position, const TValue& value) {
        Require(position == int64_t(numbers.size()) && Checked(value).IsNumber(), errValue);
        numbers.push_back(value.Number());
        return true;
    });
    Require(int64_t(numbers.size()) == source.Size(), errValue);
    return numbers;
}

TValue LogicalArgument(const TValue& argument, const TCall& call) {
    if (!argument.IsText() || argument.Text().isEmpty())
        return argument;
    if (TextToNumber(argument.Text(), call.Conventions()))
        return QString();
    const TValue logical = ValueAsBoolean(argument, call.Conventions());
    Require(logical.IsBoolean(), errValue);
    return logical;
}
